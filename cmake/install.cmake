# Installing the game as a Linux program (`make install`, PREFIX and DESTDIR honoured):
#
#   games/velmora                        the program, where Debian puts games (GAMES_DIR); it finds
#                                        its data in ../share/velmora
#   lib/velmora/libmp3.so                the music library, found through the program's RPATH
#   share/velmora/                       the data tree (read only: the game writes in the player's
#                                        folders, $XDG_DATA_HOME/velmora and $XDG_CONFIG_HOME/velmora)
#   share/applications/velmora.desktop   the desktop entry
#   share/icons/hicolor/NxN/apps/velmora.png   the icon, drawn by `vtool icon`
#   share/metainfo/ID.metainfo.xml       the AppStream description
#   share/man/man6/velmora.6             the manual page

set(VELMORA_APPSTREAM_ID "org.velmora.Velmora" CACHE STRING "AppStream component id")
set(VELMORA_HOMEPAGE "https://velmora.example.org" CACHE STRING
  "Home page; the screenshots of the AppStream file are below it (docs/...)")
set(VELMORA_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence of the game")
set(VELMORA_LIB_DIR lib/velmora)

# The program finds the music library beside it when installed, without LD_LIBRARY_PATH.
file(RELATIVE_PATH lib_from_bin "/prefix/${VELMORA_GAMES_DIR}" "/prefix/${VELMORA_LIB_DIR}")
set_target_properties(velmora PROPERTIES INSTALL_RPATH "$ORIGIN/${lib_from_bin}")

install(TARGETS velmora RUNTIME DESTINATION ${VELMORA_GAMES_DIR})
install(TARGETS velmora_mp3 LIBRARY DESTINATION ${VELMORA_LIB_DIR})

# The data tree as built, without anything an older program may have written into it.
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora
  REGEX "/[Kk][Xx][0-9]+\\.[Jj][Pp][Gg]$" EXCLUDE
  REGEX "/gamedate\\.[0-9]+$" EXCLUDE
  REGEX "\\.tmp[^/]*$" EXCLUDE)

install(FILES ${CMAKE_SOURCE_DIR}/dist/velmora.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${CMAKE_SOURCE_DIR}/dist/velmora.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/dist/${VELMORA_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${VELMORA_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

configure_file(${CMAKE_SOURCE_DIR}/dist/velmora.6 ${CMAKE_BINARY_DIR}/dist/velmora.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/velmora.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Icons of the usual sizes, drawn by vtool; built with the data tree.
if(TARGET vtool)
  set(icon_files)
  foreach(size 16 24 32 48 64 128 256 512)
    set(icon ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/velmora.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
      COMMAND $<TARGET_FILE:vtool> icon ${size} ${icon}
      DEPENDS vtool
      COMMENT "Icon: ${size}x${size}"
      VERBATIM)
    list(APPEND icon_files ${icon})
  endforeach()
  add_custom_target(icons DEPENDS ${icon_files})
  add_dependencies(data icons)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# The package, when lintian (Debian's package checker) is installed: built from the build folder
# and checked; no error and no warning may remain.
find_program(VELMORA_LINTIAN lintian)
if(VELMORA_LINTIAN)
  add_test(NAME install.lintian
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/install/check_package.sh ${CMAKE_BINARY_DIR}
            ${CMAKE_SOURCE_DIR})
  set_tests_properties(install.lintian PROPERTIES TIMEOUT 1200 FIXTURES_REQUIRED data_tree)
endif()

# The installed copy is checked as a test: installed into a scratch DESTDIR, validated, started
# from elsewhere with scratch player's folders.
add_test(NAME install.check
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_BINARY_DIR}
          ${CMAKE_SOURCE_DIR} ${VELMORA_APPSTREAM_ID})
set_tests_properties(install.check PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED data_tree
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
