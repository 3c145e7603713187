#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The arrows change the day: what is typed after a click lands in the files of
# the day shown, and today's page, left empty, gets no file.
source "$(dirname "$0")/harness.sh"
E2E_LIMIT="${E2E_LIMIT:-70}"
e2e_init "$1"
export E2E_TIME='@2024-05-15 10:12:00'

# arrow clicks day-key-of-the-day-shown
arrow_row()
{
    local arrow="$1" clicks="$2" day="$3"
    e2e_start
    e2e_click $arrow "$clicks"
    type_memo 'Vélo'
    type_slot 7 'Café'
    e2e_close
    e2e_expect_file "$day.tx1" 'V\xe9lo\r\n'
    e2e_expect_file "$day.tx2" "$(slot_file_format 7 'Caf\xe9')"
    e2e_expect_folder "$day.tx1" "$day.tx2" quotidor.ini
}

# Each click and each double click moves one day: a double click moves two.
e2e_row "right arrow: tomorrow" arrow_row "$RIGHT_ARROW" 1 2024137
e2e_row "right arrow double-clicked: two days on" arrow_row "$RIGHT_ARROW" 2 2024138
e2e_row "left arrow: yesterday" arrow_row "$LEFT_ARROW" 1 2024135

# Across the turn of the year: 1 January 2025 is day 1.
year_end()
{
    E2E_TIME='@2024-12-31 10:12:00' e2e_start
    e2e_click $RIGHT_ARROW
    type_slot 1 'Bonne année'
    e2e_close
    e2e_expect_file 20251.tx2 "$(slot_file_format 1 'Bonne ann\xe9e')"
    e2e_expect_folder 20251.tx2 quotidor.ini
}
e2e_row "right arrow on 31 December: 1 January of the next year" year_end
e2e_finish
