#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# At a scale of 200 % on a screen of 1400 x 900 pixels, under a window manager
# whose title bar is known only once the window is mapped: the place a first
# start stores at 100 % (150, 150) opens with the whole frame on the screen,
# the bottom row and the arrows included.
export E2E_SCREEN=1400x900x24
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
export E2E_TIME='@2024-05-15 10:12:00'
export QT_SCALE_FACTOR=2

printf 'Quotidedor\r\n7112127\r\n0\r\n150\r\n150\r\n\r\n' >"$WORK/quotidor.ini"
e2e_start
# Until the window manager and the program have settled the place.
for _ in $(seq 30); do
    before="$(e2e_frame_position "$MAIN_WID")"
    sleep 0.2
    [ "$(e2e_frame_position "$MAIN_WID")" = "$before" ] && break
done
read -r left top <<<"$(e2e_frame_position "$MAIN_WID")"
read -r x y <<<"$(e2e_client_position "$MAIN_WID")"
read -r width height <<<"$(xwininfo -id "$MAIN_WID" | awk '/^  Width/ { w = $NF } /^  Height/ { h = $NF } END { print w, h }')"
read -r right bottom <<<"$(xprop -id "$MAIN_WID" _NET_FRAME_EXTENTS |
    sed -n 's/.*= [0-9]*, \([0-9]*\), [0-9]*, \([0-9]*\)$/\1 \2/p')"
e2e_log "frame at $left,$top; client $width x $height at $x,$y"
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] || e2e_fail "the frame starts off the screen at $left,$top"
[ $((x + width + ${right:-0})) -le 1400 ] || e2e_fail "the window passes the right edge"
[ $((y + height + ${bottom:-0})) -le 900 ] ||
    e2e_fail "the window passes the bottom edge: it ends at $((y + height + ${bottom:-0}))"
if [ -n "${E2E_SHOT:-}" ]; then
    import -window root "$E2E_SHOT"
fi
e2e_close
