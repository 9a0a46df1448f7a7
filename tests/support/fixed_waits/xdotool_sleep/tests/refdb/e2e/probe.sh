#!/usr/bin/env bash
xdotool key alt+a sleep 0.3 key e
