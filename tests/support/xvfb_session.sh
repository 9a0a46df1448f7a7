# Sourced by every script that drives real windows. `xvfb_session [DIR]` gives the script a fresh home
# (HOME and the XDG folders, QT_QPA_PLATFORM unset, a UTF-8 locale) and an Xvfb of its own on a free
# display (DISPLAY exported; Xvfb's output in DIR/xvfb.log, the home by default), and ends every
# process in `pids` (latest first, so the display goes last) and removes the home when the script
# exits. Answers 1 when no display could be reached.
xvfb_session() {
  home=$(mktemp -d)
  pids=()
  trap xvfb_session_end EXIT
  local dir=${1:-$home}
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home/run
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
  # Turkish window names reach xdotool intact only in a UTF-8 locale (the test command may run in C).
  export LC_ALL=C.UTF-8
  # The programs say what they do, for `settled` and `wait_for said`.
  export VEXO_STATE_REPORT=1

  # A free number far above the ones people start by hand (low numbers, :0 first, come and go with
  # other sessions' servers, and a client may reach one of those through the abstract socket); the
  # server's own lock decides whether it is free (it must name our server: `display_answers`), and a
  # client must reach it before it counts.
  local n display=
  for n in $(shuf -i 300-899 -n 20); do
    [ -e "/tmp/.X$n-lock" ] && continue
    # -noreset: by default the server starts afresh whenever its last client leaves, and a client
    # that comes meanwhile (the program, after the check below or between two xdotool calls) cannot
    # connect: Qt then aborts. Windows' names and the like would go too.
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset 2>"$dir/xvfb.log" &
    pids+=($!)
    wait_for -t 5 until display_answers "$n" || true
    [ -n "$display" ] && break
  done
  [ -n "$display" ] || return 1
  export DISPLAY=:$display
}

# `window_manager`: starts openbox on the session's display (ended with the session) and waits until
# it has taken the screen, so that the windows are mapped, stacked and focused by a window manager as
# on a desktop. Its output goes to OUT/openbox.log.
window_manager() {
  command -v openbox >/dev/null || fail "openbox is missing (tools/deps.sh installs it)"
  openbox --sm-disable >"${out:-$home}/openbox.log" 2>&1 &
  pids+=($!)
  wait_for until wm_has_screen || fail "the window manager did not take the screen"
}

wm_has_screen() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Whether the server just started on display $1 holds the number and answers (then `display` is
# set), or gave up (the number was taken meanwhile). A client reaching the number is not enough:
# another session may have started its server on the same number a moment before ours, which then
# loses the lock and ends a little later; sharing that server, one session's keys reach the other's
# windows, and its end takes the display from under the other's programs. The lock file names the
# process of the server that holds the number.
display_answers() {
  kill -0 "${pids[-1]}" 2>/dev/null || return 0
  local holder
  holder=$(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock") || return 1
  [ -n "$holder" ] || return 1
  [ "$holder" = "${pids[-1]}" ] || return 0
  DISPLAY=:$1 xdotool getmouselocation >/dev/null 2>&1 || return 1
  display=$1
}

xvfb_session_end() {
  local status=$?
  # The programs first, the display last, so no program sees its display go.
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$home"
  # In the sanitizer build a program that was ended by the script could have reported a fault that
  # no check of the script saw: any report in a program's log fails the run.
  local log
  for log in "${out:-/nonexistent}"/*.log; do
    [ -f "$log" ] || continue
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error: ' "$log"; then
      echo "FAIL: a sanitizer reported a fault in $log" >&2
      sed 's/^/program: /' "$log" >&2
      status=1
    fi
  done
  exit "$status"
}

# The one way the scripts wait: `wait_for [-t SECONDS] [-s STEP] KIND ARGS...` looks every tenth of a
# second (or every STEP) until the condition holds (answer 0) or the deadline passes (answer 1; 20 s
# unless -t gives other whole seconds; the caller says what failed: `wait_for ... || fail "..."`). Never sleep a fixed time
# for something to happen; a pause that stays is one a real user makes, and says so.
#   window PATTERN      a visible window whose name matches; prints its id
#   gone PATTERN        no visible window's name matches
#   file PATH           the file exists and is not empty
#   text FILE REGEX     a line of the file matches
#   title WINDOW TEXT   the window's name is TEXT
#   focus WINDOW        the window has the keyboard
#   ended PID           the process has ended
#   said LINES REGEX    a line of the program's log after its first LINES lines matches (LINES from
#                       `log_lines`, taken before the keys or clicks): what the program says it did
#   changed WINDOW BEFORE  the window's picture differs from BEFORE (taken with `window_picture`
#                       before the keys or clicks): for a drawing that is itself the point
#   until COMMAND...    the command succeeds
# A window search can end early without a window (xdotool gives up on an X error, say a window closed
# while it was looked at): it is simply tried again.
wait_for() {
  local seconds=20 step=0.1
  while [ "$1" = -t ] || [ "$1" = -s ]; do
    if [ "$1" = -t ]; then seconds=$2; else step=$2; fi
    shift 2
  done
  local kind=$1 deadline id
  shift
  deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
  while :; do
    case $kind in
      window)
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
        [ -n "$id" ] && echo "$id" && return 0 ;;
      gone) xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0 ;;
      file) [ -s "$1" ] && return 0 ;;
      text) [ -f "$1" ] && grep -qE -- "$2" "$1" && return 0 ;;
      title) [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ] && return 0 ;;
      focus) [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0 ;;
      ended) kill -0 "$1" 2>/dev/null || return 0 ;;
      said) tail -n "+$(($1 + 1))" "$(state_log)" 2>/dev/null | grep -qE -- "$2" && return 0 ;;
      changed) [ "$(window_picture "$1")" != "$2" ] && return 0 ;;
      until) "$@" && return 0 ;;
      *) fail "wait_for knows no '$kind'" ;;
    esac
    [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
    sleep "$step"
  done
}

# A digest of what the window shows now (only that window: a clock or a caret elsewhere changes
# nothing), for `wait_for changed`. A look that fails gives the digest of no bytes.
window_picture() { { import -window "$1" rgb:- 2>/dev/null || true; } | md5sum | cut -d' ' -f1; }

# The programs started in the session say what they do on their error output (VEXO_STATE_REPORT,
# src/platform/widgets/state_report.h), which the scripts keep in OUT/program.log (or `state_log`).
state_log() { echo "${state_log:-$out/program.log}"; }
log_lines() { local n; n=$(wc -l <"$(state_log)" 2>/dev/null) || n=0; echo "$n"; }

# `settled WINDOW`: sends the mark key to the program through its window WINDOW and waits until the
# program says it took it and handled everything the input before it queued, its painting included
# (the keys and clicks before, which X hands over in order, have been taken); answers 1 when it did
# not say so in time.
settled() {
  local from
  from=$(log_lines)
  xdotool key --window "$1" XF86Launch1 2>/dev/null || return 1
  wait_for said "$from" '^state: settled$'
}

# `settled_after WINDOW COMMAND...`: runs the command (keys or clicks through xdotool), then `settled`.
settled_after() {
  local window=$1
  shift
  "$@" || return 1
  settled "$window"
}

# `saying WINDOW REGEX COMMAND...`: runs the command (keys or clicks through xdotool), waits until
# the program says a line that matches, as `^state: shown menu "&Rapor"$`, then `settled WINDOW`
# (what followed is painted too); answers 1 when either did not come.
saying() {
  local from window=$1 pattern=$2
  shift 2
  from=$(log_lines)
  "$@" || return 1
  wait_for said "$from" "$pattern" && settled "$window"
}

# How the program PID (a child of the script) ended, for the message of a check that finds it gone:
# "exit status N" or "signal NAME" (a core file, when the limit allows one, is named by the
# kernel's core_pattern).
how_it_ended() {
  local status=0
  wait "$1" 2>/dev/null || status=$?
  if [ "$status" -gt 128 ]; then echo "signal $(kill -l $((status - 128)))"; else echo "exit status $status"; fi
}

# The start of an end-to-end script: `fail` reports (with the program's log, OUT/program.log) and
# ends the script; `prepare_output OUT` checks the tools and empties OUT; `window_script OUT` does
# that and opens the session there.
fail() {
  echo "FAIL: $*" >&2
  [ -f "$out/program.log" ] && sed 's/^/program: /' "$out/program.log" >&2
  exit 1
}

prepare_output() {
  out=$1
  for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/deps.sh installs it)"
  done
  rm -rf "$out"
  mkdir -p "$out"
}

window_script() {
  prepare_output "$1"
  xvfb_session "$out" || { cat "$out/xvfb.log" >&2; fail "no Xvfb could be reached"; }
}
