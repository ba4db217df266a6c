# The run-time data tree, build/data/: the folders the game looks in and every file made from
# content/ by our tools. `cmake --build build --target data` (run by `make run` and `make test`)
# builds it.
#
# To add generated files from anywhere in the CMake files:
#
#   velmora_add_data(OUTPUT Graphics/sgbk.glb
#                    COMMAND $<TARGET_FILE:vtool> glb ${CMAKE_SOURCE_DIR}/content/... ${VELMORA_DATA_DIR}/Graphics/sgbk.glb
#                    DEPENDS vtool ${CMAKE_SOURCE_DIR}/content/...)
#
# OUTPUT is relative to the data tree; its folder is created first. Every table source
# content/tables/NAME.txt becomes User/NAME.gda without any edit here.

set(VELMORA_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(VELMORA_DATA_FOLDERS Font Graphics Audio Movies User MP3)

set(data_folder_dirs)
foreach(folder ${VELMORA_DATA_FOLDERS})
  list(APPEND data_folder_dirs ${VELMORA_DATA_DIR}/${folder})
endforeach()
add_custom_target(data_folders COMMAND ${CMAKE_COMMAND} -E make_directory ${data_folder_dirs})
add_custom_target(data)
add_dependencies(data data_folders)

# One generated file of the data tree; see above.
function(velmora_add_data)
  cmake_parse_arguments(ARG "" "OUTPUT" "COMMAND;DEPENDS" ${ARGN})
  if(NOT ARG_OUTPUT OR NOT ARG_COMMAND)
    message(FATAL_ERROR "velmora_add_data needs OUTPUT and COMMAND")
  endif()
  set(out ${VELMORA_DATA_DIR}/${ARG_OUTPUT})
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${ARG_COMMAND}
    DEPENDS ${ARG_DEPENDS}
    COMMENT "Data: ${ARG_OUTPUT}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "data_${ARG_OUTPUT}" target)
  add_custom_target(${target} DEPENDS ${out})
  add_dependencies(data ${target})
endfunction()

# Tables: content/tables/NAME.txt -> User/NAME.gda.
file(GLOB table_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/tables/*.txt)
foreach(src ${table_sources})
  get_filename_component(name ${src} NAME_WE)
  velmora_add_data(OUTPUT User/${name}.gda
    COMMAND $<TARGET_FILE:vtool> gda ${src} ${VELMORA_DATA_DIR}/User/${name}.gda
    DEPENDS vtool ${src})
endforeach()

# Lineups (formations): content/lineups/lineN.txt, a picture of each, -> User/lineN.dat.
file(GLOB lineup_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/lineups/line*.txt)
foreach(src ${lineup_sources})
  get_filename_component(name ${src} NAME_WE)
  velmora_add_data(OUTPUT User/${name}.dat
    COMMAND $<TARGET_FILE:vtool> lineup ${src} ${VELMORA_DATA_DIR}/User/${name}.dat
    DEPENDS vtool ${src})
  # The same picture as the lineup editor's map ("Line1.map" for line1.txt), built only when it
  # converts back to the same file.
  string(REPLACE "line" "Line" map_name ${name})
  velmora_add_data(OUTPUT Graphics/${map_name}.map
    COMMAND $<TARGET_FILE:vtool> lineup-map ${src} ${VELMORA_DATA_DIR}/Graphics/${map_name}.map
    DEPENDS vtool ${src})
endforeach()

# The data tree is checked as a test: it is built first (as a test fixture), then vtool looks for
# everything the program names.
add_test(NAME data.build
  COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target data)
set_tests_properties(data.build PROPERTIES FIXTURES_SETUP data_tree)
add_test(NAME data.check COMMAND vtool check-data ${VELMORA_DATA_DIR})
set_tests_properties(data.check PROPERTIES FIXTURES_REQUIRED data_tree)

# vtool round trips: every built table printed back to its source form builds the same bytes.
add_test(NAME vtool.gda_round_trip
  COMMAND sh -c "for f in \"$1\"/User/*.gda; do \
      \"$0\" info \"$f\" > \"$2/rt.txt\" && \"$0\" gda \"$2/rt.txt\" \"$2/rt.gda\" && \
      cmp \"$f\" \"$2/rt.gda\" || exit 1; \
      \"$0\" info --json \"$f\" > /dev/null || exit 1; done"
    $<TARGET_FILE:vtool> ${VELMORA_DATA_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(vtool.gda_round_trip PROPERTIES FIXTURES_REQUIRED data_tree)

# Lineups: each of the ten prints; a cut copy is reported as damaged; a picture with two generals
# or none does not build.
add_test(NAME vtool.lineups
  COMMAND sh -c "for f in \"$1\"/User/line*.dat; do \
      \"$0\" info \"$f\" > /dev/null && \"$0\" info --json \"$f\" > /dev/null || exit 1; done; \
      head -c 3000 \"$1/User/line1.dat\" > \"$2/lineup-cut.dat\"; \
      ! \"$0\" info \"$2/lineup-cut.dat\" > /dev/null || exit 1; \
      printf 'SGS\\nG..\\n' > \"$2/lineup-two.txt\"; printf 'SSS\\n' > \"$2/lineup-none.txt\"; \
      ! \"$0\" lineup \"$2/lineup-two.txt\" \"$2/lineup-two.dat\" 2> /dev/null && \
      ! \"$0\" lineup \"$2/lineup-none.txt\" \"$2/lineup-none.dat\" 2> /dev/null"
    $<TARGET_FILE:vtool> ${VELMORA_DATA_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(vtool.lineups PROPERTIES FIXTURES_REQUIRED data_tree)

# The lineup editor's maps: each converts, as the editor does, to the lineup file shipped beside it
# byte for byte.
add_test(NAME vtool.lineup_maps_convert_to_the_shipped_files
  COMMAND sh -c "for n in 1 2 3 4 5 6 7 8 9 10; do \
      \"$0\" lineup-convert \"$1/Graphics/Line$n.map\" \"$2/lineup-map-$n.dat\" && \
      cmp \"$1/User/line$n.dat\" \"$2/lineup-map-$n.dat\" || exit 1; done"
    $<TARGET_FILE:vtool> ${VELMORA_DATA_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(vtool.lineup_maps_convert_to_the_shipped_files PROPERTIES FIXTURES_REQUIRED data_tree)

# An empty tree is reported, with a failing status.
add_test(NAME vtool.check_data_reports_missing
  COMMAND vtool check-data ${CMAKE_BINARY_DIR}/no-such-data-tree)
set_tests_properties(vtool.check_data_reports_missing PROPERTIES WILL_FAIL TRUE)

# A picture a screen names is required: a tree whose sgcraf.glb lost the conscription board (its
# name changed) fails the check with that one picture missing. The copy is links to the tree.
add_test(NAME vtool.check_data_requires_screen_pictures
  COMMAND sh -c "rm -rf \"$2/lost-picture\" && cp -rs \"$1\" \"$2/lost-picture\" && \
      rm \"$2/lost-picture/Graphics/sgcraf.glb\" && \
      LC_ALL=C sed 's/IDG_CONSCRIPT\\x00/IDG_CONSCRIPQ\\x00/' \"$1/Graphics/sgcraf.glb\" \
        > \"$2/lost-picture/Graphics/sgcraf.glb\" && \
      ! \"$0\" check-data \"$2/lost-picture\" > \"$2/lost-picture.txt\" && \
      grep -q 'missing: Graphics/sgcraf.glb picture IDG_CONSCRIPT$' \"$2/lost-picture.txt\" && \
      test \"$(grep -c -e '^missing' -e '^problem' \"$2/lost-picture.txt\")\" = 1"
    $<TARGET_FILE:vtool> ${VELMORA_DATA_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(vtool.check_data_requires_screen_pictures PROPERTIES FIXTURES_REQUIRED data_tree)

# The world data: content/world/ -> User/gamedata.txt and User/gamedata.dat, compiled by the
# game's own compiler.
file(GLOB world_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/world/*)
velmora_add_data(OUTPUT User/gamedata.dat
  COMMAND $<TARGET_FILE:vtool> world ${CMAKE_SOURCE_DIR}/content/world ${VELMORA_DATA_DIR}/User ${VELMORA_DATA_DIR}/Graphics/craf.map
  DEPENDS vtool ${world_sources} ${VELMORA_DATA_DIR}/Graphics/craf.map)
# The world's pictures, drawn by vtool from the compiled world data: portraits, town and soldier
# pictures (sgheader.glb), treasures (SgObject.glb) and the small labels (sgicon.glb).
foreach(lib sgheader SgObject sgicon)
  velmora_add_data(OUTPUT Graphics/${lib}.glb
    COMMAND $<TARGET_FILE:vtool> worldart ${VELMORA_DATA_DIR}/User/gamedata.dat ${lib}
            ${VELMORA_DATA_DIR}/Graphics/${lib}.glb
    DEPENDS vtool ${VELMORA_DATA_DIR}/User/gamedata.dat)
endforeach()
# The pictures are the same on every build: drawing the portraits again gives the same bytes.
add_test(NAME vtool.worldart_deterministic
  COMMAND sh -c "\"$0\" worldart \"$1/User/gamedata.dat\" sgheader \"$2/sgheader_again.glb\" > /dev/null && \
      cmp \"$1/Graphics/sgheader.glb\" \"$2/sgheader_again.glb\""
    $<TARGET_FILE:vtool> ${VELMORA_DATA_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(vtool.worldart_deterministic PROPERTIES FIXTURES_REQUIRED data_tree)
add_test(NAME vtool.world_info
  COMMAND sh -c "\"$0\" info \"$1/User/gamedata.dat\" | grep -q '三国鼎立' && \"$0\" info --json \"$1/User/gamedata.txt\" > /dev/null"
    $<TARGET_FILE:vtool> ${VELMORA_DATA_DIR})
set_tests_properties(vtool.world_info PROPERTIES FIXTURES_REQUIRED data_tree)

# Image libraries: a sample source with every storage kind builds, reads back with the game's
# reader (vtool glb checks every picture) and prints its records.
add_test(NAME vtool.glb_build_and_info
  COMMAND sh -c "\"$0\" glb \"$1/sample_glb.txt\" \"$2/sample.glb\" && \
      \"$0\" info \"$2/sample.glb\" | grep -q 'IDG_SPRITE  16 x 8, 3 x 1 frames, hot spot (8, 7), key 0x7C1F' && \
      \"$0\" info \"$2/sample.glb\" | grep -q 'IDG_TILES  16 x 8, 1 x 1 frames, .*tiled' && \
      \"$0\" info --json \"$2/sample.glb\" | grep -q '\"ok\":true'"
    $<TARGET_FILE:vtool> ${CMAKE_SOURCE_DIR}/tools/vtool/samples ${CMAKE_BINARY_DIR})

# Interface maps. The strategic map is painted by vtool from the town list (so the towns on the
# map are those of the world data) and built like any other map from its source; the world data
# takes the town positions from the built map. The painted sources and pictures stay in
# build/maps/ (craf_minimap.png is the mini-map picture IDG_MAP of sgcraf.glb).
set(VELMORA_MAPS_DIR ${CMAKE_BINARY_DIR}/maps)
add_custom_command(OUTPUT ${VELMORA_MAPS_DIR}/craf.txt ${VELMORA_MAPS_DIR}/craf_minimap.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_MAPS_DIR}
  COMMAND $<TARGET_FILE:vtool> paint-realm ${CMAKE_SOURCE_DIR}/content/world/towns.csv ${VELMORA_MAPS_DIR}
  DEPENDS vtool ${CMAKE_SOURCE_DIR}/content/world/towns.csv
  COMMENT "Painting the strategic map" VERBATIM)
velmora_add_data(OUTPUT Graphics/craf.map
  COMMAND $<TARGET_FILE:vtool> map ${VELMORA_MAPS_DIR}/craf.txt ${VELMORA_DATA_DIR}/Graphics/craf.map
  DEPENDS vtool ${VELMORA_MAPS_DIR}/craf.txt)
add_custom_command(OUTPUT ${VELMORA_MAPS_DIR}/mainface.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_MAPS_DIR}
  COMMAND $<TARGET_FILE:vtool> paint-menu ${CMAKE_SOURCE_DIR}/content/maps/mainface.txt ${VELMORA_MAPS_DIR}
  DEPENDS vtool ${CMAKE_SOURCE_DIR}/content/maps/mainface.txt
  COMMENT "Painting the main menu" VERBATIM)
velmora_add_data(OUTPUT Graphics/mainface.map
  COMMAND $<TARGET_FILE:vtool> map ${VELMORA_MAPS_DIR}/mainface.txt ${VELMORA_DATA_DIR}/Graphics/mainface.map
  DEPENDS vtool ${VELMORA_MAPS_DIR}/mainface.txt)
# The town scene: one source for every town's scene map (the towns name town1.map to town5.map).
add_custom_command(OUTPUT ${VELMORA_MAPS_DIR}/town.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_MAPS_DIR}
  COMMAND $<TARGET_FILE:vtool> paint-town ${CMAKE_SOURCE_DIR}/content/maps/town.txt ${VELMORA_MAPS_DIR}
  DEPENDS vtool ${CMAKE_SOURCE_DIR}/content/maps/town.txt
  COMMENT "Painting the town scene" VERBATIM)
foreach(n 1 2 3 4 5)
  velmora_add_data(OUTPUT Graphics/town${n}.map
    COMMAND $<TARGET_FILE:vtool> map ${VELMORA_MAPS_DIR}/town.txt ${VELMORA_DATA_DIR}/Graphics/town${n}.map
    DEPENDS vtool ${VELMORA_MAPS_DIR}/town.txt)
endforeach()
add_test(NAME vtool.map_round_trip
  COMMAND sh -c "\"$0\" map-source \"$1/Graphics/mainface.map\" \"$2\" rt_mainface && \"$0\" map \"$2/rt_mainface.txt\" \"$2/rt_mainface.map\" && cmp \"$1/Graphics/mainface.map\" \"$2/rt_mainface.map\" && \"$0\" info --json \"$1/Graphics/craf.map\" > /dev/null"
    $<TARGET_FILE:vtool> ${VELMORA_DATA_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(vtool.map_round_trip PROPERTIES FIXTURES_REQUIRED data_tree)

# The war maps: each battlefield is painted by vtool paint-war (its source, pictures and mini-map
# stay in build/maps/) and built like any other map; sgWarMap.GLB holds their mini-maps.
set(war_minimaps)
foreach(war map5 map6 map8 map11)
  add_custom_command(OUTPUT ${VELMORA_MAPS_DIR}/${war}.txt ${VELMORA_MAPS_DIR}/${war}_minimap.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_MAPS_DIR}
    COMMAND $<TARGET_FILE:vtool> paint-war ${war} ${VELMORA_MAPS_DIR}
    DEPENDS vtool
    COMMENT "Painting the war map ${war}" VERBATIM)
  velmora_add_data(OUTPUT Graphics/${war}.map
    COMMAND $<TARGET_FILE:vtool> map ${VELMORA_MAPS_DIR}/${war}.txt ${VELMORA_DATA_DIR}/Graphics/${war}.map
    DEPENDS vtool ${VELMORA_MAPS_DIR}/${war}.txt)
  list(APPEND war_minimaps ${VELMORA_MAPS_DIR}/${war}_minimap.png)
endforeach()
velmora_add_data(OUTPUT Graphics/sgWarMap.GLB
  COMMAND $<TARGET_FILE:vtool> warmaps ${VELMORA_MAPS_DIR} ${VELMORA_DATA_DIR}/Graphics/sgWarMap.GLB
  DEPENDS vtool ${war_minimaps})

# The battle's units, missiles and effects, drawn by vtool battleart from one model of each figure.
# The battle screen's frame, selection marks and command icons (one per top skill and lineup of
# content/world) come from the same command.
foreach(lib sgact sgWarFrame ActPublic)
  velmora_add_data(OUTPUT Graphics/${lib}.glb
    COMMAND $<TARGET_FILE:vtool> battleart ${lib} ${VELMORA_DATA_DIR}/Graphics/${lib}.glb
    DEPENDS vtool)
endforeach()
velmora_add_data(OUTPUT Graphics/SgActBtnLib.glb
  COMMAND $<TARGET_FILE:vtool> battleart SgActBtnLib ${CMAKE_SOURCE_DIR}/content/world
          ${VELMORA_DATA_DIR}/Graphics/SgActBtnLib.glb
  DEPENDS vtool ${CMAKE_SOURCE_DIR}/content/world/topskills.csv
          ${CMAKE_SOURCE_DIR}/content/world/lineups.csv ${lineup_sources})

# The war council's pictures and the duel's fighters, drawn by vtool warart with the battle's figure
# model, and the duel's arena painted by the same command (its source stays in build/maps/).
foreach(lib sgWarSel sgGsWar)
  velmora_add_data(OUTPUT Graphics/${lib}.glb
    COMMAND $<TARGET_FILE:vtool> warart ${lib} ${VELMORA_DATA_DIR}/Graphics/${lib}.glb
    DEPENDS vtool)
endforeach()
add_custom_command(OUTPUT ${VELMORA_MAPS_DIR}/gswar1.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_MAPS_DIR}
  COMMAND $<TARGET_FILE:vtool> warart --arena ${VELMORA_MAPS_DIR}
  DEPENDS vtool
  COMMENT "Painting the duel's arena" VERBATIM)
velmora_add_data(OUTPUT Graphics/gswar1.map
  COMMAND $<TARGET_FILE:vtool> map ${VELMORA_MAPS_DIR}/gswar1.txt ${VELMORA_DATA_DIR}/Graphics/gswar1.map
  DEPENDS vtool ${VELMORA_MAPS_DIR}/gswar1.txt)

# The duel's pictures are required: a tree whose sgGsWar.glb lost a fighter's death (its name
# changed) fails the check with that one picture missing.
add_test(NAME vtool.check_data_requires_duel_pictures
  COMMAND sh -c "rm -rf \"$2/lost-duel-picture\" && cp -rs \"$1\" \"$2/lost-duel-picture\" && \
      rm \"$2/lost-duel-picture/Graphics/sgGsWar.glb\" && \
      LC_ALL=C sed 's/IDG_C2DEL\\x00/IDG_C2DEQ\\x00/' \"$1/Graphics/sgGsWar.glb\" \
        > \"$2/lost-duel-picture/Graphics/sgGsWar.glb\" && \
      ! \"$0\" check-data \"$2/lost-duel-picture\" > \"$2/lost-duel-picture.txt\" && \
      grep -q 'missing: Graphics/sgGsWar.glb picture IDG_C2DEL$' \"$2/lost-duel-picture.txt\" && \
      test \"$(grep -c -e '^missing' -e '^problem' \"$2/lost-duel-picture.txt\")\" = 1"
    $<TARGET_FILE:vtool> ${VELMORA_DATA_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(vtool.check_data_requires_duel_pictures PROPERTIES FIXTURES_REQUIRED data_tree)

# The strategic map's library: the mini-map picture IDG_MAP painted with craf.map, the marching
# corps, the town flag and the status bars, drawn by vtool crafart.
velmora_add_data(OUTPUT Graphics/sgcraf.glb
  COMMAND $<TARGET_FILE:vtool> crafart ${VELMORA_MAPS_DIR}/craf_minimap.png
          ${VELMORA_DATA_DIR}/Font/S12.mix ${VELMORA_DATA_DIR}/Graphics/sgcraf.glb
  DEPENDS vtool ${VELMORA_MAPS_DIR}/craf_minimap.png ${VELMORA_DATA_DIR}/Font/S12.mix)

# The shared interface pictures, drawn by vtool art.
foreach(lib NNel2Public.GLB SgMsgBK.GLB SgAtom.GLB SgOption.GLB)
  velmora_add_data(OUTPUT Graphics/${lib}
    COMMAND $<TARGET_FILE:vtool> art ${VELMORA_DATA_DIR}/Graphics ${lib}
    DEPENDS vtool)
endforeach()

# The videos, drawn by vtool video: the start-up logo and title (with sound), the end scenes and
# the battle's top-skill flash.
foreach(video kxLogo welcome win over T_1)
  velmora_add_data(OUTPUT Movies/${video}.avi
    COMMAND $<TARGET_FILE:vtool> video ${video} ${VELMORA_DATA_DIR}/Movies/${video}.avi
    DEPENDS vtool)
endforeach()
add_test(NAME vtool.video_info
  COMMAND sh -c "\"$0\" info \"$1/Movies/kxLogo.avi\" | grep -q 'AVI video 320 x 240, 24-bit bottom-up, 24 frames at 10/1' && \
      \"$0\" info --json \"$1/Movies/T_1.avi\" | grep -q '\"ok\":true,\"width\":160,\"height\":120,\"bits\":16'"
    $<TARGET_FILE:vtool> ${VELMORA_DATA_DIR})
set_tests_properties(vtool.video_info PROPERTIES FIXTURES_REQUIRED data_tree)
# The pictures at the top of message boxes and dialogs, drawn by vtool bkart.
velmora_add_data(OUTPUT Graphics/sgbk.glb
  COMMAND $<TARGET_FILE:vtool> bkart ${VELMORA_DATA_DIR}/Graphics/sgbk.glb
  DEPENDS vtool)

# The staff screen's library: its background and the pictures of the slide show, drawn with Cairo.
velmora_add_data(OUTPUT Graphics/sgLogo.glb
  COMMAND $<TARGET_FILE:vtool> staff-art ${VELMORA_DATA_DIR}/Graphics/sgLogo.glb
  DEPENDS vtool)

# The campaign runner's report drawn as towns per ruler: a run of two years plots; a file that is
# not a report is refused.
add_test(NAME vtool.plot_campaign_report
  COMMAND sh -c "cd \"$1\" && \"$2\" --simulate 1 --years 2 --seed 1 --report \"$3/plot-report.csv\" > /dev/null && \
      \"$0\" plot \"$3/plot-report.csv\" \"$3/plot-report.png\" && test -s \"$3/plot-report.png\" && \
      printf 'name,value\\n' > \"$3/plot-bad.csv\" && \
      ! \"$0\" plot \"$3/plot-bad.csv\" \"$3/plot-bad.png\" 2> /dev/null && test ! -e \"$3/plot-bad.png\""
    $<TARGET_FILE:vtool> ${VELMORA_DATA_DIR} $<TARGET_FILE:velmora> ${CMAKE_BINARY_DIR})
set_tests_properties(vtool.plot_campaign_report PROPERTIES FIXTURES_REQUIRED data_tree)

# The battle's pictures are required: a tree whose sgact.glb lost a spearman's fight direction (its
# name changed) fails the check with that one picture missing.
add_test(NAME vtool.check_data_requires_battle_pictures
  COMMAND sh -c "rm -rf \"$2/lost-battle-picture\" && cp -rs \"$1\" \"$2/lost-battle-picture\" && \
      rm \"$2/lost-battle-picture/Graphics/sgact.glb\" && \
      LC_ALL=C sed 's/IDG_BMANFIGHT_09\\x00/IDG_BMANFIGHQ_09\\x00/' \"$1/Graphics/sgact.glb\" \
        > \"$2/lost-battle-picture/Graphics/sgact.glb\" && \
      ! \"$0\" check-data \"$2/lost-battle-picture\" > \"$2/lost-battle-picture.txt\" && \
      grep -q 'missing: Graphics/sgact.glb picture IDG_BMANFIGHT_09$' \"$2/lost-battle-picture.txt\" && \
      test \"$(grep -c -e '^missing' -e '^problem' \"$2/lost-battle-picture.txt\")\" = 1"
    $<TARGET_FILE:vtool> ${VELMORA_DATA_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(vtool.check_data_requires_battle_pictures PROPERTIES FIXTURES_REQUIRED data_tree)

# A war map's positions must stand on passable cells and be joined to the player's first start
# point: map6 rebuilt with POS:C3 on the unused last row is refused for that position alone; with
# a wall of blocked cells down the middle, the east camp cannot be reached.
add_test(NAME vtool.check_data_war_map_positions
  COMMAND sh -c "d=\"$2/war-map-check\" && rm -rf \"$d\" && mkdir -p \"$d/src\" && \
      cp -rs \"$1\" \"$d/tree\" && ln -s \"$3\"/map6_*.png \"$d/src/\" && \
      sed 's/^pos C3 .*/pos C3 1040 1136/' \"$3/map6.txt\" > \"$d/src/map6.txt\" && \
      rm \"$d/tree/Graphics/map6.map\" && \"$0\" map \"$d/src/map6.txt\" \"$d/tree/Graphics/map6.map\" && \
      ! \"$0\" check-data \"$d/tree\" > \"$d/off-mesh.txt\" && \
      grep -q 'problem: Graphics/map6.map: position POS:C3 is not on a passable cell' \"$d/off-mesh.txt\" && \
      test \"$(grep -c -e '^missing' -e '^problem' \"$d/off-mesh.txt\")\" = 1 && \
      sed -E 's/^([.#]{30})[.#]([.#]{35})$/\\1#\\2/' \"$3/map6.txt\" > \"$d/src/map6.txt\" && \
      rm \"$d/tree/Graphics/map6.map\" && \"$0\" map \"$d/src/map6.txt\" \"$d/tree/Graphics/map6.map\" && \
      ! \"$0\" check-data \"$d/tree\" > \"$d/walled.txt\" && \
      grep -q 'problem: Graphics/map6.map: no way from POS:U1 to POS:C1$' \"$d/walled.txt\" && \
      grep -q 'problem: Graphics/map6.map: no way from POS:U1 to POS:CRUN$' \"$d/walled.txt\" && \
      ! grep -q 'POS:U2' \"$d/walled.txt\""
    $<TARGET_FILE:vtool> ${VELMORA_DATA_DIR} ${CMAKE_BINARY_DIR} ${VELMORA_MAPS_DIR})
set_tests_properties(vtool.check_data_war_map_positions PROPERTIES FIXTURES_REQUIRED data_tree)

# The English copies of the pictures that carry words (Graphics/en/; the game reads them when it
# speaks English): the same commands paint the same pictures under the same names from the same
# sources, their words taken from content/lang/pictures.txt. The Chinese files are not touched.
set(picture_words ${CMAKE_SOURCE_DIR}/content/lang/pictures.txt)
set(english_maps_dir ${VELMORA_MAPS_DIR}/en)
foreach(lib NNel2Public.GLB SgMsgBK.GLB SgOption.GLB)
  velmora_add_data(OUTPUT Graphics/en/${lib}
    COMMAND $<TARGET_FILE:vtool> art ${VELMORA_DATA_DIR}/Graphics/en ${lib} --english ${picture_words}
    DEPENDS vtool ${picture_words})
endforeach()
velmora_add_data(OUTPUT Graphics/en/sgcraf.glb
  COMMAND $<TARGET_FILE:vtool> crafart ${VELMORA_MAPS_DIR}/craf_minimap.png
          ${VELMORA_DATA_DIR}/Font/S12.mix ${VELMORA_DATA_DIR}/Graphics/en/sgcraf.glb
          --english ${picture_words}
  DEPENDS vtool ${VELMORA_MAPS_DIR}/craf_minimap.png ${VELMORA_DATA_DIR}/Font/S12.mix ${picture_words})
velmora_add_data(OUTPUT Graphics/en/sgicon.glb
  COMMAND $<TARGET_FILE:vtool> worldart ${VELMORA_DATA_DIR}/User/gamedata.dat sgicon
          ${VELMORA_DATA_DIR}/Graphics/en/sgicon.glb --english ${picture_words}
  DEPENDS vtool ${VELMORA_DATA_DIR}/User/gamedata.dat ${picture_words})
velmora_add_data(OUTPUT Graphics/en/sgWarFrame.glb
  COMMAND $<TARGET_FILE:vtool> battleart sgWarFrame ${VELMORA_DATA_DIR}/Graphics/en/sgWarFrame.glb
          --english ${picture_words}
  DEPENDS vtool ${picture_words})
velmora_add_data(OUTPUT Graphics/en/SgActBtnLib.glb
  COMMAND $<TARGET_FILE:vtool> battleart SgActBtnLib ${CMAKE_SOURCE_DIR}/content/world
          ${VELMORA_DATA_DIR}/Graphics/en/SgActBtnLib.glb --english ${picture_words}
  DEPENDS vtool ${CMAKE_SOURCE_DIR}/content/world/topskills.csv
          ${CMAKE_SOURCE_DIR}/content/world/lineups.csv ${lineup_sources} ${picture_words})
velmora_add_data(OUTPUT Graphics/en/sgLogo.glb
  COMMAND $<TARGET_FILE:vtool> staff-art ${VELMORA_DATA_DIR}/Graphics/en/sgLogo.glb
          --english ${picture_words}
  DEPENDS vtool ${picture_words})
foreach(video welcome win over)
  velmora_add_data(OUTPUT Movies/en/${video}.avi
    COMMAND $<TARGET_FILE:vtool> video ${video} ${VELMORA_DATA_DIR}/Movies/en/${video}.avi
            --english ${picture_words}
    DEPENDS vtool ${picture_words})
endforeach()
velmora_add_data(OUTPUT Graphics/en/sgWarSel.glb
  COMMAND $<TARGET_FILE:vtool> warart sgWarSel ${VELMORA_DATA_DIR}/Graphics/en/sgWarSel.glb
          --english ${picture_words}
  DEPENDS vtool ${picture_words})
# The menu's and the town's scenes: their pictures and their buttons' tips.
foreach(scene paint-menu:mainface paint-town:town)
  string(REPLACE ":" ";" scene ${scene})
  list(GET scene 0 command)
  list(GET scene 1 source)
  add_custom_command(OUTPUT ${english_maps_dir}/${source}.txt
    COMMAND ${CMAKE_COMMAND} -E make_directory ${english_maps_dir}
    COMMAND $<TARGET_FILE:vtool> ${command} ${CMAKE_SOURCE_DIR}/content/maps/${source}.txt
            ${english_maps_dir} --english ${picture_words}
    DEPENDS vtool ${CMAKE_SOURCE_DIR}/content/maps/${source}.txt ${picture_words}
    COMMENT "Painting ${source} in English" VERBATIM)
endforeach()
velmora_add_data(OUTPUT Graphics/en/mainface.map
  COMMAND $<TARGET_FILE:vtool> map ${english_maps_dir}/mainface.txt ${VELMORA_DATA_DIR}/Graphics/en/mainface.map
  DEPENDS vtool ${english_maps_dir}/mainface.txt)
foreach(n 1 2 3 4 5)
  velmora_add_data(OUTPUT Graphics/en/town${n}.map
    COMMAND $<TARGET_FILE:vtool> map ${english_maps_dir}/town.txt ${VELMORA_DATA_DIR}/Graphics/en/town${n}.map
    DEPENDS vtool ${english_maps_dir}/town.txt)
endforeach()
# A word the table lacks stops the English painting and is named (nothing is written); a damaged
# table is refused with its line.
add_test(NAME vtool.english_pictures_need_every_word
  COMMAND sh -c "rm -rf \"$1/words\" && mkdir -p \"$1/words\" && \
      printf '# test\\n确定\\tOK\\n' > \"$1/words/short.txt\" && \
      ! \"$0\" art \"$1/words\" SgOption.GLB --english \"$1/words/short.txt\" 2> \"$1/words/short.err\" && \
      grep -q 'no English for the picture word \"选项\"' \"$1/words/short.err\" && \
      test ! -e \"$1/words/SgOption.GLB\" && \
      printf '选项\\tOptions\\n选项\\tMore\\n' > \"$1/words/twice.txt\" && \
      ! \"$0\" art \"$1/words\" SgOption.GLB --english \"$1/words/twice.txt\" 2> \"$1/words/twice.err\" && \
      grep -q 'line 2: \"选项\" is given twice' \"$1/words/twice.err\" && \
      printf '选项\\tOptions\\n' > \"$1/words/full.txt\" && \
      \"$0\" art \"$1/words\" SgOption.GLB --english \"$1/words/full.txt\" && \
      ! cmp -s \"$1/words/SgOption.GLB\" \"$2/Graphics/SgOption.GLB\""
    $<TARGET_FILE:vtool> ${CMAKE_BINARY_DIR} ${VELMORA_DATA_DIR})
set_tests_properties(vtool.english_pictures_need_every_word PROPERTIES FIXTURES_REQUIRED data_tree)
