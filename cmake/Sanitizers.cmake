# The checking builds, each in its own build folder (tools/setup/check-sanitized.sh):
#   -DWOB_SANITIZE=ON  everything built with AddressSanitizer and UndefinedBehaviorSanitizer,
#                      so the whole test suite runs under them;
#   -DWOB_FUZZ=ON      (clang only) the libraries also carry libFuzzer's coverage hooks and the
#                      fuzz targets of tests/fuzz are built as fuzzers.
option(WOB_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(WOB_FUZZ "Build the libFuzzer targets of tests/fuzz (clang)" OFF)

if(WOB_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "WOB_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

if(WOB_SANITIZE)
  # The one report let pass, by file: stb_image (compiled into Texture.cpp) copies a chunk of
  # zero bytes with memcpy into a buffer not allocated yet (an empty IDAT chunk); a copy of
  # nothing, harmless, but formally a null argument.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/render/Texture.cpp PROPERTIES
    COMPILE_OPTIONS "-fno-sanitize=nonnull-attribute")
  # Undefined behaviour stops the program, so a test cannot pass over it.
  set(WOB_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${WOB_SANITIZE_FLAGS})
  add_link_options(-fsanitize=address,undefined)
  # Preloaded by tools/setup/sanitizer-env.sh: keeps the GL driver loaded until the leak check.
  add_library(wob_keep_loaded SHARED ${CMAKE_SOURCE_DIR}/tests/sanitizers/keep_loaded.c)
  target_compile_options(wob_keep_loaded PRIVATE -fno-sanitize=all)
  set_target_properties(wob_keep_loaded PROPERTIES OUTPUT_NAME keep_loaded LINK_OPTIONS "")
endif()
if(WOB_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(WOB_FUZZ)
  # clang 14 cannot put edge counters into coroutine bodies ("Cannot represent a difference
  # across sections"): files with routines keep only the comparison hooks.
  file(GLOB_RECURSE wob_fuzz_sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/foundation/*.cpp ${CMAKE_SOURCE_DIR}/run/*.cpp
    ${CMAKE_SOURCE_DIR}/blob/*.cpp ${CMAKE_SOURCE_DIR}/progress/*.cpp ${CMAKE_SOURCE_DIR}/app/*.cpp
    ${CMAKE_SOURCE_DIR}/garden/*.cpp ${CMAKE_SOURCE_DIR}/main.cpp)
  foreach(src ${wob_fuzz_sources})
    file(STRINGS ${src} coroutine REGEX "co_await|co_yield|co_return" LIMIT_COUNT 1)
    if(coroutine)
      set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS "-fno-sanitize-coverage=inline-8bit-counters,pc-table")
    endif()
  endforeach()
endif()
