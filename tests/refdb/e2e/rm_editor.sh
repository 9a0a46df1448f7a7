#!/usr/bin/env bash
# End to end: the real program under an Xvfb of its own, with a fresh home whose data root holds a
# small reference database; xdotool chooses "Referans &Matris" > "&Matris Yazımı", types a name into
# the first row, leaves the editor through "&Dosya" > "&Çıkış..." and answers Yes to the save and the
# backup questions. Checked: the saved name in MATNRC6.DBF and its backup copy. Screenshots go to the
# output folder to be looked at.
#
#   rm_editor.sh PROGRAM MAKE_REFERENCE_FIXTURE OUTPUT_FOLDER SOURCE_DIR
set -euo pipefail
program=$1
make_fixture=$2
out=$3
source_dir=$4

# shellcheck source=reference_session.sh
source "$source_dir/tests/refdb/e2e/reference_session.sh"
start_program

xdotool windowfocus --sync "$main"
saying "$main" '^state: shown subwindow "Referans Matris Yazımı"$' xdotool key alt+m m || fail "Matris Yazımı did not open the editor"
shot 1-editor

# The grid has the focus on the first row's name: a typed letter starts the edit that replaces it.
xdotool windowfocus --sync "$main"
xdotool type "ARPA"
settled_after "$main" xdotool key Return || fail "the typed name did not show"
shot 2-typed

# "&Dosya" > "&Çıkış..." (the first item is highlighted when the menu opens; the second is the exit).
xdotool key alt+d Down Return
question=$(window '^Uyarı\.\.\.$' 10) || true
[ -n "$question" ] || fail "closing the editor did not ask to save"
shot 3-save-question
xdotool windowfocus --sync "$question"
xdotool key e  # "&Evet"
# The backup question bears the save question's name: it is the other window of that name.
next_question() {
  backup=$(xdotool search --onlyvisible --name '^Uyarı\.\.\.$' 2>/dev/null | grep -vx "$question" | head -n1) || true
  [ -n "$backup" ]
}
wait_for -t 10 until next_question || fail "the save was not followed by the backup question"
shot 4-backup-question
xdotool windowfocus --sync "$backup"
xdotool key e
wait_for gone '^Uyarı\.\.\.$' || fail "Evet did not close the backup question"
settled "$main" || fail "the screen did not settle after the backup question"
shot 5-closed

grep -aq "ARPA" "$root/MATNRC6.DBF" || fail "the typed name was not saved"
grep -aq "BUGDAY" "$root/MATNRC6.DBF" || fail "the other rows were lost"
# The backup runs after the answer; on a busy machine it may still be writing: poll for it.
backed_up() {
  cmp -s "$root/MATNRC6.DBF" "$root/VEXO_KData/RMD_Yed/MATNRC6.DBF" &&
    cmp -s "$root/VMKBMDESC.DBF" "$root/VEXO_KData/RMD_Yed/VMKBMDESC.DBF"
}
wait_for -t 10 until backed_up || true
cmp -s "$root/MATNRC6.DBF" "$root/VEXO_KData/RMD_Yed/MATNRC6.DBF" || fail "the backup is not the saved matrix"
cmp -s "$root/VMKBMDESC.DBF" "$root/VEXO_KData/RMD_Yed/VMKBMDESC.DBF" || fail "the definitions were not backed up"

leave_saving
echo "end to end: reference matrix edited, saved and backed up; screenshots in $out"
