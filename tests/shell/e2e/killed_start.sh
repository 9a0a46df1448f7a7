#!/usr/bin/env bash
# End to end: the real program under an Xvfb of its own, with the logon option on. A first start is
# killed at its first write (strace's fault injection), leaving its single-instance lock file; the
# next start shows the logon, not the word that another copy runs, and PLNV / KV47 logs on. Then the
# users table is spoilt with random bytes: the next start says which file it set aside, and PLNV
# still logs on. Last the registry file turns to zero bytes, its size intact: the next start sets it
# aside with a word, PLNV logs on, and the start after that says nothing. Screenshots go to the output
# folder to be looked at.
#
#   killed_start.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
program=$1
out=$2

# shellcheck source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
prepare_output "$out"
command -v strace >/dev/null || fail "strace is missing (tools/deps.sh installs it)"
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
printf '[HKEY_LOCAL_MACHINE\\Software\\Tarvex_Int\\VK6Setings]\n"VKlstrt"="0"\n"VKlogo"="0"\n"VKldlg"="1"\n' \
  >"$XDG_CONFIG_HOME/VEXO_Zud/registry.ini"

shot() { import -window root "$out/$1.png"; }

# Logs PLNV on in the logon dialog of the running program (`main_pid`), then sees the main window.
log_on() {
  local dialog
  dialog=$(window '^Giriş$' 30) || true
  [ -n "$dialog" ] || fail "no logon dialog came ($1)"
  shot "$1-logon"
  xdotool windowfocus --sync "$dialog"
  xdotool type PLNV
  xdotool key Tab
  xdotool type KV47
  xdotool key Return
  wait_for -t 10 gone '^Giriş$' || fail "PLNV was not let in ($1)"
  kill -0 "$main_pid" 2>/dev/null || fail "the program ended after the logon ($1; $(how_it_ended "$main_pid"))"
  main=$(window '^VEXO_Zud 2\.6' 5)
  [ -n "$main" ] || fail "no main window ($1)"
  settled "$main" || fail "the main window did not settle ($1)"
  [ -z "$(window '^Hata\.\.\.$' 1)" ] || fail "the logon showed an error ($1)"
  shot "$1-logged-on"
}

stop_program() {
  kill "$main_pid"
  wait "$main_pid" 2>/dev/null || true
}

# 1. The first start dies at its first write once its lock file is there (a runtime such as the
# sanitizers' may write before the program does); the lock file stays behind.
lock=$XDG_RUNTIME_DIR/vexo-VEXO_Rir26.lock
for n in $(seq 20); do
  strace -f -qq -o "$out/strace.log" -e trace=write -e "inject=write:signal=KILL:when=$n" "$program" \
    >"$out/killed.log" 2>&1 || true
  grep -q "killed by SIGKILL" "$out/strace.log" || fail "the first start was not killed at write $n"
  [ -e "$lock" ] && break
done
[ -e "$lock" ] || fail "the killed start left no lock file"
start_and_wait "$out/program.log" '^Giriş$' "$program" >/dev/null || fail "no logon dialog after the killed start"
main_pid=$started
log_on 1-after-kill
stop_program

# 2. A users table of random bytes is set aside with a word naming it; the start goes on to the logon.
folder=$(sed -n 's/^"VKpath"="\(.*\)"$/\1/p' "$XDG_CONFIG_HOME/VEXO_Zud/registry.ini")
[ -s "$folder/KULLANICIID.DBF" ] || fail "no users table in '$folder'"
head -c 300 /dev/urandom >"$folder/KULLANICIID.DBF"
start_and_wait "$out/program.log" '^Hata\.\.\.$' "$program" >"$out/box" || fail "the damaged users table was not told"
main_pid=$started
box=$(cat "$out/box")
settled "$box" || fail "the error box did not settle"
shot 2-set-aside
[ -f "$folder/KULLANICIID.DBF.okunamadi" ] || fail "the damaged table was not set aside"
xdotool windowfocus --sync "$box"
xdotool key Return
log_on 3-after-set-aside
stop_program

# 3. A registry file of zero bytes only (what a power cut may leave) is set aside, its bytes kept, with
# a word; the start goes on to the logon, and the next start has nothing to say.
registry=$XDG_CONFIG_HOME/VEXO_Zud/registry.ini
head -c "$(stat -c %s "$registry")" /dev/zero >"$registry"
cp "$registry" "$out/registry.damaged"
start_and_wait "$out/program.log" '^Hata\.\.\.$' "$program" >"$out/box" || fail "the damaged registry file was not told"
main_pid=$started
box=$(cat "$out/box")
settled "$box" || fail "the error box did not settle"
shot 4-registry-set-aside
cmp -s "$registry.okunamadi" "$out/registry.damaged" || fail "the damaged registry file was not kept aside"
xdotool windowfocus --sync "$box"
xdotool key Return
log_on 5-after-registry-set-aside
stop_program
start_and_wait "$out/program.log" '^(Giriş|Hata\.\.\.)$' "$program" >"$out/first" || fail "no logon after the registry was made anew"
main_pid=$started
# The window that came has taken everything before it: an error box would be there by now.
settled "$(cat "$out/first")" || fail "the first window after the new registry file did not settle"
[ -z "$(window '^Hata\.\.\.$' 1)" ] || fail "the start after the new registry file showed an error"
log_on 6-registry-anew
stop_program
[ -z "$(find "$home" -name '*vexo-tmp*')" ] || fail "temporaries were left: $(find "$home" -name '*vexo-tmp*')"
echo "end to end: a killed start, a damaged users table and a damaged registry file keep nobody out; screenshots in $out"
