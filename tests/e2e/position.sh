#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under a window manager: the window dragged by its title bar, closed and
# started again opens where it was left, and again after a second start.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
export E2E_TIME='@2024-05-15 10:12:00'

e2e_start
read -r x y <<<"$(e2e_client_position "$MAIN_WID")"
# Drag by the title bar, 150 px right and 100 px down, in steps as a hand does.
xdotool mousemove $((x + 200)) $((y - 10)) mousedown 1
for _ in 1 2 3 4 5; do
    xdotool mousemove_relative -- 30 20
    sleep 0.05
done
xdotool mouseup 1
# A loaded machine lets the window manager catch up with the drag late: wait
# until the window stands still, and take the place where it ended.
moved_client="$(e2e_client_position "$MAIN_WID")"
for _ in $(seq 30); do
    sleep 0.2
    now="$(e2e_client_position "$MAIN_WID")"
    [ "$now" = "$moved_client" ] && break
    moved_client="$now"
done
[ "$moved_client" != "$x $y" ] || e2e_fail "the drag did not move the window"
moved_frame="$(e2e_frame_position "$MAIN_WID")"
e2e_close
read -r left top <<<"$moved_frame"
e2e_expect_file quotidor.ini "$(ini_format Quotidedor 7112127 0 "$left" "$top" '')"

for start in second third; do
    e2e_start
    at="$(e2e_client_position "$MAIN_WID")"
    [ "$at" = "$moved_client" ] || e2e_fail "the $start start opens the window at $at, expected $moved_client"
    e2e_close
    e2e_expect_file quotidor.ini "$(ini_format Quotidedor 7112127 0 "$left" "$top" '')"
done
