#!/usr/bin/env bash
# Fails on an include that climbs the layers. The order is the numbered list under "## Layers"
# in the top README (lowest first): a file may include its own layer and the ones below it.
# A file belongs to the longest listed folder its path starts with; unlisted paths (system and
# library headers) are not checked. Lines of that section written
#   - `blob` never includes `run/controller`
# keep two folders of one layer apart: no file under the first includes one under the second.
# Checks the tracked files of this tree, or of the tree given as the first argument.
set -euo pipefail
root=${1:-"$(dirname "$0")/../.."}
cd "$root"
section=$(awk '/^## /{on = ($0 == "## Layers")} on' README.md)
map=$(awk '/^[0-9]+\. /{
             n = $1 + 0; line = $0
             while (match(line, /`[^`]+`/)) { print substr(line, RSTART + 1, RLENGTH - 2), n; line = substr(line, RSTART + RLENGTH) }
           }' <<<"$section")
apart=$(awk '/^- `[^`]+` never includes `[^`]+`/{ split($0, q, "`"); print q[2], q[4] }' <<<"$section")
if [ -z "$map" ]; then
  echo "layers: no numbered list under \"## Layers\" in README.md"
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files '*.h' '*.cpp')
else
  files=$(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)
fi
[ -n "$files" ] || { echo "layers: no source files"; exit 1; }
xargs awk -v map="$map" -v apart="$apart" '
  function layer(path,   best, len, f) {
    best = 0; len = 0
    for (f in rank)
      if ((path == f || index(path, f "/") == 1) && length(f) > len) { best = rank[f]; len = length(f) }
    return best
  }
  function under(path, folder) { return path == folder || index(path, folder "/") == 1 }
  BEGIN {
    n = split(map, rows, "\n"); for (i = 1; i <= n; i++) { split(rows[i], kv, " "); rank[kv[1]] = kv[2] }
    rules = split(apart, pairs, "\n"); for (i = 1; i <= rules; i++) { split(pairs[i], kv, " "); from[i] = kv[1]; to[i] = kv[2] }
  }
  FNR == 1 { mine = layer(FILENAME) }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    theirs = layer(inc)
    if (mine && theirs > mine) { printf "%s:%d: includes %s (layer %d above its layer %d)\n", FILENAME, FNR, inc, theirs, mine; bad++ }
    for (i = 1; i <= rules; i++)
      if (under(FILENAME, from[i]) && under(inc, to[i])) { printf "%s:%d: includes %s (%s never includes %s)\n", FILENAME, FNR, inc, from[i], to[i]; bad++ }
  }
  END {
    if (bad) { printf "layers: %d include(s) break the layers written in README.md\n", bad; exit 1 }
    print "layers: no include climbs the layers"
  }' <<<"$files"
