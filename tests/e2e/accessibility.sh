#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window as a screen reader meets it over AT-SPI: every control has a role
# and a name (the 26 slots and the memo named for what they hold, the arrows
# for what they do, the labels by their captions), and the red block tells the
# date in full; and so does every control of the title box and of the search
# window.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

# A session bus of the test's own; the accessibility bus starts on it.
e2e_start_session_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

E2E_TIME='@2024-07-14 10:12:00' e2e_start
/usr/bin/python3 "$E2E_HERE/accessibility.py" "$APP_PID" --dump >"$E2E_TMP/tree" 2>"$E2E_TMP/problems" || {
    cat "$E2E_TMP/tree" >&2
    e2e_fail "$(cat "$E2E_TMP/problems")"
}
grep -q "label '14' 'dimanche 14 juillet 2024'" "$E2E_TMP/tree" ||
    e2e_fail "the day of the month does not tell the date in full: $(grep "'14'" "$E2E_TMP/tree")"

# The dialogs too: the title box, then the search window beside the diary.
check_open_dialog()
{
    local what="$1" name="$2"
    for _ in $(seq 30); do
        /usr/bin/python3 "$E2E_HERE/accessibility.py" "$APP_PID" --dump >"$E2E_TMP/tree" \
            2>"$E2E_TMP/problems" && grep -qF "'$name'" "$E2E_TMP/tree" && return 0
        sleep 0.2
    done
    grep -qF "'$name'" "$E2E_TMP/tree" || e2e_fail "the $what is not on the accessibility bus"
    e2e_fail "the $what: $(cat "$E2E_TMP/problems")"
}
e2e_key alt+t
check_open_dialog "title box" "Donnez un titre"
e2e_key Escape
sleep 0.3
e2e_key ctrl+f
check_open_dialog "search window" "Mots à chercher"
e2e_close
