#!/usr/bin/env bash
# End to end: the real program under an Xvfb of its own opens the shell's fixture problem beside a
# small reference database. From the ingredient editor's menu "Yem Maddesi Ekle" opens; xdotool
# chooses the group MINERAL, searches "t", ticks every row and adds them. From the nutrient editor's
# menu "Besin Maddesi Ekleme Diyaloğu" opens; CA and P are ticked with the space key and added. The
# program leaves saving, and the saved problem must hold the new ingredients and the reference
# contents of the new nutrients. Screenshots go to the output folder to be looked at.
#
#   add_dialogs.sh PROGRAM MAKE_FIXTURE MAKE_REFERENCE OUTPUT_FOLDER
set -euo pipefail
program=$1
make_fixture=$2
make_reference=$3
out=$4

# shellcheck source=../../shell/e2e/problem_session.sh
source "$(dirname "$0")/../../shell/e2e/problem_session.sh"

HOME=$home "$make_reference" "$home/Documents/VEXO_Rir26 Veriler" || fail "the reference tables could not be written"
open_problem

menu_command() { # the active editor's "Y&azım" menu (once it says it opened), then the item's mnemonic
  xdotool windowfocus --sync "$main"
  saying "$main" '^state: shown menu "Y&azım"$' xdotool key alt+a || fail "the Yazım menu did not open"
  xdotool key "$1"
}

# The ingredient editor opened with the problem: "Y&azım" > "Yem Maddesi &Ekle".
menu_command e
dialog=$(window '^Yem Maddesi Ekle$') || true
[ -n "$dialog" ] || fail "the add-ingredients dialog did not appear"
wait_for -t 10 focus "$dialog" || fail "the add-ingredients dialog did not take the keyboard"
settled "$dialog" || fail "the add-ingredients dialog did not settle"
shot 1-ingredients-prompt
# The group combo has the focus while the list is empty: Down chooses "HEPSİ" and gives the focus to
# the list; Shift+Tab back to the combo and End choose the last group, MINERAL.
settled_after "$dialog" xdotool key Down || fail "Down chose no group"
shot 2-ingredients-all
settled_after "$dialog" xdotool key shift+Tab End || fail "End chose no group"
# A typed letter opens the search and goes into it at once; Enter finds TUZ.
settled_after "$dialog" xdotool key t Return || fail "the search found nothing"
shot 3-ingredients-search
# Escape closes the search; Tab reaches "H. Seç ", whose space ticks every row and gives the focus
# back to the list; three Tabs reach "Ekle ".
settled_after "$dialog" xdotool key Escape Tab space || fail "H. Seç ticked nothing"
shot 4-ingredients-ticked
xdotool key Tab Tab Tab space
wait_for -t 20 gone '^Yem Maddesi Ekle$' || fail "Ekle did not close the add-ingredients dialog"
settled "$main" || fail "the editor did not settle after the ingredients came"
shot 5-ingredients-added

# "&Pencere" > "Ka&pat..." closes the ingredient editor; Ctrl+B opens the nutrient editor.
xdotool windowfocus --sync "$main"
saying "$main" '^state: hidden subwindow "Yem Maddesi Verileri Girişi"$' xdotool key alt+p p || fail "Kapat did not close the ingredient editor"
xdotool windowfocus --sync "$main"
saying "$main" '^state: shown subwindow "Besin Maddesi Verileri Giriş"$' xdotool key ctrl+b || fail "Ctrl+B did not open the nutrient editor"
menu_command e
dialog=$(window '^Besin Maddesi Ekleme Diyaloğu$') || true
[ -n "$dialog" ] || fail "the add-nutrients dialog did not appear"
wait_for -t 10 focus "$dialog" || fail "the add-nutrients dialog did not take the keyboard"
# The list starts on KM; CA and P are the fourth and fifth definitions.
settled_after "$dialog" xdotool key Down Down Down space Down space || fail "CA and P were not ticked"
shot 6-nutrients-ticked
xdotool key Tab Tab Tab space
wait_for -t 20 gone '^Besin Maddesi Ekleme' || fail "Ekle did not close the add-nutrients dialog"
settled "$main" || fail "the editor did not settle after the nutrients came"
shot 7-nutrients-added
xdotool windowfocus --sync "$main"
saying "$main" '^state: hidden subwindow "Besin Maddesi Verileri Giriş"$' xdotool key alt+p p || fail "Kapat did not close the nutrient editor"

leave_saving 8-exit-question
saved=$(tr -s ' ' <"$fixture")
for text in "MERMER TOZU 0.050" "TUZ 0.080" "TCA % " "TP % " \
            "0.0200, 0.2900, 0.1300, 24.0000, 38.0000, ," "0.2800, 0.6500, 1.1300, 18.0000, , ,"; do
  grep -aqF "$text" <<<"$saved" || fail "the saved problem lacks '$text'"
done
echo "end to end: both add dialogs added to the problem; screenshots in $out"
