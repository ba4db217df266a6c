# The four game fonts, rendered by vtool from WenQuanYi Zen Hei (Chinese) and DejaVu Sans Mono
# (Latin) into Font/ of the data tree, each with its English font (S12.lfn .. S20.lfn). Their names are the "Font_Small", "Font_Middle",
# "Font_Large" and "Font_Huge" settings of content/tables/gameset.txt. Every character outside
# GB2312 that a text we ship uses gets an extra cell; add new text sources to the list.
set(VELMORA_FONT_TEXT_SOURCES
  ${CMAKE_SOURCE_DIR}/content/tables/*.txt
  ${CMAKE_SOURCE_DIR}/content/world/*.txt
  ${CMAKE_SOURCE_DIR}/content/world/*.csv
  ${CMAKE_SOURCE_DIR}/content/lang/*.txt)
file(GLOB font_text_files CONFIGURE_DEPENDS ${VELMORA_FONT_TEXT_SOURCES})

foreach(size 12 14 16 20)
  velmora_add_data(OUTPUT Font/S${size}.mix
    COMMAND $<TARGET_FILE:vtool> mixcc ${VELMORA_DATA_DIR}/Font/S${size}.mix ${size} ${size}
            ${VELMORA_FONT_TEXT_SOURCES}
    DEPENDS vtool ${font_text_files})
  # The English font beside it: proportional Latin letters from DejaVu Sans on the same baseline.
  velmora_add_data(OUTPUT Font/S${size}.lfn
    COMMAND $<TARGET_FILE:vtool> latin ${VELMORA_DATA_DIR}/Font/S${size}.lfn ${size}
    DEPENDS vtool)
endforeach()
