#!/usr/bin/env bash
# Runs every command example of the README that starts with one of our
# programs, as an author would type it, so that no example goes stale.
#
#   readme_examples_test.sh README TOBRINA TOBRINA_PACK BUILD_FOLDER
#
# Examples are the lines of ``` blocks that start with tobrina, tobrina-pack
# or build/... of either (a leading "$ " is dropped). A line written as a
# synopsis ("[...]", "a | b", "...") is not run. The lines of one block run
# in order in a scratch folder of their own, their placeholders standing for:
#   COLLECTION  a copy of the sample collection as loose files, with its films
#   PACK        that copy freshly packed by the pack tool
#   FOLDER      a copy of the sample too, taken away first by a command that
#               writes a new folder (new, extract)
#   NAME        topic.xml; DIR a folder for screenshots; ADDRESS zetka*0*0
# The comment after " # " says what to expect: "exit N" an exit status other
# than 0, and each `fragment` in backquotes text the standard output holds.
# The reader runs offscreen in a private home; started without --check it
# quits once its first page is painted (TOBRINA_QUIT_AFTER_START).
set -uo pipefail
readme=$(realpath "$1")
shown=${readme##*/}  # the name failures cite
reader=$(realpath "$2")
tool=$(realpath "$3")
build=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen TOBRINA_QUIT_AFTER_START=1
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
failures=0
ran=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# One block's scratch folder, made when its first example runs.
block=""
prepare_block() {
  block=$(mktemp -d "$work/block.XXXX")
  cp -r "$build/collection" "$block/sample"
  cp -r "$build/films" "$block/sample/films"
  cp -r "$block/sample" "$block/folder"
  "$tool" build "$block/sample" "$block/sample.dat" >/dev/null 2>"$block/err" || fail "packing the sample: $(cat "$block/err")"
}

run_example() {  # run_example LINE_NUMBER TEXT
  local number=$1 text=$2 command comment=""
  command=${text%% # *}
  [[ $command != "$text" ]] && comment=${text#* # }
  command=${command%"${command##*[![:space:]]}"}
  [[ -z $block ]] && prepare_block

  local -a words=()
  # xargs splits as a shell would (quotes, backslashes) and expands nothing.
  mapfile -d '' words < <(printf '%s' "$command" | xargs printf '%s\0') || { fail "$shown:$number: cannot split: $command"; return; }
  case ${words[0]} in
    tobrina | build/tobrina) words[0]=$reader ;;
    tobrina-pack | build/tobrina-pack) words[0]=$tool ;;
  esac
  [[ ${words[1]:-} == new || ${words[1]:-} == extract ]] && [[ $command == *FOLDER* ]] && rm -rf "$block/folder"
  local i
  for i in "${!words[@]}"; do
    local w=${words[$i]}
    # Relative to the block's folder, where the example runs.
    w=${w//COLLECTION/sample}
    w=${w//FOLDER/folder}
    w=${w//PACK/sample.dat}
    w=${w//ADDRESS/zetka*0*0}
    w=${w//DIR/shots}
    [[ $w == NAME ]] && w=topic.xml
    words[$i]=$w
  done

  local want=0
  [[ $comment =~ exit\ ([0-9]+) ]] && want=${BASH_REMATCH[1]}
  (cd "$block" && timeout 300 "${words[@]}") >"$block/out" 2>"$block/err" </dev/null
  local got=$?
  ran=$((ran + 1))
  if [[ $got != "$want" ]]; then
    fail "$shown:$number: \`$command\` exited $got, wanted $want: $(tail -n 5 "$block/err")"
    return
  fi
  local rest=$comment fragment
  while [[ $rest =~ \`([^\`]*)\` ]]; do
    fragment=${BASH_REMATCH[1]}
    rest=${rest#*"\`$fragment\`"}
    grep -qF -- "$fragment" "$block/out" || fail "$shown:$number: \`$command\` printed no $fragment"
  done
}

number=0
in_block=0
while IFS= read -r line || [[ -n $line ]]; do
  number=$((number + 1))
  if [[ $line == '```'* ]]; then
    in_block=$((1 - in_block))
    block=""
    continue
  fi
  ((in_block)) || continue
  line=${line#'$ '}
  [[ $line =~ ^(build/)?tobrina(-pack)?([[:space:]]|$) ]] || continue
  before_comment=${line%% # *}
  [[ $before_comment == *'['* || $before_comment == *' | '* || $before_comment == *'...'* ]] && continue
  run_example "$number" "$line"
done <"$readme"

((ran >= 5)) || fail "only $ran examples found in the README"
echo "$ran examples run"
exit $((failures > 0))
