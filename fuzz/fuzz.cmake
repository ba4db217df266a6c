# libFuzzer targets for the file readers (Clang only). Each fuzz/fuzz_NAME.cpp becomes fuzz_NAME,
# linked to the libraries it reads with; the libraries are instrumented for coverage and built
# with AddressSanitizer and UndefinedBehaviorSanitizer. fuzz/run.sh builds them, makes a corpus
# with vtool and runs each for a while.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VELMORA_FUZZ needs Clang (-DCMAKE_CXX_COMPILER=clang++)")
endif()

set(fuzz_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
foreach(lib velmora_platform velmora_data velmora_graphics velmora_text velmora_shell velmora_gui
    velmora_media velmora_world velmora_simulation velmora_battle)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${fuzz_flags})
endforeach()
# Everything that links those libraries needs the sanitizer runtimes: the programs made before
# this point, and (through the directory's link options) the tests and benchmarks made after it.
foreach(program velmora vtool)
  if(TARGET ${program})
    target_link_options(${program} PRIVATE ${fuzz_flags})
  endif()
endforeach()
add_link_options(${fuzz_flags})

file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
foreach(src ${fuzz_srcs})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer ${fuzz_flags})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer ${fuzz_flags})
  target_link_libraries(${name} PRIVATE velmora_app)
endforeach()

# The generator of the AVI target's seeds (files as common tools write them).
add_executable(avi_seeds ${CMAKE_SOURCE_DIR}/fuzz/avi_seeds.cpp)
target_link_libraries(avi_seeds PRIVATE velmora_app)

# The generator of the world target's seeds (saves made by the World from a small world).
add_executable(world_seeds ${CMAKE_SOURCE_DIR}/fuzz/world_seeds.cpp)
target_link_libraries(world_seeds PRIVATE velmora_app)
