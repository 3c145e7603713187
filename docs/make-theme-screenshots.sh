#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshots of the diary under a light and a dark desktop theme
# (Qt's Fusion style, and the Adwaita-Dark style of Debian's adwaita-qt6):
# docs/theme-light.png and docs/theme-dark.png, a page of 14 July 2024 at 10:12
# with notes and slots filled, the current slot marked and a text selected.
# Usage: docs/make-theme-screenshots.sh [PROGRAM]   (default: build/window/quotidor)
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tests/e2e/harness.sh"
program="${1:-$root/build/window/quotidor}"
e2e_init "$program"
[ -f /usr/lib/x86_64-linux-gnu/qt6/plugins/styles/adwaita.so ] ||
    ls /usr/lib/*/qt6/plugins/styles/adwaita.so >/dev/null 2>&1 ||
    e2e_fail "the dark theme needs Debian's adwaita-qt6"

shoot()
{
    local style="$1" out="$2"
    printf 'Anniversaire de L\xe9a\r\nAcheter des fleurs\r\n\r\nAppeler le garage\r\n' >"$WORK/2024196.tx1"
    printf -- "$(slot_file_format 5 'R\xe9union d'"'"'\xe9quipe' 8 'Dentiste' 12 'D\xe9jeuner avec Paul' \
        17 'Rendre le rapport' 23 'Piscine')" >"$WORK/2024196.tx2"
    E2E_TIME='@2024-07-14 10:12:00' e2e_start "$PROGRAM" -style "$style"
    e2e_click $(memo_point)
    e2e_key ctrl+End
    read -r x y <<<"$(e2e_frame_position "$MAIN_WID")"
    read -r width height <<<"$(xwininfo -id "$MAIN_WID" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w + 2, h + 26 }')"
    import -window root -crop "${width}x${height}+${x}+${y}" +repage "$root/docs/$out"
    e2e_close
    echo "docs/$out: ${width}x${height} ($style)"
}

shoot Fusion theme-light.png
shoot Adwaita-Dark theme-dark.png
