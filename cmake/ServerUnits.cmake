# Run at install time (Packaging.cmake includes it through install(CODE)): writes the
# sign server's units (the single server and the template, each with its optional
# socket) for the paths of this install, and installs the options
# file they read. The package's prefix is /usr whatever the build's, so nothing here
# can be known while configuring. Under the /usr prefix the options file goes to
# /etc, as GNUInstallDirs puts it; under any other prefix, to PREFIX/etc.
#   VESK_SOURCE_DIR, VESK_UNIT_DIR (where the units are written before install),
#   VESK_BINDIR, VESK_SHAREDIR (relative to the prefix)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(vesk_etc /etc)
else()
  set(vesk_etc ${CMAKE_INSTALL_PREFIX}/etc)
endif()
set(VESK_CONF ${vesk_etc}/default/vesk-mivalys2-server)
set(VESK_SERVER ${CMAKE_INSTALL_PREFIX}/${VESK_BINDIR}/vesk-mivalys2-server)
set(VESK_FACES ${CMAKE_INSTALL_PREFIX}/${VESK_SHAREDIR}/Faces)
set(vesk_unit_source ${VESK_SOURCE_DIR}/packaging/systemd/vesk-mivalys2-server.service.in)
set(vesk_socket_source ${VESK_SOURCE_DIR}/packaging/systemd/vesk-mivalys2-server.socket.in)

set(VESK_UNIT_DESCRIPTION "Vesk-Mivalys2 sign server")
set(VESK_UNIT_ENVIRONMENT VESK_SERVER_LISTEN=127.0.0.1:8080)
set(VESK_UNIT_OWN_FILE "")
set(VESK_UNIT_LISTEN VESK_SERVER_LISTEN)
set(VESK_UNIT_OPTIONS "")
set(VESK_SERVICE_UNIT vesk-mivalys2-server.service)
set(VESK_SOCKET_UNIT vesk-mivalys2-server.socket)
set(VESK_SOCKET_DESCRIPTION "Vesk-Mivalys2 sign server's socket")
set(VESK_SOCKET_LISTEN 127.0.0.1:8080)
configure_file(${vesk_unit_source} ${VESK_UNIT_DIR}/vesk-mivalys2-server.service @ONLY)
configure_file(${vesk_socket_source} ${VESK_UNIT_DIR}/vesk-mivalys2-server.socket @ONLY)

# An instance among several behind nginx, which keeps the log of every request; every
# connection comes from nginx's address, so none is bounded per address.
set(VESK_UNIT_DESCRIPTION "Vesk-Mivalys2 sign server on port %i")
set(VESK_UNIT_ENVIRONMENT "VESK_INSTANCE_LISTEN=127.0.0.1:%i VESK_INSTANCE_OPTS=--quiet")
set(VESK_UNIT_OWN_FILE "EnvironmentFile=-${VESK_CONF}-%i\n")
set(VESK_UNIT_LISTEN VESK_INSTANCE_LISTEN)
set(VESK_UNIT_OPTIONS " --max-per-address 0 $VESK_INSTANCE_OPTS")
set(VESK_SERVICE_UNIT vesk-mivalys2-server@PORT.service)
set(VESK_SOCKET_UNIT vesk-mivalys2-server@PORT.socket)
set(VESK_SOCKET_DESCRIPTION "Vesk-Mivalys2 sign server's socket on port %i")
set(VESK_SOCKET_LISTEN 127.0.0.1:%i)
configure_file(${vesk_unit_source} ${VESK_UNIT_DIR}/vesk-mivalys2-server@.service @ONLY)
configure_file(${vesk_socket_source} ${VESK_UNIT_DIR}/vesk-mivalys2-server@.socket @ONLY)

file(INSTALL ${VESK_UNIT_DIR}/vesk-mivalys2-server.service ${VESK_UNIT_DIR}/vesk-mivalys2-server@.service
             ${VESK_UNIT_DIR}/vesk-mivalys2-server.socket ${VESK_UNIT_DIR}/vesk-mivalys2-server@.socket
     DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/system)
file(INSTALL ${VESK_SOURCE_DIR}/packaging/default/vesk-mivalys2-server DESTINATION ${vesk_etc}/default)
