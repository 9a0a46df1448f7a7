#!/usr/bin/env bash
# Runs a window test on an Xvfb of its own with Qt's xcb platform (the other window tests run
# offscreen), for a test of what only a real X server does: mapping, the keyboard's focus.
#
#   on_display.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail
program=$1

# shellcheck source=../../../support/xvfb_session.sh
source "$(dirname "$0")/../../../support/xvfb_session.sh"
window_script "$2"
QT_QPA_PLATFORM=xcb "$program"
