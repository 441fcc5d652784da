# Installing the programs as a desktop expects them (cmake --install build [--prefix P]) and the
# Debian package made from that installation (cpack -G DEB in the build folder).
#
#   <prefix>/bin/<Program>                                   the six programs
#   <prefix>/<libdir>/kiblets/libkib_webview.so              the web engine's library
#   <prefix>/share/applications/example.zanbu.<Program>.desktop
#   <prefix>/share/icons/hicolor/{scalable,NxN}/apps/example.zanbu.<Program>.{svg,png}
#   <prefix>/share/metainfo/example.zanbu.<Program>.metainfo.xml
#   <prefix>/share/kiblets/installed                         tells the programs they are installed
#
# An installed program keeps its data in the user's data folder (src/host/app_paths.*).
include(GNUInstallDirs)

set(KIBLETS_DESKTOP_PREFIX "example.zanbu.")
set(KIBLETS_PROGRAMS Quillet Sum SayMoney PrimarySchoolMath WxExpress RedPacket)
set(KIBLETS_ICON_SIZES 16 22 24 32 48 64 128 256)
set(KIBLETS_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/kiblets")
set(KIBLETS_RESOURCES "${CMAKE_SOURCE_DIR}/resources")

# The web engine's library is loaded on demand by its path: the programs look for it beside
# themselves (the build folder, a portable folder), then at this path relative to their folder.
file(RELATIVE_PATH KIBLETS_WEBVIEW_RELDIR "/p/${CMAKE_INSTALL_BINDIR}" "/p/${KIBLETS_PRIVATE_LIBDIR}")
target_compile_definitions(kib_online PRIVATE KIBLETS_WEBVIEW_RELDIR="${KIBLETS_WEBVIEW_RELDIR}")

install(TARGETS ${KIBLETS_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kib_webview LIBRARY DESTINATION ${KIBLETS_PRIVATE_LIBDIR})
install(FILES ${KIBLETS_RESOURCES}/desktop/installed DESTINATION ${CMAKE_INSTALL_DATADIR}/kiblets)

foreach(program IN LISTS KIBLETS_PROGRAMS)
  set(id "${KIBLETS_DESKTOP_PREFIX}${program}")
  install(FILES ${KIBLETS_RESOURCES}/icons/${program}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${id}.svg)
  foreach(size IN LISTS KIBLETS_ICON_SIZES)
    install(FILES ${KIBLETS_RESOURCES}/icons/png/${size}/${program}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${id}.png)
  endforeach()
  install(FILES ${KIBLETS_RESOURCES}/desktop/${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The entry names the program by its full path, which is known only when installing (the
  # prefix given to cmake --install wins over the configured one).
  install(CODE "
    file(READ \"${KIBLETS_RESOURCES}/desktop/${id}.desktop.in\" entry)
    set(bindir \"${CMAKE_INSTALL_BINDIR}\")
    if(NOT IS_ABSOLUTE \"\${bindir}\")
      set(bindir \"\${CMAKE_INSTALL_PREFIX}/\${bindir}\")
    endif()
    string(REPLACE \"@EXEC@\" \"\${bindir}/${program}\" entry \"\${entry}\")
    string(REPLACE \"@ICON@\" \"${id}\" entry \"\${entry}\")
    set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${id}.desktop\")
    message(STATUS \"Installing: \${target}\")
    file(WRITE \"\${target}\" \"\${entry}\")
  ")
endforeach()

# The Debian package. Its Depends are computed from the installed files' libraries
# (dpkg-shlibdeps); the ones the programs load on demand, which no file links, are named here:
# the database client and its embedded engine. Qt's own translations make its standard dialogs
# speak Chinese; without them they are in English.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kiblets)
set(CPACK_PACKAGE_VENDOR Zanbu)
set(CPACK_PACKAGE_CONTACT "Zanbu <support@zanbu.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Small single-purpose desktop tools: notepad, sums, amounts in words and more")
set(CPACK_PACKAGE_DESCRIPTION
    "Six small desktop programs: Quillet (a notepad), Sum, SayMoney, PrimarySchoolMath, WxExpress and RedPacket. Installed programs keep their data in ~/.local/share/Kiblets.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.zanbu.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs carry no debugging information in the package.
set(CPACK_STRIP_FILES ON)
# The web engine's library is the package's own: dpkg-shlibdeps finds it in the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}/bin")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfbclient2, firebird3.0-server-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
