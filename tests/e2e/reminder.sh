#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reminders: with the clock 30 times faster (a minute tick every 2 s), a slot
# of today that holds text is announced in a box when it is due (early by the
# lead time of the settings file) and again a minute later, the page of today
# is shown by then, and nothing is written to the slot file by the announcement.
# Each clock starts a minute or two before the due tick, so that a slow start
# of the program still leaves its first tick within the due minute.
source "$(dirname "$0")/harness.sh"
E2E_LIMIT="${E2E_LIMIT:-80}"
e2e_init "$1"

slot_bytes="$(slot_file_format 3 'R\xe9union \xe9quipe' 4 'Caf\xe9')"

place_page()
{
    printf -- "$slot_bytes" >"$WORK/2024136.tx2"
    touch -d '2024-05-01 09:00:00' "$WORK/2024136.tx2"
}

# Answers every box until none has opened for 3 s.
dismiss_boxes()
{
    local quiet=0 box
    while [ "$quiet" -lt 30 ]; do
        box="$(e2e_boxes | tail -n1)"
        if [ -n "$box" ]; then
            xdotool windowactivate --sync "$box" 2>/dev/null || true
            e2e_key Return
            e2e_wait_box_gone "$box"
            quiet=0
        else
            quiet=$((quiet + 1))
            sleep 0.1
        fi
    done
}

expect_page_untouched()
{
    e2e_expect_file 2024136.tx2 "$slot_bytes"
    [ "$(stat -c %y "$WORK/2024136.tx2")" = "2024-05-01 09:00:00.000000000 +0000" ] ||
        e2e_fail "the slot file was rewritten"
}

# The first tick comes a minute after the start: at 08:00 and some seconds.
due_now()
{
    place_page
    E2E_TIME='@2024-05-15 07:59:00 x30' e2e_start
    e2e_wait_box 10
    E2E_MATCH=regex e2e_expect_box Quotidor '^Il est 08:0[01]:[0-5][0-9], à 08:00:00 -> Réunion équipe$'
    dismiss_boxes
    # Announced at 08:00 and again at 08:01, then no more.
    [ "$(wc -l <"$BOXES_LOG")" -eq 2 ] || e2e_fail "$(wc -l <"$BOXES_LOG") boxes, expected 2: $(cat "$BOXES_LOG")"
    e2e_close
    expect_page_untouched
}

# Lead time 10 in the settings file: the 08:00 slot is announced at 07:50.
early_by_lead_time()
{
    place_page
    printf 'Quotidedor\r\n7112127\r\n10\r\n150\r\n150\r\n' >"$WORK/quotidor.ini"
    E2E_TIME='@2024-05-15 07:49:00 x30' e2e_start
    e2e_wait_box 10
    E2E_MATCH=regex e2e_expect_box Quotidor '^Il est 07:5[01]:[0-5][0-9], à 08:00:00 -> Réunion équipe$'
    dismiss_boxes
    e2e_close
    expect_page_untouched
}

# Tomorrow is shown when the reminder comes (at the second tick, 6 s after the
# start): its notes are saved, and today's page is back by the time the box opens.
while_another_day_is_shown()
{
    place_page
    E2E_TIME='@2024-05-15 07:58:00 x20' e2e_start
    e2e_click $RIGHT_ARROW
    type_memo 'Demain'
    e2e_wait_box 10
    E2E_MATCH=regex e2e_expect_box Quotidor '^Il est 08:0[01]:[0-5][0-9], à 08:00:00 -> Réunion équipe$'
    e2e_expect_file 2024137.tx1 'Demain\r\n'
    dismiss_boxes
    e2e_click $(slot_point 3)
    e2e_read_field
    [ "$E2E_FIELD" = 'Réunion équipe' ] || e2e_fail "after the reminder the 08:00 slot shows '$E2E_FIELD'"
    e2e_close
    expect_page_untouched
}

# At 08:30 the half-hour slot is announced, not the full hour.
half_hour()
{
    place_page
    E2E_TIME='@2024-05-15 08:29:00 x30' e2e_start
    e2e_wait_box 10
    E2E_MATCH=regex e2e_expect_box Quotidor '^Il est 08:3[01]:[0-5][0-9], à 08:30:00 -> Café$'
    dismiss_boxes
    e2e_close
    expect_page_untouched
}

e2e_row "a slot due now is announced" due_now
e2e_row "the lead time of the settings file announces it early" early_by_lead_time
e2e_row "a reminder brings back today's page" while_another_day_is_shown
e2e_row "the half-hour slot is announced at half past" half_hour
e2e_finish
