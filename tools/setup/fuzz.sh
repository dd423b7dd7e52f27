#!/usr/bin/env bash
# Runs every fuzz target of build-sanitize/ (made by check-sanitized.sh) for SECONDS each, all at
# once, each from its seed corpus in tests/fuzz/corpus (new inputs go to a scratch copy, so the
# tree keeps its small corpus). A crash is kept under build-sanitize/fuzz/<target>/ and fails the
# run: copy the file into tests/fuzz/regressions/<target>/ once fixed, and every test run
# replays it.
#   tools/setup/fuzz.sh            25 s each
#   tools/setup/fuzz.sh 3600       an hour each
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-25}"
if [ "$seconds" -le 0 ]; then exit 0; fi
source tools/setup/sanitizer-env.sh
out=build-sanitize/fuzz
shopt -s nullglob
fuzzers=(build-sanitize/tests/fuzz/*_fuzzer)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in build-sanitize (run tools/setup/check-sanitized.sh)"
  exit 1
fi
pids=()
for f in "${fuzzers[@]}"; do
  name=$(basename "$f" _fuzzer)
  rm -rf "$out/$name"
  mkdir -p "$out/$name/corpus" "$out/$name/crashes"
  cp -r "tests/fuzz/corpus/$name/." "$out/$name/corpus/"
  (cd "$out/$name" && "$OLDPWD/$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -max_len=65536 -artifact_prefix=crashes/ corpus > log.txt 2>&1) &
  pids+=("$!:$name")
done
failed=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}
  name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz: $name: $(grep -Eo '#[0-9]+[[:space:]]+DONE.*' "$out/$name/log.txt" | tail -1)"
  else
    echo "fuzz: $name FOUND A FAULT: $(ls "$out/$name/crashes")"
    tail -40 "$out/$name/log.txt"
    failed=1
  fi
done
exit $failed
