# Every library comes from Debian's packages (see README.md's install step).
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)

add_library(wob_deps_engine INTERFACE)
target_link_libraries(wob_deps_engine INTERFACE nlohmann_json::nlohmann_json fmt::fmt SQLite::SQLite3 Threads::Threads)

# A missing package stops the configure step with its name.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
target_link_libraries(wob_deps_engine INTERFACE PkgConfig::STB)

find_package(SDL2 REQUIRED)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
add_library(wob_deps_sdl INTERFACE)
target_link_libraries(wob_deps_sdl INTERFACE SDL2::SDL2 PkgConfig::SDL2_TTF PkgConfig::EPOXY PkgConfig::IMGUI)
# The mixer is loaded when sound starts (engine/backend/sdl/SdlAudio.cpp), so only its header is used here.
target_include_directories(wob_deps_sdl INTERFACE ${SDL2_MIXER_INCLUDE_DIRS})

add_library(wob_deps_cli INTERFACE)
find_package(CLI11 CONFIG REQUIRED)
target_link_libraries(wob_deps_cli INTERFACE CLI11::CLI11)
