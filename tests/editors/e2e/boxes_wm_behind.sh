#!/usr/bin/env bash
# End to end, under a window manager (openbox) that has fallen far behind its queue: the boxes the
# program shows, and its help, still reach the screen, take the keyboard and answer Escape or Return.
#
# The way there is the one a random sweep of the program found: a long text of letters the keyboard
# map lacks, typed into a cell. xdotool binds each such letter to a spare key and back, hundreds of
# changes of the keyboard map; openbox grabs its keys again for each and stays behind its queue for
# half a minute and more, and any window mapped meanwhile waits for it. Then the help (F3), and a
# refused lower limit beside a fixed share asks for the box "Alt/Üst sınır girişi için önce sabit
# girişi siliniz!", committed by Enter (answered Escape) and by Tab (answered Return).
#
# Whether the window manager has come to a request yet is told by a request of our own sent to it
# before the help is asked for (four desktops made five), which takes no window and no focus: the
# help and the first box must be on the screen while that is still unanswered. Every window the program reports
# shown must be mapped and have the keyboard, and the program must settle after each answer.
#
#   boxes_wm_behind.sh PROGRAM MAKE_FIXTURE OUTPUT_FOLDER SOURCE_DIR
set -euo pipefail
program=$1
make_fixture=$2
out=$3

# shellcheck source=fixed_share_session.sh
source "$4/tests/editors/e2e/fixed_share_session.sh"

desktops() { xprop -root _NET_NUMBER_OF_DESKTOPS | sed 's/.*= //'; }
[ "$(desktops)" = 4 ] || fail "openbox does not start with four desktops: $(desktops)"

# The map state of a window ("IsViewable" once it is on the screen).
map_state() { xwininfo -id "$1" | sed -n 's/^ *Map State: //p'; }

# `on_screen ROAD FROM NAME`: the window NAME (a pattern), reported shown since log line FROM, is
# on the screen with the keyboard, and so is every other window the program reported shown since.
# With AHEAD=yes it must be there while openbox has still not answered the request sent before it.
on_screen() {
  local road=$1 from=$2 name=$3 window title id
  wait_for -t 120 said "$from" "^state: shown window \"$name\"\$" || fail "$road: the program did not show the window"
  window=$(wait_for -t 120 window "^$name\$") || { shot "fail-$road"; fail "$road: the window never reached the screen"; }
  if [ "${AHEAD:-}" = yes ] && [ "$(desktops)" != 4 ]; then
    shot "fail-$road"
    fail "$road: the window waited for the window manager (which has since answered)"
  fi
  while read -r title; do
    id=$(xdotool search --name "^${title//./\\.}\$" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && [ "$(map_state "$id")" = IsViewable ] || fail "$road: the window \"$title\" is reported shown but not mapped"
  done < <(tail -n "+$((from + 1))" "$(state_log)" | sed -n 's/^state: shown window "\(.*\)"$/\1/p')
  wait_for -t 120 focus "$window" || { shot "fail-$road"; fail "$road: the window did not take the keyboard"; }
}

# `answered ROAD NAME ANSWER`: the key ANSWER closes the window NAME, the keyboard comes back to the
# main window, and the program settles.
answered() {
  local road=$1 name=$2 answer=$3
  xdotool key "$answer"
  wait_for gone "^$name\$" || fail "$road: $answer did not close the window"
  wait_for focus "$main" || fail "$road: the keyboard did not come back to the main window"
  settled "$main" || fail "$road: the program did not settle"
}

# `box_after ROAD ANSWER KEY`: the cursor on MISIR's lower limit (where the long text went first), 5
# typed, the edit ended with KEY; the box it asks for is on the screen (`on_screen`) and ANSWER
# (Escape or Return) closes it.
box_after() {
  local road=$1 answer=$2 key=$3 from
  from=$(log_lines)
  xdotool key 5 "$key"
  on_screen "$road" "$from" 'Uyarı\.\.\.'
  shot "box-$road"
  answered "$road" 'Uyarı\.\.\.' "$answer"
}

# The cursor on MISIR's lower limit; the long text typed there (the cell refuses its letters); then
# the request to openbox, answered only once it has come through the keyboard map's changes. It must
# still be unanswered when the box is asked for, or openbox was not kept behind at all.
settled_after "$main" xdotool key ctrl+Home Right Right Right || fail "the cursor did not reach the lower limit"
xdotool type "$(printf 'ğüşıöçİ %.0s' $(seq 60))"
xdotool set_num_desktops 5
settled "$main" || fail "the program did not settle after the long text"
[ "$(desktops)" = 4 ] || fail "openbox was not kept behind by the long text: nothing to show"

# The help (F3), a window that is no box and asks nothing, reaches the screen the same way and
# Escape closes it; then the first box. Both while openbox is still behind.
from=$(log_lines)
xdotool key F3
AHEAD=yes on_screen help "$from" 'VEXO_Zud 2\.6 Yardım'
shot help
answered help 'VEXO_Zud 2\.6 Yardım' Escape
AHEAD=yes box_after enter Escape Return
settled_after "$main" xdotool key ctrl+Home Right Right Right || fail "tab: the cursor did not reach the lower limit"
box_after tab Return Tab

# The keys reach the editor after the boxes: the cursor moves on MISIR's row.
settled_after "$main" xdotool key ctrl+Home Right Right Right || fail "the editor did not take keys after the boxes"
shot after-the-boxes
echo "boxes behind a busy window manager: each reached the screen with the keyboard and took its key; screenshots in $out"
