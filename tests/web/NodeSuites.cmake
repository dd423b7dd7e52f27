# The engine's suites built as WebAssembly and run under node, in the web build: the engine code
# the page runs, checked on the compiler, C++ library and libc the page is built with. One
# program per engine test folder, as natively. A test file stays native when it needs what node
# has not: a window or the SDL backend, a child process, or its own process id (emscripten gives
# every program the same one, so scratch names built from it collide).
# Node sees the real file system (NODERAWFS), so fixtures and scratch folders work as natively.
set(WOB_TESTS_DIR ${PROJECT_SOURCE_DIR}/tests)
find_path(WOB_GTEST_SOURCE googletest/CMakeLists.txt PATHS /usr/src/googletest NO_CMAKE_FIND_ROOT_PATH
          DOC "GoogleTest's sources (Debian's googletest package), built here for WebAssembly")
if(NOT WOB_GTEST_SOURCE)
  message(FATAL_ERROR "GoogleTest's sources are missing: install Debian's package googletest")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${WOB_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(WOB_NODE_STAYS_NATIVE_REGEX
    "engine/backend/sdl|support/WindowFixture|<SDL|getpid|posix_spawn|fork\\(|popen\\(|std::system")
find_program(WOB_NODE node REQUIRED)

file(GLOB_RECURSE WOB_ENGINE_TEST_SOURCES CONFIGURE_DEPENDS ${WOB_TESTS_DIR}/engine/*_test.cpp)
set(WOB_NODE_DIRS "")
foreach(src ${WOB_ENGINE_TEST_SOURCES})
  get_filename_component(dir ${src} DIRECTORY)
  list(APPEND WOB_NODE_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES WOB_NODE_DIRS)

set(WOB_NODE_NATIVE_ONLY "")
foreach(dir ${WOB_NODE_DIRS})
  file(RELATIVE_PATH rel ${WOB_TESTS_DIR} ${dir})
  string(REPLACE "/" "_" name ${rel})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(kept "")
  set(tests_kept 0)
  foreach(src ${srcs})
    file(STRINGS ${src} needs REGEX "${WOB_NODE_STAYS_NATIVE_REGEX}")
    if(needs)
      file(RELATIVE_PATH srcrel ${WOB_TESTS_DIR} ${src})
      list(APPEND WOB_NODE_NATIVE_ONLY ${srcrel})
    else()
      list(APPEND kept ${src})
      if(src MATCHES "_test\\.cpp$")
        math(EXPR tests_kept "${tests_kept} + 1")
      endif()
    endif()
  endforeach()
  if(tests_kept EQUAL 0)
    continue()
  endif()
  add_executable(${name}_node_tests ${kept})
  # Whole, as in the page: the engine's loaders and component types register from static
  # registrars that nothing names.
  target_link_libraries(${name}_node_tests PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,wob_engine>"
    GTest::gtest GTest::gtest_main GTest::gmock ${WOB_WEB_LIBS})
  # Tests name stb's headers without their folder, as Debian's pkg-config file has it.
  target_include_directories(${name}_node_tests PRIVATE ${WOB_TESTS_DIR} ${WOB_WEB_HEADERS}/stb)
  target_compile_definitions(${name}_node_tests PRIVATE
    WOB_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    WOB_BINARY_DIR="${PROJECT_BINARY_DIR}"
    WOB_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
  target_link_options(${name}_node_tests PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
  wob_warnings(${name}_node_tests)
  # One CTest entry per program: a node start per test would cost more than the tests.
  # node 18 and later fetch the .wasm by URL, which this emscripten's loader cannot follow.
  add_test(NAME node.${name} COMMAND ${WOB_NODE} --no-experimental-fetch $<TARGET_FILE:${name}_node_tests>)
  set_tests_properties(node.${name} PROPERTIES TIMEOUT 300 LABELS node)
endforeach()
string(REPLACE ";" ", " native_list "${WOB_NODE_NATIVE_ONLY}")
message(STATUS "Engine test files that stay native: ${native_list}")
