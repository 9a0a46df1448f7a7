# Sourced by the end-to-end runs of the ingredient editor's boxes under a window manager. Expects what
# problem_session.sh expects; gives its session with openbox on the display (`window_manager`), the
# program on the fixture problem with its main window `main` at 0,0 and 1260 x 900 (the places in the
# grid the scripts click are measured at that size) and the keyboard, and MISIR given a fixed share.
# shellcheck source=../../shell/e2e/problem_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../shell/e2e/problem_session.sh"
window_manager

open_problem
xdotool windowmove --sync "$main" 0 0
xdotool windowsize --sync "$main" 1260 900
settled "$main" || fail "the main window did not settle after its resize"
xdotool windowactivate --sync "$main"
wait_for focus "$main" || fail "the main window did not take the keyboard"

# MISIR's fixed share: the editor starts on its name; two steps right, 10, Enter.
settled_after "$main" xdotool key Right Right 1 0 Return || fail "the fixed share was not taken"
