#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root, checks the desktop entry, the
# AppStream file and the icons with the desktop's own validators, and starts the unpacked
# program headless with the source and build trees hidden from it, so it can only run from what
# the package carries.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd -P)
source=$(cd "$2" && pwd -P)
app=org.wobbleway.Wobbleway
work=$(mktemp -d "${TMPDIR:-/tmp}/wobbleway-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in cpack dpkg-deb desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup/install-deps.sh installs it)"
done

cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB did not build a package"; }
deb=$(ls "$work"/pkg/wobbleway_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log"; fail "no wobbleway_*.deb in $work/pkg"; }

depends=$(dpkg-deb -f "$deb" Depends)
for need in fonts-dejavu-core libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0; do
  [[ "$depends" == *"$need"* ]] || fail "the package does not depend on $need (Depends: $depends)"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
for file in bin/wobbleway share/wobbleway/scenes/Gameplay.json share/wobbleway/GameConst.json \
            share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
            share/icons/hicolor/scalable/apps/$app.svg share/locale/fr/LC_MESSAGES/wobbleway.mo; do
  [ -f "$usr/$file" ] || fail "the package lacks /usr/$file"
done
for size in 16 24 32 48 64 128 256 512; do
  png="$usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
  [ -f "$png" ] || fail "the package lacks the ${size}px icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "the ${size}px icon is ${width}x${height}"
done

desktop-file-validate "$usr/share/applications/$app.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"

# Nothing of this machine's trees may be written into what is installed.
if baked=$(grep -rlF -e "$source" -e "$build" "$root"); then
  fail "installed files name the source or build tree: $baked"
fi

# Start the unpacked program from an empty folder, with a fresh home, as a new player would.
mkdir -p "$work/cwd" "$work/home"
run=(env -u XDG_DATA_HOME HOME="$work/home" "$usr/bin/wobbleway" --headless --autoplay --level 1)
# The build tree first: it may lie inside the source tree, which hides it in turn.
hide='mount -t tmpfs none "$1" && mount -t tmpfs none "$0" && cd "$2" && exec "${@:3}"'
if unshare --mount true 2>/dev/null; then
  out=$(unshare --mount bash -c "$hide" "$source" "$build" "$work/cwd" "${run[@]}" 2>"$work/run.log") ||
    { cat "$work/run.log"; fail "the installed program failed with the trees hidden"; }
else
  echo "note: cannot hide the source tree here (unshare needs root); running with it present"
  out=$(cd "$work/cwd" && "${run[@]}" 2>"$work/run.log") || { cat "$work/run.log"; fail "the installed program failed"; }
fi
line=$(printf '%s\n' "$out" | grep '"outcome"' | tail -n 1)
[[ "$line" == *'"level":1'* && "$line" == *'"Finished":true'* ]] ||
  { cat "$work/run.log"; fail "the installed program did not play level 1 to its end: '$out'"; }
if grep -q "Not found\|refused" "$work/run.log"; then
  cat "$work/run.log"; fail "the installed program missed some of its content"
fi
[ -f "$work/home/.local/share/wobbleway/wobbleway.db" ] || fail "no saves in ~/.local/share/wobbleway"
# The French catalogue is found from the installed place too.
if (cd "$work/cwd" && env HOME="$work/home" "$usr/bin/wobbleway" --headless --frames 5 --lang fr 2>&1) |
   grep -q "no catalogue"; then
  fail "the installed program does not find its French catalogue"
fi
echo "installed package ok: $(basename "$deb"), level 1 played from /usr/bin/wobbleway"
