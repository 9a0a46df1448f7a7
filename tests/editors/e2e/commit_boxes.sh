#!/usr/bin/env bash
# End to end, under a window manager (openbox): the real program opens a fixture problem, which shows
# the ingredient editor. MISIR is given a fixed share; then a lower limit is typed beside it and the
# edit is ended by each road a cell commit has: a click into the grid's empty part, a click on another
# cell, Tab, Enter, and a click on another program's window. Each time the box "Alt/Üst sınır girişi
# için önce sabit girişi siliniz!" must be mapped with the keyboard, take Escape or Enter, and the
# program must settle (take the next key). Checked at the end: the saved problem keeps the fixed
# share and no lower limit. Screenshots of each box go to the output folder to be looked at.
#
#   commit_boxes.sh PROGRAM MAKE_FIXTURE OUTPUT_FOLDER SOURCE_DIR
set -euo pipefail
program=$1
make_fixture=$2
out=$3

# shellcheck source=fixed_share_session.sh
source "$4/tests/editors/e2e/fixed_share_session.sh"
shot 1-fixed-share

# Places in the editor's grid, in the main window's own coordinates at the session's size: SOYA KUSPESI's
# price and the grid's empty part under its three rows.
other_cell=(469 148)
empty_part=(600 400)

box_name='^Uyarı\.\.\.$'

# `box_after ROAD ANSWER COMMAND...`: puts the cursor on MISIR's lower limit, types 5, ends the edit
# with the command, and waits for the box: mapped, with the keyboard; ANSWER (Escape or Return)
# closes it and the program settles.
box_after() {
  local road=$1 answer=$2 box
  shift 2
  xdotool windowactivate --sync "$main"
  wait_for focus "$main" || fail "$road: the main window did not take the keyboard back"
  settled_after "$main" xdotool key ctrl+Home Right Right Right || fail "$road: the cursor did not reach the lower limit"
  settled_after "$main" xdotool key 5 || fail "$road: the typed value was not taken"
  "$@"
  box=$(wait_for -t 30 window "$box_name") || { shot "fail-$road"; fail "$road: no box reached the screen"; }
  wait_for -t 30 focus "$box" || { shot "fail-$road"; fail "$road: the box did not take the keyboard"; }
  shot "box-$road"
  xdotool key "$answer"
  wait_for gone "$box_name" || fail "$road: $answer did not close the box"
  settled "$main" || fail "$road: the program did not settle after the box"
}

grid_click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

box_after empty-part Escape grid_click "${empty_part[@]}"
box_after other-cell Return grid_click "${other_cell[@]}"
box_after tab Escape xdotool key Tab
box_after enter Return xdotool key Return

# Another program's window: a click on it takes the focus from the edit field.
xmessage -title other -geometry +900+850 other >/dev/null 2>&1 &
pids+=($!)
other=$(wait_for window '^other$') || fail "the other program's window did not appear"
box_after other-window Escape xdotool mousemove --window "$other" 10 10 click 1

# After the boxes the keys still reach the editor: the cursor goes back to the lower limit, which
# takes nothing beside the fixed share, and the problem is saved on the way out.
xdotool windowactivate --sync "$main"
settled_after "$main" xdotool key ctrl+Home Right Right Right || fail "the editor did not take keys after the boxes"
shot 2-after-the-boxes
# "&Pencere" > "Ka&pat..." closes the editor (in it Ctrl+X cuts a cell); then leave, saving.
saying "$main" '^state: hidden subwindow "Yem Maddesi Verileri Girişi"$' xdotool key alt+p p || fail "Kapat did not close the editor"
leave_saving

/usr/bin/python3 - "$fixture" <<'PY' || fail "the saved problem does not hold the fixed share alone"
import sys, dbfread
rows = {}
for r in dbfread.DBF(sys.argv[1], encoding='cp1254', load=True):
    values = list(r.values())
    if str(values[0]).strip():
        rows[str(values[0]).strip()] = values
fixed, lower = rows['MISIR'][2], rows['MISIR'][3]
assert str(fixed).strip() == '10.000', fixed
assert str(lower).strip() == '', lower
PY
echo "commit boxes: each road's box reached the screen, took its key, and the program settled; screenshots in $out"
