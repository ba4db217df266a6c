# The browser build, compiled with Emscripten (make web). It is the same game over a third platform
# back end (src/platform/web) with what Emscripten and the header-only stb decoders offer in place
# of SDL2, libpng, libjpeg and libmpg123. It needs a desktop build beside it (VELMORA_NATIVE_BUILD):
# its data tree is what the page serves, and its generated system font source is compiled in.
set(VELMORA_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
  "The desktop build whose data tree and generated sources the browser build uses")
set(VELMORA_WEB_SITE "${CMAKE_SOURCE_DIR}/build-web" CACHE PATH
  "Where the page and its files are put, ready to be served")
set(VELMORA_STB_INCLUDE /usr/include/stb CACHE PATH "The stb headers (Debian package libstb-dev)")
if(NOT EXISTS ${VELMORA_STB_INCLUDE}/stb_image.h)
  message(FATAL_ERROR "stb_image.h not found in ${VELMORA_STB_INCLUDE}: install libstb-dev")
endif()
set(VELMORA_SYSTEM_FONT_SOURCE ${VELMORA_NATIVE_BUILD}/generated/text/system_font_data.cpp)
if(NOT EXISTS ${VELMORA_SYSTEM_FONT_SOURCE})
  message(FATAL_ERROR "${VELMORA_SYSTEM_FONT_SOURCE} is missing: build the desktop program first")
endif()

# Emscripten's own headers warn about things the game cannot change.
add_compile_options(-Wno-unused-command-line-argument)

set(VELMORA_BACKENDS web headless)
add_library(velmora_stb INTERFACE)
target_include_directories(velmora_stb SYSTEM INTERFACE ${VELMORA_STB_INCLUDE})
set(VELMORA_PLATFORM_LIBS velmora_stb)
set(VELMORA_JPEG_LIB velmora_stb)
set(VELMORA_MP3_KIND STATIC)
# libjpeg's, libpng's and libmpg123's users, swapped for the web/ files that do the same with stb
# (pictures) and with the browser's own decoders (MP3, platform/web/mp3_web.cpp; GBK texts,
# platform/web/gbk_web.cpp).
set(VELMORA_REPLACED_SOURCES
  src/data/jpeg_codec.cpp src/platform/png_file.cpp src/platform/mp3_decoder.cpp
  src/platform/gbk_iconv.cpp)
file(GLOB VELMORA_DATA_EXTRA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/data/web/*.cpp)

# The program: the game's code as WebAssembly, with Asyncify so that the frame loop and every
# modal loop can wait for the browser as they wait for input on the desktop.
function(velmora_web_program)
  add_executable(velmora src/web_main.cpp)
  target_link_libraries(velmora PRIVATE velmora_app)
  target_compile_definitions(velmora PRIVATE VELMORA_VERSION="${PROJECT_VERSION}")
  set_target_properties(velmora PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VELMORA_WEB_SITE})
  target_link_options(velmora PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=1048576
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXIT_RUNTIME=1
    "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString']"
    # Opening a data file may wait for the page to fetch it.
    "-sASYNCIFY_IMPORTS=['__syscall_open']"
    --post-js ${CMAKE_SOURCE_DIR}/src/platform/web/later_files.js
    )
  set_property(TARGET velmora APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/platform/web/later_files.js)

  # The data tree split in two: what the main menu needs as one package that the page loads
  # (with its progress) before the game starts, the rest as files of their own that the page
  # fetches when the game first opens them (src/platform/web/later_files.js).
  find_program(EMSCRIPTEN_FILE_PACKAGER file_packager.py
    HINTS ${EMSCRIPTEN_ROOT_PATH}/tools /usr/share/emscripten/tools)
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${VELMORA_NATIVE_BUILD}/data/*)
  add_custom_command(OUTPUT ${VELMORA_WEB_SITE}/data.data ${VELMORA_WEB_SITE}/data.js
                            ${VELMORA_WEB_SITE}/velmora-files.js
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
            python3 ${CMAKE_SOURCE_DIR}/tools/web/pack_data.py ${VELMORA_NATIVE_BUILD}/data
            ${VELMORA_WEB_SITE} ${CMAKE_BINARY_DIR}/first-data ${EMSCRIPTEN_FILE_PACKAGER}
    DEPENDS ${data_files} ${CMAKE_SOURCE_DIR}/tools/web/pack_data.py
    COMMENT "Packing the data tree for the page"
    VERBATIM)
  file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
  set(page_outputs)
  foreach(file ${page_files})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${VELMORA_WEB_SITE}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${VELMORA_WEB_SITE}/${name}
      DEPENDS ${file} VERBATIM)
    list(APPEND page_outputs ${VELMORA_WEB_SITE}/${name})
  endforeach()
  add_custom_target(web_site ALL DEPENDS ${VELMORA_WEB_SITE}/data.data ${VELMORA_WEB_SITE}/velmora-files.js
    ${page_outputs})
endfunction()
