# The texts of the two languages and the English names, from content/lang/ into User/ of the
# data tree: lang_zh.lng (content/lang/zh.txt and the texts of the game's tables), lang_en.lng
# (content/lang/en.txt) and names_en.lng (content/lang/names.txt, checked against the names of
# the world's tables). `vtool check-data` then asks for an English text for every Chinese key.
set(VELMORA_LANG_DIR ${CMAKE_SOURCE_DIR}/content/lang)
set(VELMORA_LANG_TABLES
  ${CMAKE_SOURCE_DIR}/content/tables/djset.txt
  ${CMAKE_SOURCE_DIR}/content/tables/wardlg.txt
  ${CMAKE_SOURCE_DIR}/content/tables/gssay.txt)
velmora_add_data(OUTPUT User/lang_zh.lng
  COMMAND $<TARGET_FILE:vtool> lang ${VELMORA_DATA_DIR}/User/lang_zh.lng ${VELMORA_LANG_DIR}/zh.txt
          ${VELMORA_LANG_TABLES}
  DEPENDS vtool ${VELMORA_LANG_DIR}/zh.txt ${VELMORA_LANG_TABLES})
velmora_add_data(OUTPUT User/lang_en.lng
  COMMAND $<TARGET_FILE:vtool> lang ${VELMORA_DATA_DIR}/User/lang_en.lng ${VELMORA_LANG_DIR}/en.txt
  DEPENDS vtool ${VELMORA_LANG_DIR}/en.txt)
file(GLOB world_tables CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/world/*.csv
  ${CMAKE_SOURCE_DIR}/content/world/scenario*.txt)
velmora_add_data(OUTPUT User/names_en.lng
  COMMAND $<TARGET_FILE:vtool> names ${VELMORA_DATA_DIR}/User/names_en.lng
          ${VELMORA_LANG_DIR}/names.txt --world ${CMAKE_SOURCE_DIR}/content/world
  DEPENDS vtool ${VELMORA_LANG_DIR}/names.txt ${world_tables})

# The glossary page is generated from the names table and kept in the repository; this test
# fails when the two part.
add_test(NAME lang.glossary_current
  COMMAND sh -c "\"$0\" glossary \"$1\" | cmp - \"$2\""
          $<TARGET_FILE:vtool> ${VELMORA_LANG_DIR}/names.txt ${CMAKE_SOURCE_DIR}/docs/glossary.md)

# check-data catches the faults of a translation: an English catalogue built from a source
# without one text, with swapped printf arguments and with a duel speech that lost its opponent.
add_test(NAME lang.check_catches_faults
  COMMAND sh -c "set -e; d=$(mktemp -d); trap 'rm -rf $d' EXIT; mkdir -p $d/User; \
    cp \"$1\"/User/lang_zh.lng \"$1\"/User/names_en.lng $d/User/; \
    grep -v '^TOWN_GOVERNOR	' \"$2\" | sed -e 's/^wardlg:SELAGS	.*/wardlg:SELAGS	%s: group %d/' \
      -e 's/^gssay:B4	.*/gssay:B4	Your life is mine!/' > $d/en.txt; \
    \"$0\" lang $d/User/lang_en.lng $d/en.txt; \
    if \"$0\" check-data $d > $d/out.txt; then exit 1; fi; \
    grep -q 'TOWN_GOVERNOR has no English text' $d/out.txt; \
    grep -q 'wardlg:SELAGS has the printf arguments %s %d, the Chinese %d %s' $d/out.txt; \
    grep -q 'gssay:B4 names .E another number' $d/out.txt; \
    ! grep -q 'MAP_PAUSED' $d/out.txt"
          $<TARGET_FILE:vtool> ${VELMORA_DATA_DIR} ${VELMORA_LANG_DIR}/en.txt)
set_tests_properties(lang.check_catches_faults PROPERTIES FIXTURES_REQUIRED data_tree)

# The names table refuses a scenario's event or a formation without its English form.
add_test(NAME lang.names_need_events_and_formations
  COMMAND sh -c "set -e; d=$(mktemp -d); trap 'rm -rf $d' EXIT; \
    grep -v '周瑜取南郡' \"$1\" > $d/no_event.txt; \
    if \"$0\" names $d/out.lng $d/no_event.txt --world \"$2\" 2> $d/err.txt; then exit 1; fi; \
    grep -q 'the event 周瑜取南郡 of .*scenario2.txt has no English form' $d/err.txt; \
    grep -v '^formation	长蛇阵' \"$1\" > $d/no_formation.txt; \
    if \"$0\" names $d/out.lng $d/no_formation.txt --world \"$2\" 2> $d/err.txt; then exit 1; fi; \
    grep -q 'the formation 长蛇阵 of lineups.csv has no English form' $d/err.txt; \
    \"$0\" names $d/out.lng \"$1\" --world \"$2\""
          $<TARGET_FILE:vtool> ${VELMORA_LANG_DIR}/names.txt ${CMAKE_SOURCE_DIR}/content/world)
