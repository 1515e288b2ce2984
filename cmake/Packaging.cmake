# What `cmake --install` puts beside the programs, and the Debian packages that
# `cpack -G DEB` makes of it (cmake/DebianPackages.cmake; scripts/package.sh runs it).
# A package takes whatever the install rules of its component install, so a new
# program only needs its own install(TARGETS ... COMPONENT).
set(vesk_app_id io.github.veskmivalys2.VeskMivalys2)
set(vesk_share ${CMAKE_INSTALL_DATADIR}/vesk-mivalys2)

# Four Debian packages, one per install component: the window (desktop), the command
# line (sign), the server (server), and what they share (data: the sample faces). A
# headless machine takes the command or the server without Qt Widgets or X11. The
# programs and their fonts, compiled into them, go with their own component
# (install(TARGETS ... COMPONENT) in their folders).
set(vesk_components desktop data)
if(TARGET vesk-mivalys2-sign)
  list(APPEND vesk_components sign)
endif()
if(TARGET vesk-mivalys2-server)
  list(APPEND vesk_components server)
endif()
set(vesk_package_desktop vesk-mivalys2)
set(vesk_package_sign vesk-mivalys2-sign)
set(vesk_package_server vesk-mivalys2-server)
set(vesk_package_data vesk-mivalys2-data)

# The menu starter and entry, the metadata of software centres.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/vesk-mivalys2-start DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT desktop)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vesk-mivalys2.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${vesk_app_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT desktop)

# The icon at every size that desktops ask for, and drawn as lines for any other.
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vesk-mivalys2.png COMPONENT desktop)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME vesk-mivalys2.svg COMPONENT desktop)

# The sample faces, read by every program where no Faces/ is at hand, and the help
# page with its picture, which the starter copies into the user's working folder.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Faces/ DESTINATION ${vesk_share}/Faces
        COMPONENT data FILES_MATCHING PATTERN "*.bmp")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/help/ DESTINATION ${vesk_share}/help COMPONENT desktop)

# Manual pages: French under fr/, English as the default, each with its program's
# package. man reads them compressed, and Debian wants them so; gzip -n keeps the
# bytes the same from build to build. They are compressed while configuring, so that
# an install after building the program alone finds them; editing a page configures
# again.
function(vesk_gzip source target)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  get_filename_component(dir ${target} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND gzip -9 -n -c ${source} OUTPUT_FILE ${target} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endfunction()
set(vesk_man_desktop vesk-mivalys2 vesk-mivalys2-start)
set(vesk_man_sign vesk-mivalys2-sign)
set(vesk_man_server vesk-mivalys2-server)
foreach(component IN LISTS vesk_components)
  foreach(page IN LISTS vesk_man_${component})
    vesk_gzip(${CMAKE_SOURCE_DIR}/packaging/man/${page}.1 ${CMAKE_BINARY_DIR}/man/fr/${page}.1.gz)
    vesk_gzip(${CMAKE_SOURCE_DIR}/packaging/man/en/${page}.1 ${CMAKE_BINARY_DIR}/man/en/${page}.1.gz)
    install(FILES ${CMAKE_BINARY_DIR}/man/fr/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1
            COMPONENT ${component})
    install(FILES ${CMAKE_BINARY_DIR}/man/en/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT ${component})
  endforeach()
endforeach()

# The sign server as a system service: a unit for one server on the loopback's port
# 8080 and a template by port (vesk-mivalys2-server@8081), installed where systemd reads
# them under the prefix (/usr/lib/systemd/system for the package) and enabled by nobody
# but an administrator, and the options file that both read (/etc/default for the
# package, a conffile). They are written at install time, for the paths of that install
# (cmake/ServerUnits.cmake). The example nginx configurations set several instances
# behind nginx, at a site's root or under a prefix of it; the example Prometheus
# configuration reads their metrics.
if(TARGET vesk-mivalys2-server)
  install(CODE "
    set(VESK_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
    set(VESK_UNIT_DIR \"${CMAKE_BINARY_DIR}/systemd\")
    set(VESK_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(VESK_SHAREDIR \"${vesk_share}\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/ServerUnits.cmake\")
  " COMPONENT server)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/examples/nginx.conf
                ${CMAKE_SOURCE_DIR}/packaging/examples/nginx-subpath.conf
                ${CMAKE_SOURCE_DIR}/packaging/examples/prometheus.yml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vesk-mivalys2-server/examples COMPONENT server)
endif()

# Every package's documentation folder: the licences (the program's, and those of the
# fonts compiled into the programs), the copyright file in Debian's format and the
# changelog.
vesk_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
foreach(component IN LISTS vesk_components)
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/${vesk_package_${component}})
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE
                ${CMAKE_SOURCE_DIR}/packaging/copyright
                ${CMAKE_BINARY_DIR}/doc/changelog.gz
          DESTINATION ${doc} COMPONENT ${component})
  install(FILES ${CMAKE_SOURCE_DIR}/assets/fonts/README.md
                ${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-Liberation.txt
                ${CMAKE_SOURCE_DIR}/assets/fonts/LICENSE-DejaVu.txt
          DESTINATION ${doc}/fonts COMPONENT ${component})
endforeach()

include(cmake/DebianPackages.cmake)
