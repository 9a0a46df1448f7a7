#!/usr/bin/env bash
# End to end: the control-library demo under an Xvfb of its own, driven by xdotool. The first row
# holds OK buttons in the normal, hot, pressed, focused and disabled looks; each call of the
# dialog's PBTAMAM handler counts itself in the window title. Checked: a click calls once, Space and
# Enter on the focused button once each, a press dragged off and released calls nothing, a disabled
# button calls nothing. Screenshots go to the output folder to be looked at.
#
#   control_library.sh DEMO OUTPUT_FOLDER
set -euo pipefail
program=$1
out=$2

source "$(dirname "$0")/../../support/xvfb_session.sh"
window_script "$out"

"$program" classic >"$out/program.log" 2>&1 &
pids+=($!)
window=$(wait_for window '^Düğmeler$') || fail "the demo window did not appear"
wait_for -t 20 text "$out/program.log" '^buttons ' || fail "no button places printed"
read -r _ normal _ _ _ disabled < <(grep '^buttons ' "$out/program.log") || fail "no button places printed"
settled "$window" || fail "the demo window did not take its first input"
import -window root "$out/1-shown.png"

expect_title() {
  wait_for -t 20 title "$window" "$1" || fail "$2: the title is '$(xdotool getwindowname "$window")', expected '$1'"
}
# What must call nothing: once the program says it has taken the input and what followed it, the
# title must still hold the count.
expect_no_call() {
  settled "$window" || fail "$2: the demo did not take the input"
  [ "$(xdotool getwindowname "$window")" = "$1" ] || fail "$2: the title is '$(xdotool getwindowname "$window")', expected '$1'"
}

xdotool mousemove --window "$window" "${normal%,*}" "${normal#*,}" click 1
expect_title "Tamam 1" "a click"
xdotool key space
expect_title "Tamam 2" "Space on the focused button"
xdotool key Return
expect_title "Tamam 3" "Enter on the focused button"
import -window root "$out/2-clicked.png"

# Pressed (the button draws itself pressed), dragged off and released outside: no call.
before=$(window_picture "$window")
xdotool mousemove --window "$window" "${normal%,*}" "${normal#*,}" mousedown 1
wait_for changed "$window" "$before" || fail "the pressed button did not draw itself pressed"
xdotool mousemove --window "$window" 5 5
settled "$window" || fail "the demo did not take the drag"
import -window root "$out/3-dragged-off.png"
xdotool mouseup 1
expect_no_call "Tamam 3" "a press dragged off"

xdotool mousemove --window "$window" "${disabled%,*}" "${disabled#*,}" click 1
expect_no_call "Tamam 3" "a disabled button"
echo "control library: click, Space and Enter called once each; drag-off and disabled called nothing"
