#!/usr/bin/env bash
# Runs every fuzz target of build-sanitize/ (made by check-sanitized.sh) for SECONDS each, up to
# JOBS (default: nproc) at once, each from its seed corpus in tests/fuzz/corpus (new inputs go to a scratch copy, so the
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
build="${SANITIZE_BUILD:-build-sanitize}"
out="$build/fuzz"
shopt -s nullglob
fuzzers=("$build"/tests/fuzz/*_fuzzer)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in $build (run tools/setup/check-sanitized.sh)"
  exit 1
fi
jobs="${JOBS:-$(nproc)}"
names=()
for f in "${fuzzers[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  name=$(basename "$f" _fuzzer)
  names+=("$name")
  rm -rf "$out/$name"
  mkdir -p "$out/$name/corpus" "$out/$name/crashes"
  cp -r "tests/fuzz/corpus/$name/." "$out/$name/corpus/"
  exe=$(realpath "$f")
  (cd "$out/$name" && "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -max_len=65536 -artifact_prefix=crashes/ corpus > log.txt 2>&1) &
done
wait || true
# A finding leaves its input under crashes/; a target that stopped without one did not run through.
failed=0
for name in "${names[@]}"; do
  done_line=$(grep -Eo '#[0-9]+[[:space:]]+DONE.*' "$out/$name/log.txt" | tail -1 || true)
  if [ -n "$(ls "$out/$name/crashes")" ] || [ -z "$done_line" ]; then
    echo "fuzz: $name FOUND A FAULT: $(ls "$out/$name/crashes")"
    tail -40 "$out/$name/log.txt"
    failed=1
  else
    echo "fuzz: $name: $done_line"
  fi
done
exit $failed
