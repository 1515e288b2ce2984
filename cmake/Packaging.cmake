# What `cmake --install` puts beside the programs, and the Debian package that
# `cpack -G DEB` makes of it (scripts/package.sh runs it). The package takes whatever
# the install rules of every folder install, so a new program only needs its own
# install(TARGETS ...).
set(vesk_app_id io.github.veskmivalys2.VeskMivalys2)
set(vesk_share ${CMAKE_INSTALL_DATADIR}/vesk-mivalys2)

# The menu starter and entry, the metadata of software centres.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/vesk-mivalys2-start DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vesk-mivalys2.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${vesk_app_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon at every size that desktops ask for, and drawn as lines for any other.
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vesk-mivalys2.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME vesk-mivalys2.svg)

# What the starter copies into the user's working folder: the sample faces and the
# help page with its picture.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Faces/ DESTINATION ${vesk_share}/Faces
        FILES_MATCHING PATTERN "*.bmp")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/help/ DESTINATION ${vesk_share}/help)

# Manual pages: French under fr/, English as the default. man reads them compressed,
# and Debian wants them so; gzip -n keeps the bytes the same from build to build.
# They are compressed while configuring, so that an install after building the
# program alone finds them; editing a page configures again.
set(vesk_man_pages vesk-mivalys2 vesk-mivalys2-start)
if(TARGET vesk-mivalys2-sign)
  list(APPEND vesk_man_pages vesk-mivalys2-sign)
endif()
if(TARGET vesk-mivalys2-server)
  list(APPEND vesk_man_pages vesk-mivalys2-server)
endif()
function(vesk_gzip source target)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  get_filename_component(dir ${target} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND gzip -9 -n -c ${source} OUTPUT_FILE ${target} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endfunction()
foreach(page IN LISTS vesk_man_pages)
  vesk_gzip(${CMAKE_SOURCE_DIR}/packaging/man/${page}.1 ${CMAKE_BINARY_DIR}/man/fr/${page}.1.gz)
  vesk_gzip(${CMAKE_SOURCE_DIR}/packaging/man/en/${page}.1 ${CMAKE_BINARY_DIR}/man/en/${page}.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/fr/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1)
  install(FILES ${CMAKE_BINARY_DIR}/man/en/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The sign server as a system service: a unit for one server on the loopback's port
# 8080 and a template by port (vesk-mivalys2-server@8081), installed where systemd reads
# them under the prefix (/usr/lib/systemd/system for the package) and enabled by nobody
# but an administrator. They are written at install time, for the paths of that install:
# the package's prefix is /usr whatever the build's. The example nginx configuration
# sets several of them behind nginx.
if(TARGET vesk-mivalys2-server)
  set(vesk_units ${CMAKE_BINARY_DIR}/systemd)
  install(CODE "
    set(VESK_SERVER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vesk-mivalys2-server\")
    set(VESK_FACES \"\${CMAKE_INSTALL_PREFIX}/${vesk_share}/Faces\")
    set(VESK_UNIT_DESCRIPTION \"Vesk-Mivalys2 sign server\")
    set(VESK_UNIT_LISTEN 127.0.0.1:8080)
    set(VESK_UNIT_OPTIONS \"\")
    configure_file(${CMAKE_SOURCE_DIR}/packaging/systemd/vesk-mivalys2-server.service.in
                   ${vesk_units}/vesk-mivalys2-server.service @ONLY)
    # An instance among several behind nginx, which keeps the log of every request;
    # every connection comes from nginx's address, so none is bounded per address.
    set(VESK_UNIT_DESCRIPTION \"Vesk-Mivalys2 sign server on port %i\")
    set(VESK_UNIT_LISTEN 127.0.0.1:%i)
    set(VESK_UNIT_OPTIONS \" --quiet --max-per-address 0\")
    configure_file(${CMAKE_SOURCE_DIR}/packaging/systemd/vesk-mivalys2-server.service.in
                   ${vesk_units}/vesk-mivalys2-server@.service @ONLY)
  ")
  install(FILES ${vesk_units}/vesk-mivalys2-server.service ${vesk_units}/vesk-mivalys2-server@.service
          DESTINATION lib/systemd/system)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/examples/nginx.conf DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
endif()

# The documentation folder: the licences (the program's, and those of the fonts compiled
# into it), the copyright file in Debian's format and the package's changelog.
vesk_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE
              ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/assets/fonts/README.md
              ${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-Liberation.txt
              ${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-DejaVu.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/fonts)

# The Debian package.
set(VESK_PACKAGE_MAINTAINER "Vesk-Mivalys2 developers <contact@vesk-mivalys.fr>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vesk-mivalys2)
set(CPACK_PACKAGE_VENDOR "Vesk-Mivalys2 developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VESK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "emoticon sign maker: a cartoon face holding a board of text")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vesk-Mivalys2 makes emoticon signs: a cartoon face holding up a placard\n"
    "with one to three short lines of text, over a coloured background. The user\n"
    "picks one of 24 faces, types the lines, chooses the colours of the writing,\n"
    "the board and the background, and saves the 132 x 122 picture as a GIF, PNG,\n"
    "JPEG or BMP file, which is also copied to the clipboard.\n"
    "\n"
    "The menu entry starts the program in a working folder of the user's own\n"
    "(Vesk-Mivalys2 in the pictures folder), which receives the sample faces and\n"
    "the help page. The interface is in French.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VESK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.vesk-mivalys.fr/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries' packages (Qt 6, giflib, libpng, libjpeg-turbo, ...) are read from the
# programs by dpkg-shlibdeps; the starter needs xdg-user-dir to find the pictures folder
# (it falls back on the home folder without it). Lines in scripts other than Latin and
# emoji are drawn from the machine's fonts. Qt's Wayland plugin lets the window run as a
# Wayland client rather than through XWayland.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji, xdg-user-dirs, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
set(CPACK_STRIP_FILES ON)
# Debian wants 0755 folders whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
