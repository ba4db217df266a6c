# The system font pair is compiled into the game. A small generator (it links nothing of the game)
# turns GNU Unifont's hex file into a C++ source with the two glyph tables; the text library
# compiles that source.
set(VELMORA_UNIFONT_HEX /usr/share/unifont/unifont.hex CACHE FILEPATH "GNU Unifont hex file")
if(NOT EXISTS ${VELMORA_UNIFONT_HEX})
  message(FATAL_ERROR "GNU Unifont (${VELMORA_UNIFONT_HEX}) is needed for the system fonts: "
                      "install the Debian package unifont")
endif()

add_executable(make_system_font ${CMAKE_SOURCE_DIR}/tools/sysfont/make_system_font.cpp)
set(VELMORA_SYSTEM_FONT_SOURCE ${CMAKE_BINARY_DIR}/generated/text/system_font_data.cpp)
add_custom_command(OUTPUT ${VELMORA_SYSTEM_FONT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/text
  COMMAND make_system_font ${VELMORA_UNIFONT_HEX} ${VELMORA_SYSTEM_FONT_SOURCE}
  DEPENDS make_system_font ${VELMORA_UNIFONT_HEX}
  COMMENT "Generating the system fonts from GNU Unifont"
  VERBATIM)
