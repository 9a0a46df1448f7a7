#!/usr/bin/env bash
# End to end, under a window manager (openbox) that has fallen far behind its queue: the boxes the
# program shows still reach the screen, take the keyboard and answer Escape or Return.
#
# The way there is the one a random sweep of the program found: a long text of letters the keyboard
# map lacks, typed into a cell. xdotool binds each such letter to a spare key and back, hundreds of
# changes of the keyboard map; openbox grabs its keys again for each and stays behind its queue for
# half a minute and more, and any window mapped meanwhile waits for it. Then a refused lower limit beside a
# fixed share asks for the box "Alt/Üst sınır girişi için önce sabit girişi siliniz!", committed by
# Enter (answered Escape) and by Tab (answered Return).
#
# Whether the window manager has come to a request yet is told by a request of our own sent to it
# before the box is asked for (four desktops made five), which takes no window and no focus: the
# first box must be on the screen while that is still unanswered. Every window the program reports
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

# `box_after ROAD ANSWER KEY`: the cursor on MISIR's lower limit (where the long text went first), 5
# typed, the edit ended with KEY; every window the program reports shown since must be mapped, the box
# must have the keyboard, ANSWER (Escape or Return) closes it, the keyboard comes back to the main
# window, and the program settles. The first box must be on the screen while openbox has still not
# answered the request sent before it.
box_after() {
  local road=$1 answer=$2 key=$3 from box title id
  from=$(log_lines)
  xdotool key 5 "$key"
  wait_for -t 120 said "$from" '^state: shown window "Uyarı\.\.\."$' || fail "$road: the program did not show the box"
  box=$(wait_for -t 120 window '^Uyarı\.\.\.$') || { shot "fail-$road"; fail "$road: the box never reached the screen"; }
  if [ "$road" = enter ] && [ "$(desktops)" != 4 ]; then
    shot "fail-$road"
    fail "$road: the box waited for the window manager (which has since answered)"
  fi
  while read -r title; do
    id=$(xdotool search --name "^${title//./\\.}\$" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && [ "$(map_state "$id")" = IsViewable ] || fail "$road: the window \"$title\" is reported shown but not mapped"
  done < <(tail -n "+$((from + 1))" "$(state_log)" | sed -n 's/^state: shown window "\(.*\)"$/\1/p')
  wait_for -t 120 focus "$box" || { shot "fail-$road"; fail "$road: the box did not take the keyboard"; }
  shot "box-$road"
  xdotool key "$answer"
  wait_for gone '^Uyarı\.\.\.$' || fail "$road: $answer did not close the box"
  wait_for focus "$main" || fail "$road: the keyboard did not come back to the main window after the box"
  settled "$main" || fail "$road: the program did not settle after the box"
}

# The cursor on MISIR's lower limit; the long text typed there (the cell refuses its letters); then
# the request to openbox, answered only once it has come through the keyboard map's changes. It must
# still be unanswered when the box is asked for, or openbox was not kept behind at all.
settled_after "$main" xdotool key ctrl+Home Right Right Right || fail "the cursor did not reach the lower limit"
xdotool type "$(printf 'ğüşıöçİ %.0s' $(seq 60))"
xdotool set_num_desktops 5
settled "$main" || fail "the program did not settle after the long text"
[ "$(desktops)" = 4 ] || fail "openbox was not kept behind by the long text: nothing to show"
box_after enter Escape Return
settled_after "$main" xdotool key ctrl+Home Right Right Right || fail "tab: the cursor did not reach the lower limit"
box_after tab Return Tab

# The keys reach the editor after the boxes: the cursor moves on MISIR's row.
settled_after "$main" xdotool key ctrl+Home Right Right Right || fail "the editor did not take keys after the boxes"
shot after-the-boxes
echo "boxes behind a busy window manager: each reached the screen with the keyboard and took its key; screenshots in $out"
