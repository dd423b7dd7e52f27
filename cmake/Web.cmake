# The game as a web page (WebAssembly + WebGL 2) from the same sources: configured with
# emscripten's emcmake by tools/setup/web.sh, which first builds the libraries below from
# Debian's sources into WOB_WEB_PREFIX. The page lands in <build>/page: index.html, its script,
# its WebAssembly and the packed content (index.data), ready to be served as static files.
#
# Differences from the desktop build, and why:
# - static libraries linked whole: the component types register themselves from static
#   registrars that nothing names, which a linker would otherwise drop;
# - exceptions on (save recovery and content loading catch them);
# - OpenGL ES 3.0 through WebGL 2, no compute shaders (kernels take their CPU path), no libepoxy;
# - fmt header-only, and Debian's header-only libraries each put on the include path by name
#   (all of /usr/include would bring the system's C headers in over emscripten's);
# - every library named by its full path: `-lSDL2_mixer` and the like would switch on
#   emscripten's download "ports", which fetch sources from the internet.
include(cmake/Warnings.cmake)

set(WOB_WEB_PREFIX "$ENV{HOME}/.cache/wobbleway-web/prefix" CACHE PATH
    "Where tools/setup/web.sh installed the web libraries")

set(WOB_WEB_LIBS "")
foreach(lib SDL2_ttf freetype SDL2_mixer imgui sqlite3 SDL2)
  set(path ${WOB_WEB_PREFIX}/lib/lib${lib}.a)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${path} is missing: `bash tools/setup/web.sh deps` builds the web libraries")
  endif()
  list(APPEND WOB_WEB_LIBS ${path})
endforeach()

set(WOB_WEB_HEADERS ${CMAKE_BINARY_DIR}/debian-include)
file(MAKE_DIRECTORY ${WOB_WEB_HEADERS})
foreach(dir nlohmann fmt CLI stb)
  if(NOT IS_DIRECTORY /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: tools/setup/install-deps.sh installs it")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${WOB_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()

# What every web target compiles and links with.
add_library(wob_web_flags INTERFACE)
target_include_directories(wob_web_flags INTERFACE ${PROJECT_SOURCE_DIR} ${WOB_WEB_HEADERS}
  ${WOB_WEB_PREFIX}/include ${WOB_WEB_PREFIX}/include/SDL2 ${WOB_WEB_PREFIX}/include/imgui)
target_compile_definitions(wob_web_flags INTERFACE FMT_HEADER_ONLY=1)
# libc++ 13 has coroutines only as <experimental/coroutine> (engine/core/Coroutine.h), which
# clang marks deprecated.
target_compile_options(wob_web_flags INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine)
target_link_options(wob_web_flags INTERFACE -fexceptions)

function(wob_web_library target)
  add_library(${target} STATIC ${ARGN})
  target_link_libraries(${target} PUBLIC wob_web_flags)
  wob_warnings(${target})
endfunction()

file(GLOB_RECURSE WOB_ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
list(FILTER WOB_ENGINE_SOURCES EXCLUDE REGEX "engine/backend/(sdl|web)/")
wob_web_library(wob_engine ${WOB_ENGINE_SOURCES})

file(GLOB_RECURSE WOB_SDL_SOURCES CONFIGURE_DEPENDS engine/backend/sdl/*.cpp engine/backend/web/*.cpp)
list(FILTER WOB_SDL_SOURCES EXCLUDE REGEX "engine/backend/sdl/GlCompute.cpp$")
wob_web_library(wob_sdl ${WOB_SDL_SOURCES})

file(GLOB_RECURSE WOB_GAME_SOURCES CONFIGURE_DEPENDS
  foundation/*.cpp run/*.cpp blob/*.cpp progress/*.cpp app/*.cpp garden/*.cpp)
wob_web_library(wob_game ${WOB_GAME_SOURCES})

set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The page: the program, the page around it (web/), and what it reads at start, packed into one
# download beside it at the paths an installed game has (/bin/wobbleway is the program's name
# there, see web/page.js): the content, the French catalogue and the two DejaVu faces the
# interface names by their system path.
set(WOB_FONT_DIR /usr/share/fonts/truetype/dejavu)
# The faces are cut down to the characters a player can meet (fonttools' pyftsubset): every
# character of the content, the catalogues and the game's texts, plus Latin, punctuation and
# the common symbols for what the game writes itself. Whole, they are 1.4 MB of mostly other
# scripts; cut, about a tenth.
find_program(WOB_PYFTSUBSET pyftsubset REQUIRED)
file(GLOB_RECURSE WOB_TEXT_FILES CONFIGURE_DEPENDS content/*.json po/*.po
  app/*.cpp run/*.cpp progress/*.cpp garden/*.cpp blob/*.cpp engine/ui/*.cpp)
set(WOB_FONT_RANGES "U+0020-007E,U+00A0-017F,U+0300-036F,U+2000-206F,U+20AC,U+2122,U+2190-2195,U+2212,U+2215,U+2248,U+2260,U+2264,U+2265,U+25A0-25FF,U+2605,U+2606,U+2713,U+2714,U+FFFD")
set(WOB_FONT_TEXT ${CMAKE_BINARY_DIR}/fonts/texts.txt)
add_custom_command(OUTPUT ${WOB_FONT_TEXT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E cat ${WOB_TEXT_FILES} > ${WOB_FONT_TEXT}
  DEPENDS ${WOB_TEXT_FILES})
set(WOB_FONTS "")
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${WOB_FONT_DIR}/${font})
    message(FATAL_ERROR "${WOB_FONT_DIR}/${font} is missing: install fonts-dejavu-core")
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/fonts/${font}
    COMMAND ${WOB_PYFTSUBSET} ${WOB_FONT_DIR}/${font} --text-file=${WOB_FONT_TEXT} --unicodes=${WOB_FONT_RANGES}
            --drop-tables+=FFTM --output-file=${CMAKE_BINARY_DIR}/fonts/${font}
    DEPENDS ${WOB_FONT_DIR}/${font} ${WOB_FONT_TEXT}
    COMMENT "Font ${font}, cut down for the web page")
  list(APPEND WOB_FONTS ${CMAKE_BINARY_DIR}/fonts/${font})
endforeach()
add_custom_target(wob_web_fonts DEPENDS ${WOB_FONTS})
file(WRITE ${CMAKE_BINARY_DIR}/sdl-js-helpers.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
add_executable(wobbleway main.cpp)
set_target_properties(wobbleway PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
target_compile_definitions(wobbleway PRIVATE WOB_HAVE_SDL=1 WOB_VERSION="${PROJECT_VERSION}")
target_link_libraries(wobbleway PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,wob_game,wob_sdl,wob_engine>"
  wob_web_flags ${WOB_WEB_LIBS})
wob_warnings(wobbleway)
file(GLOB_RECURSE WOB_CONTENT_FILES CONFIGURE_DEPENDS content/*)
set(WOB_PAGE_FILES ${PROJECT_SOURCE_DIR}/web/shell.html ${PROJECT_SOURCE_DIR}/web/page.js)
set_target_properties(wobbleway PROPERTIES LINK_DEPENDS "${WOB_PAGE_FILES};${WOB_CONTENT_FILES};${WOB_FONTS}")
target_link_options(wobbleway PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  # Debian's emscripten 3.1.6 fails to minify the page.
  -sMINIFY_HTML=0
  -lidbfs.js
  # JavaScript helpers SDL's audio calls (emscripten's own SDL port asks for them the same way);
  # from a file, as their names start with '$', which no shell line keeps.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-js-helpers.json
  "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/page.js"
  "SHELL:--exclude-file *README.md"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/share/wobbleway"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/locale@/share/locale"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DejaVuSans.ttf@${WOB_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf@${WOB_FONT_DIR}/DejaVuSans-Bold.ttf")
add_dependencies(wobbleway wob_web_fonts)
include(GNUInstallDirs)
include(cmake/Catalogues.cmake)

# The page's static files beside the program: the loading picture and the icon.
add_custom_command(TARGET wobbleway POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/packaging/icons/org.wobbleway.Wobbleway-256.png
          ${CMAKE_BINARY_DIR}/page/icon.png)

# The engine's suites as WebAssembly under node, run by CTest in this build folder (the test
# command switches them on; the page alone does not need them).
option(WOB_WEB_NODE_TESTS "Also build the engine's test suites to run under node" OFF)
if(WOB_WEB_NODE_TESTS)
  enable_testing()
  include(tests/web/NodeSuites.cmake)
endif()
