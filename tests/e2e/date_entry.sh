#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The date-entry box, opened by a click on the day, on the day name or on the
# menu "Date": it offers the date shown in the locale's format, and its answer
# picks the day whose files get what is typed next.
source "$(dirname "$0")/harness.sh"
E2E_LIMIT="${E2E_LIMIT:-140}"
e2e_init "$1"
export E2E_TIME='@2024-05-15 10:12:00'

# With no French locale on the machine, the program's own fallback for C is
# the same day/month/year format.
french=fr_FR.UTF-8
e2e_locale "$french" || french=C.UTF-8
american=en_US.UTF-8
e2e_locale "$american" || american=""

# opener locale offered answer message day-file
entry_row()
{
    local opener="$1" locale="$2" offered="$3" answer="$4" message="$5" day_file="$6"
    E2E_LOCALE="$locale" e2e_start
    e2e_click $opener
    e2e_wait_box
    e2e_wait_title "$BOX_WID" '^Entrée une date \?$'
    e2e_expect_box 'Entrée une date ?' 'jj/mm/aaaa ou (±)jjj ou S(±)ss'
    e2e_copy_field_until "" "$offered"
    [ "$E2E_FIELD" = "$offered" ] || e2e_fail "the box offers '$E2E_FIELD', expected '$offered'"
    e2e_key ctrl+a BackSpace
    e2e_type End "$answer"
    e2e_key Return
    e2e_wait_box_gone "$BOX_WID"
    if [ -n "$message" ]; then
        e2e_wait_box
        e2e_expect_box Quotidor "$message"
        e2e_key Return
        e2e_wait_box_gone "$BOX_WID"
    fi
    type_memo 'Vacances'
    e2e_close
    e2e_expect_file "$day_file" 'Vacances\r\n'
    e2e_expect_folder "$day_file" quotidor.ini
}

# 15 May 2024 is day 136 of week 20.
e2e_row "+10 gives 25 May" \
    entry_row "$DAY_OF_MONTH" C.UTF-8 15/05/2024 +10 "" 2024146.tx1
e2e_row "-136 gives 31 December of the year before" \
    entry_row "$DAY_NAME" C.UTF-8 15/05/2024 -136 "" 2023365.tx1
e2e_row "S+2 gives 29 May, from the Date menu" \
    entry_row "$DATE_MENU" C.UTF-8 15/05/2024 S+2 "" 2024150.tx1
e2e_row "100 gives day 100" \
    entry_row "$DAY_OF_MONTH" C.UTF-8 15/05/2024 100 "" 2024100.tx1
e2e_row "a date in the French format ($french)" \
    entry_row "$DAY_NAME" "$french" 15/05/2024 15/08/2024 "" 2024228.tx1
e2e_row "an impossible date is refused with a message" \
    entry_row "$DAY_OF_MONTH" "$french" 15/05/2024 31/02/2024 "Date invalide (31/02/2024)" 2024136.tx1
if [ -n "$american" ]; then
    e2e_row "a date in the American format (month first)" \
        entry_row "$DAY_OF_MONTH" "$american" 5/15/2024 8/15/2024 "" 2024228.tx1
else
    echo "skipped: the American format (no en_US locale could be built)" >&2
fi
e2e_finish
