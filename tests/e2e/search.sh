#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Searching the diary on a desktop: Ctrl+F opens "Rechercher"; a word typed
# without its accents finds a page that was there before the start, and one
# typed a moment ago; Enter shows that day with the cursor in the slot found
# (the letter typed next lands there). The index stays out of the folder.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

# 2 January 2023 is day 2.
printf -- "$(slot_file_format 5 'Dentiste Dr M\xfcller')" >"$WORK/20232.tx2"

# Ctrl+F from the diary, then WORDS typed into the search field; Enter until
# the diary is active again (the answer comes as the words are typed).
search_and_choose()
{
    local words="$1" search_wid
    e2e_key ctrl+f
    search_wid="$(timeout 10 xdotool search --sync --onlyvisible --name '^Rechercher$' | head -n1)" ||
        e2e_fail "the search window did not open"
    xdotool windowactivate --sync "$search_wid" 2>/dev/null || true
    e2e_key ctrl+a BackSpace
    xdotool type --delay 30 -- "$words"
    for _ in $(seq 20); do
        sleep 0.3
        e2e_key Return
        sleep 0.2
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$MAIN_WID" ] && return 0
    done
    e2e_fail "no line chosen for '$words'"
}

E2E_TIME='@2024-05-15 10:12:00' e2e_start
type_slot 3 'Piscine avec Zoé'
# Leaving the day saves its page; the search finds it back at once.
e2e_click $RIGHT_ARROW
search_and_choose zoe
e2e_key End
xdotool type --delay 30 -- '!'

search_and_choose 'dentiste muller'
e2e_key End
xdotool type --delay 30 -- '?'
e2e_close

e2e_expect_file 2024136.tx2 "$(slot_file_format 3 'Piscine avec Zo\xe9!')"
e2e_expect_file 20232.tx2 "$(slot_file_format 5 'Dentiste Dr M\xfcller?')"
e2e_expect_folder 20232.tx2 2024136.tx2 quotidor.ini
ls "$HOME/.cache/quotidor/"index-*.sqlite >/dev/null 2>&1 || e2e_fail "no index in the cache folder"
