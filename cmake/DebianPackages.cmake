# The Debian packages that `cpack -G DEB` makes of the install components
# (Packaging.cmake): one package per component, each with its own Depends read from
# its programs by dpkg-shlibdeps, and the data package, without programs, for every
# architecture. scripts/package.sh runs it.
set(VESK_PACKAGE_MAINTAINER "Vesk-Mivalys2 developers <contact@vesk-mivalys.fr>"
    CACHE STRING "The Maintainer field of the Debian packages")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${vesk_components})
set(CPACK_PACKAGE_NAME vesk-mivalys2)
set(CPACK_PACKAGE_VENDOR "Vesk-Mivalys2 developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VESK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VESK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.vesk-mivalys.fr/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Debian wants 0755 folders whatever the umask of the one who builds, and maintainer
# scripts 0755 beside control files 0644.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)

string(JOIN "" vesk_about
    "Vesk-Mivalys2 makes emoticon signs: a cartoon face holding up a placard\n"
    "with one to three short lines of text, over a coloured background, as a\n"
    "132 x 122 GIF, PNG, JPEG or BMP picture. Its texts are in French.\n"
    "\n")
# Every package that draws needs the faces of the same version; lines in scripts other
# than Latin and emoji are drawn from the machine's fonts.
set(vesk_data "vesk-mivalys2-data (= ${PROJECT_VERSION})")
set(vesk_fonts "fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME vesk-mivalys2)
string(JOIN "" CPACK_DEBIAN_DESKTOP_DESCRIPTION
    "emoticon sign maker: a cartoon face holding a board of text\n${vesk_about}"
    "The user picks one of 24 faces, types the lines, chooses the colours of the\n"
    "writing, the board and the background, and saves the picture, which is also\n"
    "copied to the clipboard. The menu entry starts the program in a working\n"
    "folder of the user's own (Vesk-Mivalys2 in the pictures folder), which\n"
    "receives the sample faces and the help page.")
# The starter needs xdg-user-dir to find the pictures folder (it falls back on the home
# folder without it); Qt's Wayland plugin lets the window run as a Wayland client
# rather than through XWayland; Qt's own dialogs (the colour dialog) speak French
# with Qt's translations.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "${vesk_data}")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS
    "${vesk_fonts}, xdg-user-dirs, qt6-wayland, qt6-translations-l10n")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SUGGESTS "xdg-utils, vesk-mivalys2-sign, vesk-mivalys2-server")

set(CPACK_DEBIAN_SIGN_PACKAGE_NAME vesk-mivalys2-sign)
string(JOIN "" CPACK_DEBIAN_SIGN_DESCRIPTION
    "emoticon sign maker for the command line\n${vesk_about}"
    "vesk-mivalys2-sign writes a sign from its arguments, or one sign per row\n"
    "of a CSV file, with the bytes the window would save. It needs no display.")
set(CPACK_DEBIAN_SIGN_PACKAGE_DEPENDS "${vesk_data}")
set(CPACK_DEBIAN_SIGN_PACKAGE_RECOMMENDS "${vesk_fonts}")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME vesk-mivalys2-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION httpd)
string(JOIN "" CPACK_DEBIAN_SERVER_DESCRIPTION
    "emoticon sign server: one address per sign, over HTTP\n${vesk_about}"
    "vesk-mivalys2-server answers every sign address with the picture, and\n"
    "serves a page that makes signs in a browser. It needs no display. Its\n"
    "systemd units (a service, and a socket that systemd may hold for it) are\n"
    "installed but not enabled; an example configuration sets several instances\n"
    "behind nginx.")
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "${vesk_data}")
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "${vesk_fonts}")
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "nginx")
# Written out as debhelper's dh_installsystemd would write them: an upgrade restarts
# the instances that run, a removal stops them, a purge forgets the units' state.
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/maintainer/postinst
    ${CMAKE_SOURCE_DIR}/packaging/maintainer/prerm
    ${CMAKE_SOURCE_DIR}/packaging/maintainer/postrm
    ${CMAKE_SOURCE_DIR}/packaging/maintainer/conffiles)

set(CPACK_DEBIAN_DATA_PACKAGE_NAME vesk-mivalys2-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
string(JOIN "" CPACK_DEBIAN_DATA_DESCRIPTION
    "emoticon sign maker: sample faces\n${vesk_about}"
    "This package holds the sample faces that the window, the command line and\n"
    "the server draw.")
include(CPack)
