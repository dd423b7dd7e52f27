#!/usr/bin/env bash
# Fails on an include that climbs the layers. The order is the numbered list under "## Layers"
# in the top README (lowest first): a file may include its own layer and the ones below it.
# A file belongs to the longest listed folder its path starts with; unlisted paths (system and
# library headers) are not checked.
set -euo pipefail
cd "$(dirname "$0")/../.."
map=$(awk '/^## /{on = ($0 == "## Layers")} on && /^[0-9]+\. /{
             n = $1 + 0; line = $0
             while (match(line, /`[^`]+`/)) { print substr(line, RSTART + 1, RLENGTH - 2), n; line = substr(line, RSTART + RLENGTH) }
           }' README.md)
if [ -z "$map" ]; then
  echo "layers: no numbered list under \"## Layers\" in README.md"
  exit 1
fi
git ls-files '*.h' '*.cpp' | xargs awk -v map="$map" '
  function layer(path,   best, len, f) {
    best = 0; len = 0
    for (f in rank)
      if ((path == f || index(path, f "/") == 1) && length(f) > len) { best = rank[f]; len = length(f) }
    return best
  }
  BEGIN { n = split(map, rows, "\n"); for (i = 1; i <= n; i++) { split(rows[i], kv, " "); rank[kv[1]] = kv[2] } }
  FNR == 1 { mine = layer(FILENAME) }
  mine && /^[ \t]*#[ \t]*include[ \t]*"/ {
    inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    theirs = layer(inc)
    if (theirs > mine) { printf "%s:%d: includes %s (layer %d above its layer %d)\n", FILENAME, FNR, inc, theirs, mine; bad++ }
  }
  END {
    if (bad) { printf "layers: %d include(s) climb the layers written in README.md\n", bad; exit 1 }
    print "layers: no include climbs the layers"
  }'
