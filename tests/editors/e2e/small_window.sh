#!/usr/bin/env bash
# End to end at 800 x 600: the real program under an Xvfb of its own opens a fixture problem in a
# main window of that size, which shows the ingredient editor; the nutrient and ratio editors open
# from the navigation pane, then the main window grows. Checked: the main window keeps its size
# whatever editor opens (it grew by itself before). The editors' frames are no windows of their own
# to X: the screenshots of each editor in the output folder show that they fit.
#
#   small_window.sh PROGRAM MAKE_FIXTURE OUTPUT_FOLDER SOURCE_DIR
set -euo pipefail
program=$1
make_fixture=$2
out=$3

# shellcheck source=../../shell/e2e/problem_session.sh
source "$4/tests/shell/e2e/problem_session.sh"

# The outer size of a window, as "WIDTHxHEIGHT".
size_of() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
  echo "${WIDTH}x${HEIGHT}"
}

open_problem
xdotool windowmove --sync "$main" 0 0
xdotool windowsize --sync "$main" 800 600
settled "$main" || fail "the main window did not settle after its resize"
start=$(size_of "$main")
[ "$start" = 800x600 ] || fail "the main window is $start, not 800x600"
shot 1-ingredient-editor-800x600

# The navigation pane opens the other two editors.
saying "$main" '^state: shown subwindow "Besin Maddesi Verileri Giriş"$' xdotool mousemove --sync 84 178 click 1 || fail "the nutrient editor did not open"
shot 2-nutrient-editor-800x600
[ "$(size_of "$main")" = "$start" ] || fail "the nutrient editor changed the main window to $(size_of "$main")"
saying "$main" '^state: shown subwindow "Besin Maddesi Oran Verileri Girişi"$' xdotool mousemove --sync 84 313 click 1 || fail "the ratio editor did not open"
shot 3-ratio-editor-800x600
[ "$(size_of "$main")" = "$start" ] || fail "the ratio editor changed the main window to $(size_of "$main")"

# The main window grown, the open editor follows it (see the last screenshot).
settled_after "$main" xdotool windowsize --sync "$main" 1200 850 || fail "the main window did not grow"
shot 4-ratio-editor-grown
[ "$(size_of "$main")" = 1200x850 ] || fail "the main window did not take 1200x850"

# "&Pencere" > "Ka&pat..." closes the editor (its Ctrl+X is "Kes"); then leave.
xdotool windowfocus --sync "$main"
saying "$main" '^state: hidden subwindow "Besin Maddesi Oran Verileri Girişi"$' xdotool key alt+p p || fail "Kapat did not close the ratio editor"
leave_saving
echo "end to end at 800x600: three editors opened, the main window kept its size; screenshots in $out"
