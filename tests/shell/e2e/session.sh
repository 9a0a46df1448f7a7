# Sourced by the end-to-end run and the start-up benchmark: a fresh home with the start-up options
# off, an Xvfb of its own on a free display (tests/support/xvfb_session.sh), and the clean-up of
# both at exit. Processes added to `pids` are ended at exit too.

# shellcheck source=../../support/xvfb_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../support/xvfb_session.sh"
if ! xvfb_session; then
  echo "FAIL: no Xvfb could be reached" >&2
  cat "$home/xvfb.log" >&2
  exit 1
fi
mkdir -p "$XDG_CONFIG_HOME/VEXO_Zud"
printf '[HKEY_LOCAL_MACHINE\\Software\\Tarvex_Int\\VK6Setings]\n"VKlstrt"="0"\n"VKlogo"="0"\n"VKldlg"="0"\n"VKrmdo"="0"\n' \
  >"$XDG_CONFIG_HOME/VEXO_Zud/registry.ini"

# Starts a program in the background (its output into the file named first) and waits until a
# visible window whose name matches appears; prints the window and sets `started` to the process id.
# A program that ends first (said with how it ended), or no window in 30 s, fails. (A start that
# could not reach the display was once tried again: the display had started afresh between two
# clients, which the session's server no longer does.)
start_and_wait() {
  local log=$1 name=$2 win
  shift 2
  "$@" >/dev/null 2>"$log" &
  started=$!
  pids+=($started)
  win=
  # Every 20 ms: the start-up benchmark times this wait.
  wait_for -t 30 -s 0.02 until shown_or_ended "$name" || true
  [ -n "$win" ] && echo "$win" && return 0
  kill -0 "$started" 2>/dev/null || echo "the program ended: $(how_it_ended "$started")" >&2
  return 1
}

# Whether a visible window of the name has come (into `win`) or the program `started` has ended.
shown_or_ended() {
  win=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
  [ -n "$win" ] || ! kill -0 "$started" 2>/dev/null
}

# Waits for a window whose name matches (in SECONDS, 20 by default), and prints its id (nothing when
# none came in time).
window() { wait_for -t "${2:-20}" window "$1" || true; }

# After the exit question: the offer to save (into `save`), or the program's end.
save_question_or_end() {
  save=$(xdotool search --onlyvisible --name '^Uyarı\.\.\.$' 2>/dev/null | head -n1) || true
  [ -n "$save" ] || ! kill -0 "$main_pid" 2>/dev/null
}

# Ctrl+X in the main window (`main`, process `main_pid`): Yes to the exit question and to the offer to
# save when it comes, then the program's end. `leave_saving SHOT` takes a screenshot of the question
# through the script's `shot` when SHOT is given.
leave_saving() {
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+x
  local box save
  box=$(window '^Çıkış\.\.\.$' 10) || true
  [ -n "$box" ] || fail "Ctrl+X did not ask to exit"
  [ -z "${1:-}" ] || shot "$1"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  save=
  wait_for -t 10 until save_question_or_end || true
  if [ -n "$save" ]; then
    xdotool windowfocus --sync "$save"
    xdotool key Return
  fi
  wait_for -t 10 ended "$main_pid" || fail "the program did not end after the exit question"
  local how
  how=$(how_it_ended "$main_pid")
  [ "$how" = "exit status 0" ] || fail "the program ended with an error ($how)"
}
