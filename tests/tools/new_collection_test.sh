#!/usr/bin/env bash
# "tobrina-pack new" as a new author uses it: the collection it writes checks
# clean as loose files and packed, its first entry opens, and it never writes
# into a folder that holds anything.
set -uo pipefail
tool=$(realpath "$1")
reader=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$tool" new "$work/course" >"$work/out" 2>"$work/err" || fail "new: $(cat "$work/err")"
for f in struct_main.txt struct_find.txt topic.xml skin/tobrina.qss pages/e1.html pages/e2.html pics/figure.png; do
  [[ -f $work/course/$f ]] || fail "new wrote no $f"
done
"$reader" --check --run 'zetka*0*1' "$work/course" >"$work/check.json" 2>"$work/err" || fail "the new collection does not check clean: $(cat "$work/check.json")"
grep -q '"entry": "zetka\*0\*1"' "$work/check.json" || fail "its second entry does not open"

"$tool" build "$work/course" "$work/course.dat" >/dev/null 2>"$work/err" || fail "build: $(cat "$work/err")"
mkdir "$work/packed" && mv "$work/course.dat" "$work/packed/"
"$reader" --check "$work/packed/course.dat" >"$work/check.json" 2>"$work/err" || fail "the packed collection does not check clean"

# A catalogue broken by an edit is packed, with a word naming its line.
sed -i 's|</root>|</rot>|' "$work/course/topic.xml"
"$tool" build "$work/course" "$work/broken.dat" >/dev/null 2>"$work/err" || fail "build of a broken catalogue failed"
grep -q '^topic.xml:[0-9]*: warning: Каталог повреждён' "$work/err" || fail "a broken catalogue is packed without a word: $(cat "$work/err")"

# A folder that holds anything is left as it was.
mkdir "$work/taken" && printf 'mine' > "$work/taken/notes.txt"
"$tool" new "$work/taken" >/dev/null 2>&1 && fail "new wrote into a folder that is not empty"
[[ $(ls "$work/taken") == notes.txt && $(cat "$work/taken/notes.txt") == mine ]] || fail "the author's folder changed"

exit $((failures > 0))
