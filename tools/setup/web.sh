#!/usr/bin/env bash
# Builds the web page's libraries (WebAssembly) from Debian's own packages, offline but for
# Debian's mirror: emscripten, then SDL2, SDL2_ttf (with FreeType), SDL2_mixer (WAV), Dear ImGui
# and SQLite from their Debian source packages, then the game's page.
#
#   bash tools/setup/web.sh            # everything still missing, then the page
#   bash tools/setup/web.sh deps       # only the libraries
#
# Everything built lands outside the tree, in $WOB_WEB_DEPS (default ~/.cache/wobbleway-web);
# the page goes to build-web/ (ignored). Each library is built once and kept.
#
# Why things are done the way they are here:
# - emscripten's SDL2 "ports" download their sources from the internet: we never use them, and
#   link our own libraries by full path (`-lSDL2_mixer` alone would switch the port back on).
# - Debian's emscripten 3.1.6 ships a frozen system-library cache: we work on a writable copy.
# - its JavaScript tools look for node modules in Debian's folder (NODE_PATH).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
DEPS="${WOB_WEB_DEPS:-$HOME/.cache/wobbleway-web}"
SRC="$DEPS/src"
PREFIX="$DEPS/prefix"
JOBS="${WOB_WEB_JOBS:-$(nproc)}"
mkdir -p "$SRC" "$PREFIX"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
need=()
for p in emscripten dpkg-dev tcl cmake ninja-build; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

# `apt-get source` needs a source entry for Debian's mirror; add one beside the binary entry.
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding a source entry for Debian's mirror"
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" "$codename" | $SUDO tee /etc/apt/sources.list.d/wobbleway-src.sources >/dev/null
  $SUDO apt-get update -qq
fi

export NODE_PATH=/usr/share/nodejs
export EM_CACHE="$DEPS/em-cache"
export EM_FROZEN_CACHE=0
if [ ! -d "$EM_CACHE/sysroot" ]; then
  cp -r /usr/share/emscripten/cache "$EM_CACHE"
fi

# The unpacked source folder of Debian source package $1 (fetched once).
source_dir() {
  local dir
  dir="$(find "$SRC" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1)"
  if [ -z "$dir" ]; then
    (cd "$SRC" && apt-get source -qq "$1" >/dev/null)
    dir="$(find "$SRC" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1)"
  fi
  echo "$dir"
}

# emcmake-builds the CMake project in $2 as library $1 into $PREFIX, with options $3...
cmake_lib() {
  local name="$1" dir="$2"
  shift 2
  if [ -f "$PREFIX/.done-$name" ]; then return; fi
  echo "Building $name for the web"
  emcmake cmake -S "$dir" -B "$DEPS/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$DEPS/build-$name.log" 2>&1
  cmake --build "$DEPS/build-$name" -j "$JOBS" >>"$DEPS/build-$name.log" 2>&1
  cmake --install "$DEPS/build-$name" >>"$DEPS/build-$name.log" 2>&1
  touch "$PREFIX/.done-$name"
}

cmake_lib sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib freetype "$(source_dir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_lib sdl2_ttf "$(source_dir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF
cmake_lib sdl2_mixer "$(source_dir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON

# Dear ImGui has no build of its own in Debian's source: the core and the SDL2 + OpenGL 3
# (WebGL 2) back ends into one static library.
if [ ! -f "$PREFIX/.done-imgui" ]; then
  echo "Building imgui for the web"
  dir="$(source_dir imgui)"
  mkdir -p "$DEPS/build-imgui" "$PREFIX/include/imgui" "$PREFIX/lib"
  objs=()
  for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
    o="$DEPS/build-imgui/$(basename "$f").o"
    em++ -O2 -std=c++17 -I"$dir" -I"$PREFIX/include/SDL2" -c "$dir/$f.cpp" -o "$o"
    objs+=("$o")
  done
  emar rcs "$PREFIX/lib/libimgui.a" "${objs[@]}"
  cp "$dir"/*.h "$dir"/backends/imgui_impl_sdl.h "$dir"/backends/imgui_impl_opengl3*.h "$PREFIX/include/imgui/"
  touch "$PREFIX/.done-imgui"
fi

# SQLite: Debian's source is the full tree; its amalgamation (one sqlite3.c) is made by its
# own tool (tclsh), then compiled once.
if [ ! -f "$PREFIX/.done-sqlite" ]; then
  echo "Building sqlite for the web"
  dir="$(source_dir sqlite3)"
  mkdir -p "$DEPS/build-sqlite"
  if [ ! -f "$DEPS/build-sqlite/sqlite3.c" ]; then
    (cd "$DEPS/build-sqlite" && "$dir/configure" --disable-tcl >"$DEPS/build-sqlite.log" 2>&1 &&
      make sqlite3.c >>"$DEPS/build-sqlite.log" 2>&1)
  fi
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$DEPS/build-sqlite/sqlite3.c" \
    -o "$DEPS/build-sqlite/sqlite3.o"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$DEPS/build-sqlite/sqlite3.o"
  cp "$DEPS/build-sqlite/sqlite3.h" "$PREFIX/include/"
  touch "$PREFIX/.done-sqlite"
fi
echo "Web libraries are in $PREFIX"
if [ "${1:-}" = "deps" ]; then exit 0; fi

echo "The game's own web build is not finished yet: see the web build notes in tools/setup/README.md"
exit 1
