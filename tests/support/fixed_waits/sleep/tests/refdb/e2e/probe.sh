#!/usr/bin/env bash
xdotool key alt+a
sleep 1
xdotool key e
