#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, starting from seeds made from the
# sample collection and the inputs kept under tests/fuzz/. Any crash, leak,
# timeout or sanitizer report fails the run. New inputs that widen coverage
# stay in the build's corpus folders for the next run.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
corpus=$build/corpus
stage=$build/collection  # the staged sample: content/ plus the drawn pictures
mapfile -t targets < "$build/fuzz/targets.txt"
[[ -n ${FUZZ_TARGETS:-} ]] && read -ra targets <<< "$FUZZ_TARGETS"  # a chosen few

seed() {  # seed TARGET FILE...
  local dir=$corpus/$1; shift
  mkdir -p "$dir"
  for f in "$@"; do [[ -f $f ]] && cp "$f" "$dir/seed-$(basename "$f")"; done
  return 0
}
shopt -s nullglob globstar
seed fuzz_pack "$build/interface.dat"
seed fuzz_ini "$here"/content/*.txt
seed fuzz_description "$here"/content/struct_*.txt
seed fuzz_jpeg "$stage"/pics/*.jpg "$stage"/pics/*.gif "$stage"/skin/*.bmp
seed fuzz_html "$here"/content/pages/*.html "$here"/content/content/*.html "$here"/content/work/*.html
seed fuzz_catalogue "$here/content/topic.xml"
seed fuzz_tree "$here"/content/lists/chapters.txt "$here"/content/lists/toc.txt "$here"/content/lists/topics.txt
seed fuzz_lists "$here"/content/lists/*.txt
seed fuzz_grid "$here"/content/lists/formulas.grid "$here"/content/lists/angles.txt
seed fuzz_caption "$stage"/pics/*.cap
seed fuzz_print "$here"/content/content/print_zetka_per2.html
seed fuzz_swf "$build"/films/*.swf
# Every action string of the sample's descriptions, one to a file.
mkdir -p "$corpus/fuzz_action"
grep -h '^action=' "$here"/content/*.txt | sed 's/^action=//' | tr -d '\r' | sort -u |
  while IFS= read -r action; do printf '%s' "$action" > "$corpus/fuzz_action/seed-$(printf '%s' "$action" | md5sum | cut -c1-12)"; done
# The full-text index as the pack tool writes it.
mkdir -p "$corpus/fuzz_ftindex"
"$build/tobrina-pack" extract "$build/interface.dat" "$build/extracted" > /dev/null
seed fuzz_ftindex "$build"/extracted/FULLTEXT.IDX
for target in "${targets[@]}"; do
  mkdir -p "$corpus/$target"
  [[ -d $here/tests/fuzz/$target ]] && cp "$here/tests/fuzz/$target"/* "$corpus/$target/" 2>/dev/null || true
done

export QT_QPA_PLATFORM=offscreen
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tobrina-no-session-bus  # no D-Bus launcher forked (see run-tests.sh)
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/scripts/lsan.supp}
log=${FUZZ_REPORT:-$build/fuzz-report.txt}  # two runs side by side keep two reports
: > "$log"
failed=()
for target in "${targets[@]}"; do
  echo "== $target for ${seconds}s" | tee -a "$log"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/$target-" -print_final_stats=1 "$corpus/$target" 2>&1 |
      tee "$build/$target.log" | grep -E '^(stat::|#[0-9]+[[:space:]]+DONE|==[0-9]+==ERROR|SUMMARY)' | tee -a "$log"; then
    echo "$target failed: see $build/$target.log" | tee -a "$log" >&2
    failed+=("$target")
  fi
done
echo "Figures: $log"
# Every target runs its time even when one finds something, so that a long
# run shows all its findings at once.
[[ ${#failed[@]} -eq 0 ]] || { echo "Findings in: ${failed[*]}" >&2; exit 1; }
