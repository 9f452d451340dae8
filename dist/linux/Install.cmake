# Installs the game the way desktops expect it: the program in bin/, its data in
# share/bladebow/ (found from the program's own folder, so any prefix works), a desktop
# entry, icons, AppStream metadata and a manual page. `cpack -G DEB` packs the same tree.
include(GNUInstallDirs)

set(BLADEBOW_APP_ID org.bladebow.Bladebow)
set(dist ${CMAKE_SOURCE_DIR}/dist/linux)

install(TARGETS bladebow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/bladebow
        PATTERN "*.md" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/data/LICENSES.md DESTINATION ${CMAKE_INSTALL_DATADIR}/bladebow)
install(FILES ${dist}/${BLADEBOW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 64 128 256 512)
  install(FILES ${dist}/icons/${size}x${size}/bladebow.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

configure_file(${dist}/${BLADEBOW_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${BLADEBOW_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${BLADEBOW_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages are installed compressed, as the distribution's own are.
configure_file(${dist}/bladebow.6.in ${CMAKE_BINARY_DIR}/dist/bladebow.6 @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/bladebow.6.gz
                   COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/dist/bladebow.6
                   DEPENDS ${CMAKE_BINARY_DIR}/dist/bladebow.6)
add_custom_target(manual ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/bladebow.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/dist/bladebow.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_PACKAGE_NAME bladebow)
set(CPACK_PACKAGE_VENDOR "The Bladebow developers")
set(CPACK_PACKAGE_CONTACT "The Bladebow developers <developers@bladebow.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling action platformer with a swordsman and an archer")
set(CPACK_PACKAGE_DESCRIPTION
    "The hero has two forms, a swordsman and an archer, swapped at any moment, each with its own health. Ten levels of hazards, moving terrain, enemies and a boss; coins, gems, chests and checkpoints; up to three stars a level. Keyboard, gamepad and touch controls.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY bladebow)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://bladebow.org")
set(CPACK_STRIP_FILES ON)
include(CPack)
