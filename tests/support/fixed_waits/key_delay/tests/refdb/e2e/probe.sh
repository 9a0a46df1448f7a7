#!/usr/bin/env bash
saying "$main" '^state: hidden subwindow "Yem"$' xdotool key --delay 200 alt+p p || fail "Kapat did not close it"
