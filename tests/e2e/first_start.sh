#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# First start in an empty folder: the settings file appears with its five
# default lines and the window opens with its frame at 150, 150, at its fixed
# size, which the window manager may not change; the close adds the position
# as lines 4 and 5 and an empty sixth line. Nothing else is written.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

E2E_TIME='@2024-05-15 10:12:00' e2e_start

e2e_expect_file quotidor.ini "$(ini_format Quotidedor 7112127 0 150 150)"
frame="$(e2e_frame_position "$MAIN_WID")"
[ "$frame" = "150 150" ] || e2e_fail "the window frame is at $frame, expected 150 150"
actions="$(xprop -id "$MAIN_WID" _NET_WM_ALLOWED_ACTIONS)"
[[ $actions == *_NET_WM_ACTION_MINIMIZE* ]] || e2e_fail "the window cannot be minimised: $actions"
[[ $actions != *RESIZE* && $actions != *MAXIMIZE* ]] || e2e_fail "the window can be resized: $actions"
# A double click on the title bar maximises a window that allows it.
read -r x y <<<"$(e2e_client_position "$MAIN_WID")"
xdotool mousemove $((x + 100)) $((y - 10)) click --repeat 2 --delay 80 1
sleep 0.5
size="$(xwininfo -id "$MAIN_WID" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
[ "$CLIENT_SIZE" = 445x372 ] || e2e_fail "the diary is $CLIENT_SIZE, expected 445x372"
expected="445x$((372 + MENU_BAR))"
[ "$size" = "$expected" ] || e2e_fail "the window is $size, expected $expected (372 below a $MENU_BAR px menu bar)"

e2e_close
e2e_expect_file quotidor.ini "$(ini_format Quotidedor 7112127 0 150 150 '')"
e2e_expect_folder quotidor.ini
