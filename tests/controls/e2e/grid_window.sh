#!/usr/bin/env bash
# End to end: the grid harness under an Xvfb of its own (a free display), driven by xdotool: a click
# on a price cell, "12,5" typed and Enter, fourteen steps right (the grid scrolls sideways under its
# frozen name column), Home, and a typed key on an out-of-stock row. Checked: the stored edit as the
# owner normalised it, and that the out-of-stock row took nothing. Screenshots go to the output folder
# to be looked at.
#
#   grid_window.sh GRID_SHOW OUTPUT_FOLDER
set -euo pipefail
program=$1
out=$2

source "$(dirname "$0")/../../support/xvfb_session.sh"
window_script "$out"

stored=$out/stored.txt
"$program" 60 86 --stored "$stored" >"$out/program.log" 2>&1 &
pids+=($!)
grid=$(wait_for window '^Izgara$') || fail "the grid window did not appear"
settled "$grid" || fail "the grid did not take its first input"
import -window root "$out/1-shown.png"

# Cells from the geometry the harness prints: row n's middle is caption + (n - 0.5) rows down, and
# the first price column starts right of the frozen name column.
wait_for -t 20 text "$out/program.log" '^geometry ' || fail "no geometry printed"
read -r _ caption row frozen < <(grep '^geometry ' "$out/program.log") || fail "no geometry printed"
row_y() { echo $((caption + ($1 - 1) * row + row / 2)); }
price_x=$((frozen + 20))
# The grid takes the keys in the order they come, each after the one before: only the screenshots
# wait, for the grid to paint what the keys did.
xdotool mousemove --window "$grid" "$price_x" "$(row_y 1)" click 1
xdotool type "12,5"
xdotool key Return
wait_for -t 20 file "$stored" || fail "no edit was stored"
before=$(window_picture "$grid")
for _ in $(seq 14); do xdotool key Right; done
settled "$grid" || fail "the grid did not take fourteen steps right"
wait_for changed "$grid" "$before" || fail "fourteen steps right did not scroll the grid"
import -window root "$out/2-scrolled.png"
before=$(window_picture "$grid")
xdotool key Home
settled "$grid" || fail "the grid did not take Home"
wait_for changed "$grid" "$before" || fail "Home did not scroll the grid back"
import -window root "$out/3-home.png"

# Row 5 is out of stock: a typed key opens no edit there.
before=$(window_picture "$grid")
xdotool mousemove --window "$grid" "$price_x" "$(row_y 5)" click 1
settled "$grid" || fail "the grid did not take the click on row 5"
wait_for changed "$grid" "$before" || fail "the click on row 5 did not move the cursor"
xdotool type "7"
xdotool key Return
# Nothing may change now: once the grid says it has taken the keys and what followed them, the
# stored edits must be the first one alone.
settled "$grid" || fail "the grid did not take the keys on row 5"
import -window root "$out/4-out-of-stock.png"

expected="1 2 12.500"
[ "$(cat "$stored")" = "$expected" ] || fail "stored edits are '$(cat "$stored")', expected '$expected'"
echo "grid window: edit stored as '$expected', out-of-stock row untouched"
