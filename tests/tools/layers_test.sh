#!/usr/bin/env bash
# tools/check/layers.sh on a small made-up tree: clean, it passes; each planted include that
# climbs a layer or crosses a "never includes" line makes it fail and name the file and line.
set -uo pipefail
script="$1/tools/check/layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$tree"/low "$tree"/high/inner "$tree"/game/parts "$tree"/game/run/boss
cat >"$tree/README.md" <<'TEXT'
# A tree
## Layers
1. `low`
2. `high` `game`

- `game/parts` never includes `game/run/boss`
## After
- `low` never includes `high`
TEXT
printf '#pragma once\n' >"$tree/low/base.h"
printf '#include "low/base.h"\n#include <vector>\n' >"$tree/high/inner/top.h"
printf '#include "high/inner/top.h"\n#include "game/run/lap.h"\n' >"$tree/game/parts/part.cpp"
printf '#include "game/parts/part.h"\n' >"$tree/game/run/boss/boss.cpp"

expect() {  # expect <pass|fail> <what> [text the report must hold]
  out=$(bash "$script" "$tree" 2>&1)
  status=$?
  if [ "$1" = pass ] && [ $status -ne 0 ]; then fail "$2: failed on a clean tree: $out"; fi
  if [ "$1" = fail ] && [ $status -eq 0 ]; then fail "$2: passed: $out"; fi
  if [ -n "${3:-}" ] && ! grep -qF -- "$3" <<<"$out"; then fail "$2: report lacks '$3': $out"; fi
}

expect pass "clean tree" "no include climbs"
printf '#include "high/inner/top.h"\n' >>"$tree/low/base.h"
expect fail "a lower layer includes a higher one" "low/base.h:2: includes high/inner/top.h (layer 2 above its layer 1)"
printf '#pragma once\n' >"$tree/low/base.h"
printf '#include "game/run/boss/Boss.h"\n' >>"$tree/game/parts/part.cpp"
expect fail "a folder includes one it keeps apart from" "game/parts/part.cpp:3: includes game/run/boss/Boss.h (game/parts never includes game/run/boss)"
printf '#include "high/inner/top.h"\n' >"$tree/game/parts/part.cpp"
expect pass "the rule outside the Layers section is not read"

if [ $failures -ne 0 ]; then exit 1; fi
echo "layers check: all cases behaved"
