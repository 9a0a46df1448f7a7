#!/usr/bin/env bash
# End to end: pasting into the report pad when nothing has been copied since the log-in. The real
# program under an Xvfb of its own, whose clipboard and primary selection nobody owns, opens an empty
# pad with Ctrl+T; xdotool pastes with Ctrl+V, with the context menu's "&Yapıştır" and with the middle
# button (the primary selection). The program must still run after each; then a typed letter makes
# Esc ask the pad's save question ("Hayır" closes the pad). The price list report in a pad takes
# Ctrl+V the same way, and Ctrl+X leaves. Screenshots go to the
# output folder to be looked at.
#
#   empty_clipboard.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
program=$1
out=$2

# shellcheck source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
prepare_output "$out"
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"

shot() { import -window root "$out/$1.png"; }
running() { kill -0 "$main_pid" 2>/dev/null || fail "the program ended at $1 ($(how_it_ended "$main_pid"))"; }
# A paste of nothing shows nothing: once the program says it has taken the input and what followed,
# it must still run.
still_running() {
  settled "$main" || { running "$1"; fail "the program did not settle after $1"; }
  running "$1"
}

started=
start_and_wait "$out/program.log" '^VEXO_Zud 2\.6' "$program" >"$out/main" || fail "the main window did not appear"
main=$(cat "$out/main")
main_pid=$started

xdotool windowfocus --sync "$main"
saying "$main" '^state: shown subwindow "Adsız[0-9]+"$' xdotool key ctrl+t || fail "Ctrl+T opened no pad"
running "Ctrl+T"
shot 1-empty-pad

# The pad fills the canvas: its middle is the main window's middle.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1

xdotool key ctrl+v
still_running "Ctrl+V"

saying "$main" '^state: shown menu "&Yazım"$' xdotool click 3 || fail "the right click opened no context menu"
shot 2-context-menu
saying "$main" '^state: hidden menu "&Yazım"$' xdotool key y || fail "Yapıştır did not close the context menu" # "&Yapıştır"
running "Yazım > Yapıştır in the context menu"

xdotool click 2
still_running "a middle-button paste"

settled_after "$main" xdotool key x || fail "the typed letter did not show"
shot 3-typed-after-pastes
xdotool key Escape
question=$(window '^Uyarı\.\.\.$' 10) || true
[ -n "$question" ] || fail "the pad did not ask to save its typed letter"
xdotool windowfocus --sync "$question"
xdotool key h # "&Hayır"
wait_for gone '^Uyarı\.\.\.$' || fail "Hayır did not close the question"
running "closing the pad"

# A report in the pad: "&Rapor" > "&Ham Madde Fiyat Listesi" writes the price list and shows it.
xdotool windowfocus --sync "$main"
saying "$main" '^state: shown subwindow "Yem_Maddesi_Fiyat_Listesi\.TXT"$' xdotool key alt+r h || fail "the price list report did not show"
running "the price list report"
# The pointer is still on the canvas's middle (a move there with --sync would wait for a motion that
# never comes): the click alone.
xdotool click 1
xdotool key ctrl+v
still_running "Ctrl+V in a report"
shot 4-report-after-paste
saying "$main" '^state: hidden subwindow "Yem_Maddesi_Fiyat_Listesi\.TXT"$' xdotool key Escape || fail "Escape did not close the report"
running "closing the report"

leave_saving 5-exit-question
echo "end to end: the pad took Ctrl+V, its menu's paste and a middle-button paste with nothing copied; screenshots in $out"
