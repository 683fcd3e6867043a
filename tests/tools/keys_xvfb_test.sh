#!/usr/bin/env bash
# Real key presses under a Russian keyboard layout: the reader on its own X
# server, keys sent with xdotool. Ctrl+F opens the search window, Alt+Left
# goes back through the history, Ctrl+Shift+N switches to the night skin and
# back, the sample controls window's menu keeps
# its marks and its item keys fire.
# Usage: keys_xvfb_test.sh READER [SHOTS_FOLDER]
set -uo pipefail
reader=$1
shots=${2:-}
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
for tool in xdotool setxkbmap import compare; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid= reader_pid=
cleanup() {
  [[ -n $reader_pid ]] && kill "$reader_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Xvfb picks a free display itself and writes its number to fd 3; without
# -noreset it would drop the layout whenever no client is connected.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
unset QT_IM_MODULE

# layout LAYOUTS: sets the keyboard layouts, the first one active.
layout() {
  for _ in $(seq 50); do
    setxkbmap -layout "$1" 2>/dev/null && setxkbmap -query | grep -q "^layout: *$1\$" && return 0
    sleep 0.1
  done
  echo "FAIL: layout $1 not set: $(setxkbmap -query)"
  exit 1
}
# The Russian layout alone: no Latin group for the toolkit to fall back on.
layout ru

"$reader" >"$work/reader.log" 2>&1 &
reader_pid=$!

# wait_window TITLE-REGEX [TENTHS]: the id of the first visible window with that title.
wait_window() {
  local id
  for _ in $(seq "${2:-100}"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
wait_gone() {
  for _ in $(seq "${2:-50}"); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
# shot NAME WxH+X+Y: that part of the screen once it has stopped changing.
shot() {
  import -window root -crop "$2" +repage "$work/$1.png" 2>/dev/null
  for _ in $(seq 25); do
    sleep 0.2
    import -window root -crop "$2" +repage "$work/next.png" 2>/dev/null
    cmp -s "$work/$1.png" "$work/next.png" && break
    mv "$work/next.png" "$work/$1.png"
  done
  [[ -n $shots ]] && cp "$work/$1.png" "$shots/"
  return 0
}
same() { [[ $(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1) == 0 ]]; }
# press WINDOW KEY...: real key presses into the window. Letters and digits
# go by X keycode (41 is the F key, 10 the 1 key): a keysym name would make
# xdotool remap the keyboard and lose the Russian layout.
press() {
  local id=$1; shift
  xdotool windowfocus --sync "$id" 2>/dev/null
  xdotool key --delay 60 "$@"
}
# close_with_esc WINDOW TITLE-REGEX: a window just shown may not take the
# first key yet, so Esc is pressed until it closes, a few times at most.
close_with_esc() {
  for _ in 1 2 3 4 5; do
    press "$1" Escape
    wait_gone "$2" 10 && return 0
  done
  return 1
}
away() { xdotool mousemove 1279 799; }  # no hover highlight in the pictures
geometry() {  # sets X Y WIDTH HEIGHT of the window
  eval "$(xdotool getwindowgeometry --shell "$1")"
}

main=$(wait_window '^Тобрина$' 600) || { echo "FAIL: no main window: $(cat "$work/reader.log")"; exit 1; }
geometry "$main"
mx=$X my=$Y mw=$WIDTH mh=$HEIGHT

# Ctrl+F (the physical F key, which makes a Cyrillic letter now) opens the
# search window, with Russian alone and with Russian active beside English.
for layouts in ru ru,us; do
  layout "$layouts"
  press "$main" ctrl+41
  if find=$(wait_window '^Поиск'); then
    close_with_esc "$find" '^Поиск' || fail "Esc does not close the search window"
  else
    fail "Ctrl+F under the layouts $layouts does not open the search window"
  fi
done
layout ru

# Alt+Left goes back through the history. The page below the toolbar is
# compared: the first entry, the next one, then back to the first.
page="${mw}x$((mh - 120))+$mx+$((my + 85))"
shot contents "$page"
xdotool mousemove --window "$main" 384 350 click 1  # an entry link of the contents page
away
shot first "$page"
if same contents first; then
  fail "the contents page's first link did not open an entry"
else
  press "$main" ctrl+Next
  shot second "$page"
  same first second && fail "Ctrl+PgDown did not open the next entry"
  press "$main" alt+Left
  shot back "$page"
  same first back || fail "Alt+Left under the Russian layout does not go back to the first entry"
  # Ctrl+Shift+N (the physical N key) turns the night skin on and off again.
  press "$main" ctrl+shift+57
  shot night "$page"
  same back night && fail "Ctrl+Shift+N did not switch to the night skin"
  press "$main" ctrl+shift+57
  shot day "$page"
  same back day || fail "Ctrl+Shift+N again did not bring the day skin back"
fi

# The sample controls window: its menu keeps the mark of its "check" item
# when another item is chosen, and its item keys run their actions.
xdotool mousemove --window "$main" $((mw - 98)) $((mh - 13)) click 1
away
if controls=$(wait_window '^Элементы окна'); then
  geometry "$controls"
  # The menu drops below its button; the rest of the window may show the
  # focus frame of whichever control holds the focus at the moment.
  menu="320x120+$((X + 230))+$((Y + 71))" status="$((WIDTH / 2))x20+$X+$((Y + HEIGHT - 25))"
  shot status_start "$status"
  open_menu() {
    xdotool mousemove --window "$controls" 300 56 click 1  # the "Меню" speed button
    sleep 0.3
  }
  open_menu
  shot menu_before "$menu"
  xdotool key --delay 60 Down Down Return  # the second item
  shot status_second "$status"
  same status_start status_second && fail "the menu's second item did not run its action"
  open_menu
  shot menu_after "$menu"
  same menu_before menu_after || fail "choosing an item changed the menu's marks"
  xdotool key Escape
  press "$controls" ctrl+10
  shot status_key "$status"
  same status_second status_key && fail "the menu item key Ctrl+1 did not run its action"
  close_with_esc "$controls" '^Элементы окна' || fail "Esc does not close the controls window"
else
  fail "the controls window did not open"
fi

setxkbmap -query | grep -q '^layout: *ru$' || fail "the layout changed during the test: $(setxkbmap -query)"
kill -0 "$reader_pid" 2>/dev/null || fail "the reader ended: $(cat "$work/reader.log")"
[[ $failures == 0 ]] && echo "keys under the Russian layout: all passed"
exit $((failures > 0))
