#!/usr/bin/env bash
# The Xvfb session of the end-to-end scripts keeps a display of its own, which keeps its state.
# 1. It takes no display that another session's server holds. A stand-in for Xvfb makes the race of two sessions choosing one number at once: on its first call
# another session's server starts on the number the session chose, and the session's own server stays
# alive without the number for a while, as the server that loses the lock does before it ends.
# Checked: the session goes on to another number, held by its own server, and its programs run there.
# 2. The server does not start afresh when its last client leaves (a program that connects meanwhile
# cannot): a name given to the root window by one client is read by the next.
#
#   session_display.sh OUTPUT_FOLDER
set -euo pipefail
out=$1
rm -rf "$out"
mkdir -p "$out/bin"
real=$(command -v Xvfb) || { echo "FAIL: Xvfb is missing (tools/deps.sh installs it)" >&2; exit 1; }
cat >"$out/bin/Xvfb" <<EOF
#!/usr/bin/env bash
if mkdir "$out/first" 2>/dev/null; then
  "$real" "\$@" 2>/dev/null &
  echo "\$1 \$!" >"$out/other"
  wait
  exit 0
fi
exec "$real" "\$@"
EOF
chmod +x "$out/bin/Xvfb"
export PATH=$out/bin:$PATH

# shellcheck source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
xvfb_session "$out" || { cat "$out/xvfb.log" >&2; fail "no Xvfb could be reached"; }
own=${pids[-1]}
[ -s "$out/other" ] || fail "the stand-in for Xvfb was not called"
read -r other_display other_pid <"$out/other"
pids=("$other_pid" "${pids[@]}")

[ "$DISPLAY" != "$other_display" ] || fail "the session took $DISPLAY, which another session's server holds"
holder=$(tr -d ' \n' <"/tmp/.X${DISPLAY#:}-lock")
[ "$holder" = "$own" ] || fail "the lock of $DISPLAY names $holder, not the session's server $own"
xdotool getmouselocation >/dev/null || fail "the session's display $DISPLAY does not answer"

root=$(xdotool search --maxdepth 0 --name '' | head -n1)
[ -n "$root" ] || fail "no root window found on $DISPLAY"
xdotool set_window --name vexo-kept "$root"
for look in 1 2 3; do
  name=$(xdotool getwindowname "$root" 2>&1) || true
  [ "$name" = vexo-kept ] || fail "look $look after the last client left: the root window is named '$name' (the server started afresh)"
done
echo "session display: another session's server kept $other_display; the session took $DISPLAY, which kept its state"
