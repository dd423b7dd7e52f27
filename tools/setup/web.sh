#!/usr/bin/env bash
# Builds the game as a web page (WebAssembly + WebGL 2) from Debian's own packages, offline but
# for Debian's mirror: emscripten, then SDL2, SDL2_ttf (with FreeType), SDL2_mixer (WAV), Dear
# ImGui and SQLite from their Debian source packages, then the game's page.
#
#   bash tools/setup/web.sh            # everything still missing, then the page
#   bash tools/setup/web.sh deps       # only the libraries
#   bash tools/setup/web.sh serve      # the built page on http://127.0.0.1:8000/ (PORT=...)
#
# The libraries land outside the tree, in $WOB_WEB_DEPS (default ~/.cache/wobbleway-web), each
# built once and kept; the page goes to build-web/page/ (index.html, index.js, index.wasm and
# the packed content index.data), static files any web server can serve.
# WOB_WEB_CMAKE_ARGS adds options to the page's CMake configure (a compiler launcher, say).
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

if [ "${1:-}" = "serve" ]; then
  [ -f "$ROOT/build-web/page/index.html" ] || { echo "No page built yet: run bash tools/setup/web.sh" >&2; exit 1; }
  echo "Serving the game on http://127.0.0.1:${PORT:-8000}/ (Ctrl+C stops)"
  exec python3 -m http.server "${PORT:-8000}" --bind 127.0.0.1 --directory "$ROOT/build-web/page"
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# emscripten and the tools to build from source; the header-only libraries, the fonts (cut
# down by fonttools for the page) and the catalogue compiler, taken from the system as the
# desktop build does.
need=()
for p in emscripten dpkg-dev tcl cmake ninja-build python3 gettext fonts-dejavu-core fonttools \
  nlohmann-json3-dev libfmt-dev libcli11-dev libstb-dev; do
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
# back ends into one static library, the latter on OpenGL ES 3 (WebGL 2) like the game, and
# the headers laid out as Debian's libimgui-dev has them (imgui/, imgui/backends/).
if [ ! -f "$PREFIX/.done-imgui-es3" ]; then
  echo "Building imgui for the web"
  dir="$(source_dir imgui)"
  mkdir -p "$DEPS/build-imgui" "$PREFIX/include/imgui/backends" "$PREFIX/lib"
  objs=()
  for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
    o="$DEPS/build-imgui/$(basename "$f").o"
    em++ -O2 -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$dir" -I"$PREFIX/include/SDL2" -c "$dir/$f.cpp" -o "$o"
    objs+=("$o")
  done
  rm -f "$PREFIX/lib/libimgui.a"
  emar rcs "$PREFIX/lib/libimgui.a" "${objs[@]}"
  cp "$dir"/*.h "$PREFIX/include/imgui/"
  cp "$dir"/backends/imgui_impl_sdl.h "$dir"/backends/imgui_impl_opengl3*.h "$PREFIX/include/imgui/backends/"
  touch "$PREFIX/.done-imgui-es3"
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

# A small program on every library, run under node whenever one was built: the libraries link
# by full path and work. (node 18 and later fetch the .wasm by URL, which this emscripten's loader cannot; hence
# --no-experimental-fetch.)
if [ ! -f "$DEPS/probe/passed" ] || [ -n "$(find "$PREFIX/lib" -name '*.a' -newer "$DEPS/probe/passed")" ]; then
  mkdir -p "$DEPS/probe"
  cat >"$DEPS/probe/probe.cpp" <<'CPP'
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <imgui.h>
#include <sqlite3.h>
#include <cstdio>
int main() {
    sqlite3* db = nullptr;
    int rc = sqlite3_open(":memory:", &db);
    rc |= sqlite3_exec(db, "CREATE TABLE t(k TEXT PRIMARY KEY, v TEXT); INSERT INTO t VALUES('level','3');",
                       nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    rc |= sqlite3_prepare_v2(db, "SELECT v FROM t WHERE k='level'", -1, &st, nullptr);
    const bool row = sqlite3_step(st) == SQLITE_ROW;
    std::printf("sqlite %s %s\n", sqlite3_libversion(), rc == 0 && row ? (const char*)sqlite3_column_text(st, 0) : "FAILED");
    sqlite3_finalize(st);
    sqlite3_close(db);
    int w = 0, h = 0;
    TTF_Font* font = TTF_Init() == 0 ? TTF_OpenFont("/font.ttf", 24) : nullptr;
    if (font) TTF_SizeUTF8(font, "Wobbleway", &w, &h);
    std::printf("ttf %s\n", w > 0 && h > 0 ? "measures" : "FAILED");
    std::printf("mixer %d.%d\n", Mix_Linked_Version()->major, Mix_Linked_Version()->minor);
    ImGui::CreateContext();
    std::printf("imgui %s\n", ImGui::GetVersion());
    ImGui::DestroyContext();
    return 0;
}
CPP
  font="$(fc-match -f '%{file}' sans 2>/dev/null || true)"
  [ -f "$font" ] || font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  em++ -std=c++20 -fexceptions -I"$PREFIX/include/SDL2" -I"$PREFIX/include" -I"$PREFIX/include/imgui" \
    "$DEPS/probe/probe.cpp" "$PREFIX/lib/libimgui.a" "$PREFIX/lib/libSDL2_ttf.a" "$PREFIX/lib/libfreetype.a" \
    "$PREFIX/lib/libSDL2_mixer.a" "$PREFIX/lib/libsqlite3.a" "$PREFIX/lib/libSDL2.a" \
    --embed-file "$font@/font.ttf" -o "$DEPS/probe/probe.js"
  out="$(node --no-experimental-fetch "$DEPS/probe/probe.js")"
  echo "$out"
  if grep -q FAILED <<<"$out"; then
    echo "The web libraries built but do not work (above)" >&2
    exit 1
  fi
  touch "$DEPS/probe/passed"
fi
echo "Web libraries are in $PREFIX"
if [ "${1:-}" = "deps" ]; then exit 0; fi

# The page, from the same sources as the desktop game (cmake/Web.cmake says how it differs).
start=$(date +%s)
mkdir -p "$ROOT/build-web"
# shellcheck disable=SC2086 # the extra options are words on purpose
emcmake cmake -S "$ROOT" -B "$ROOT/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWOB_WERROR=ON \
  -DWOB_WEB_PREFIX="$PREFIX" ${WOB_WEB_CMAKE_ARGS:-} >"$ROOT/build-web/web-build.log" 2>&1 ||
  { tail -n 30 "$ROOT/build-web/web-build.log"; echo "The web page's configure failed (log: build-web/web-build.log)" >&2; exit 1; }
cmake --build "$ROOT/build-web" -j "$JOBS" >>"$ROOT/build-web/web-build.log" 2>&1 ||
  { grep -E "error|warning" "$ROOT/build-web/web-build.log" | head -n 30; echo "The web page did not build (log: build-web/web-build.log)" >&2; exit 1; }
page="$ROOT/build-web/page"
echo "The page is in $page ($(($(date +%s) - start)) s):"
for f in index.html index.js index.wasm index.data; do
  printf '  %-10s %8d bytes, %8d gzipped\n' "$f" "$(stat -c %s "$page/$f")" "$(gzip -9c "$page/$f" | wc -c)"
done
echo "Play it: bash tools/setup/web.sh serve, then open http://127.0.0.1:8000/ (?autoplay&level=1 lets the autopilot play)"
