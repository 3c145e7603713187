#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's screenshot: the built program on a desktop (Xvfb and
# openbox) showing a page of 14 July 2024 at 10:12.
# Usage: docs/make-screenshot.sh [PROGRAM]   (default: build/window/quotidor)
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tests/e2e/harness.sh"
e2e_init "${1:-$root/build/window/quotidor}"

printf 'Anniversaire de L\xe9a\r\nAcheter des fleurs\r\n\r\nAppeler le garage\r\n' >"$WORK/2024196.tx1"
printf -- "$(slot_file_format 5 'R\xe9union d'"'"'\xe9quipe' 8 'Dentiste' 12 'D\xe9jeuner avec Paul' \
    17 'Rendre le rapport' 23 'Piscine')" >"$WORK/2024196.tx2"
E2E_TIME='@2024-07-14 10:12:00' e2e_start
e2e_click $(memo_point)
e2e_key ctrl+End
read -r x y <<<"$(e2e_frame_position "$MAIN_WID")"
read -r width height <<<"$(xwininfo -id "$MAIN_WID" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w + 2, h + 26 }')"
import -window root -crop "${width}x${height}+${x}+${y}" +repage "$root/docs/screenshot.png"
e2e_close
echo "docs/screenshot.png: ${width}x${height}"
