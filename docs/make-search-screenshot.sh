#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshot of the search window: the built program on a desktop
# (Xvfb and openbox) in a diary of a few pages, "dentiste" typed into the
# search window opened beside it with Ctrl+F.
# Usage: docs/make-search-screenshot.sh [PROGRAM]   (default: build/window/quotidor)
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tests/e2e/harness.sh"
e2e_init "${1:-$root/build/window/quotidor}"

page()
{
    local key="$1"
    shift
    printf -- "$(slot_file_format "$@")" >"$WORK/$key.tx2"
}
page 2024196 5 'R\xe9union d'"'"'\xe9quipe' 8 'Dentiste : d\xe9tartrage' 12 'D\xe9jeuner avec Paul'
page 2024120 4 'Appeler le dentiste pour Z\xf6e' 9 'Piscine'
page 2023340 14 'Dentiste Dr M\xfcller, 3e \xe9tage'
page 202261 6 'Cours de piano'
printf 'Penser \xe0 prendre la carte vitale\r\nRendez-vous chez le dentiste report\xe9 au 12\r\n' \
    >"$WORK/202315.tx1"
printf 'Courses\r\nLe dentiste a appel\xe9 : tout va bien\r\n' >"$WORK/202261.tx1"

E2E_TIME='@2024-07-14 10:12:00' e2e_start
e2e_key ctrl+f
search_wid="$(timeout 10 xdotool search --sync --onlyvisible --name '^Rechercher$' | head -n1)" ||
    e2e_fail "the search window did not open"
xdotool windowactivate --sync "$search_wid" 2>/dev/null || true
xdotool type --delay 60 -- 'dentiste'
sleep 1
e2e_key Down
sleep 0.5
read -r x y <<<"$(e2e_frame_position "$search_wid")"
read -r width height <<<"$(xwininfo -id "$search_wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w + 2, h + 26 }')"
import -window root -crop "${width}x${height}+${x}+${y}" +repage "$root/docs/search.png"
e2e_key Escape
e2e_close
echo "docs/search.png: ${width}x${height}"
