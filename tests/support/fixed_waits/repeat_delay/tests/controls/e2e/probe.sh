#!/usr/bin/env bash
xdotool key --repeat 3 --repeat-delay 50 Down
