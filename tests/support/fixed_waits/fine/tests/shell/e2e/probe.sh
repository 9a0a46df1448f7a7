#!/usr/bin/env bash
# Never sleep a fixed time; keys that go to one window need no pacing (no --delay).
xdotool key alt+p p
wait_for -t 5 -s 0.02 until true
import -window root shot.png
