#!/usr/bin/env bash
# End to end: the keyboard is never lost when a dialog closes. The real program under an Xvfb of its
# own (no window manager passes the focus on) opens the shell's fixture problem beside a small
# reference database, with the pointer parked outside every window, so that keys reach only the
# window that has the focus. "Yem Maddesi Ekle" opens with the focus on its group choice; it is closed
# with Escape and its question answered "Evet" (the ticked ingredients added), and once more through
# its letter search and Escape. "Besin Maddesi Ekleme Diyaloğu" is closed with Escape. After each, the
# keys typed next reach the editor that opened the dialog: two prices and a lower limit typed there
# are in the saved problem. Screenshots go to the output folder to be looked at.
#
#   dialog_focus.sh PROGRAM MAKE_FIXTURE MAKE_REFERENCE OUTPUT_FOLDER
set -euo pipefail
program=$1
make_fixture=$2
make_reference=$3
out=$4

# shellcheck source=../../shell/e2e/problem_session.sh
source "$(dirname "$0")/../../shell/e2e/problem_session.sh"

HOME=$home "$make_reference" "$home/Documents/VEXO_Rir26 Veriler" || fail "the reference tables could not be written"
open_problem
xdotool windowmove --sync "$main" 0 0
# The screen's far corner lies outside every window of the program.
xdotool mousemove --sync 1279 1023

# Waits until the window given has the keyboard; fails naming the moment otherwise.
focus_on() {
  wait_for -t 10 focus "$1" || { shot "lost-$2"; fail "no keyboard focus on the window after $2"; }
}
gone() { # waits until no visible window has the name given
  wait_for -t 10 gone "$1" || fail "the window '$1' did not close"
}
open_add_dialog() { # the editor grid's context menu (the Menu key), "...&Ekle"; sets `dialog`
  saying "$main" '^state: shown menu "&Yazım"$' xdotool key Menu || fail "the Menu key opened no context menu"
  xdotool key e
  dialog=$(window "$1") || true
  [ -n "$dialog" ] || fail "the dialog '$1' did not appear"
  focus_on "$dialog" "opening $1"
  settled "$dialog" || fail "the dialog '$1' did not settle"
}

# The user starts in the main window, as a click there would.
xdotool windowfocus --sync "$main"
focus_on "$main" "the start"

# 1. Escape with ticked ingredients, the question answered "Evet".
open_add_dialog '^Yem Maddesi Ekle$'
shot 1-ingredients-open
# The group choice has the focus: End takes the last group, MINERAL, and the list is refilled and
# takes the focus at once, before the next key; Tab reaches "H. Seç ", whose space ticks every row.
# The keys go in one batch: the dialog takes them in their order however busy the machine is.
settled_after "$dialog" xdotool key End Tab space || fail "H. Seç ticked nothing"
shot 2-ingredients-ticked
xdotool key Escape
question=$(window '^Uyarı\.\.\.$' 10) || true
[ -n "$question" ] || fail "Escape with ticked rows asked nothing"
shot 3-ingredients-question
focus_on "$question" "the question"
xdotool key Return
gone '^Yem Maddesi Ekle$'
focus_on "$main" "Escape and Evet"
# Keys reach the editor's grid at once: SOYA KUSPESI's price.
settled_after "$main" xdotool key ctrl+Home Down Right 0 comma 7 7 Return || fail "the price typed after Escape did not show"
shot 4-after-escape

# 2. The letter search, then Escape twice (the search, the dialog).
open_add_dialog '^Yem Maddesi Ekle$'
# Down chooses every group and the list takes the focus; the letter opens the search and goes into
# it at once; Enter searches for it. One batch again.
settled_after "$dialog" xdotool key Down t Return || fail "the letter search showed nothing"
shot 5-ingredients-search
xdotool key Escape Escape
gone '^Yem Maddesi Ekle$'
focus_on "$main" "the letter search"
settled_after "$main" xdotool key ctrl+Home Down Down Right 0 comma 6 6 Return || fail "the price typed after the search did not show"
shot 6-after-search

# 3. The nutrient dialog closed with Escape. "&Pencere" > "Ka&pat..." closes the ingredient editor and
# Ctrl+B opens the nutrient editor, both from the keyboard.
saying "$main" '^state: hidden subwindow "Yem Maddesi Verileri Girişi"$' xdotool key alt+p p || fail "Kapat did not close the ingredient editor"
saying "$main" '^state: shown subwindow "Besin Maddesi Verileri Giriş"$' xdotool key ctrl+b || fail "Ctrl+B did not open the nutrient editor"
open_add_dialog '^Besin Maddesi Ekleme Diyaloğu$'
shot 7-nutrients-open
xdotool key Escape
gone '^Besin Maddesi Ekleme'
focus_on "$main" "the nutrient dialog"
# HP's lower limit.
settled_after "$main" xdotool key ctrl+Home Right Right Right 2 1 Return || fail "the limit typed after the nutrient dialog did not show"
shot 8-after-nutrients
saying "$main" '^state: hidden subwindow "Besin Maddesi Verileri Giriş"$' xdotool key alt+p p || fail "Kapat did not close the nutrient editor"

leave_saving
/usr/bin/python3 - "$fixture" <<'PY' || fail "the saved problem lacks what was typed after the dialogs"
import sys, dbfread
rows = list(dbfread.DBF(sys.argv[1], encoding='cp1254', load=True))
prices = {r['YMADI'].strip(): r['YMFIAT'].strip() for r in rows if r['YMADI'].strip()}
limits = {r['BMADI'].strip(): r['BMALTLIM'].strip() for r in rows if r['BMADI'].strip()}
assert prices.get('SOYA KUSPESI') == '0.770', prices
assert prices.get('BUGDAY KEPEGI') == '0.660', prices
assert 'MERMER TOZU' in prices and 'TUZ' in prices, prices
assert limits.get('HP') == '21.0000', limits
PY
echo "end to end: keys reached the editor after every dialog; screenshots in $out"
