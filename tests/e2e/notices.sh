#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A notice that the program raises by itself while the user types takes none
# of the keys: typing "ałbcdef" in one go into a slot ("ł" cannot be stored)
# leaves "abcdef" in the slot, the notice comes once the typing pauses and
# stays in sight naming "ł", and the keys typed then still go into the slot.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

E2E_TIME='@2024-05-15 10:12:00' e2e_start
e2e_click $(slot_point 5)
# One xdotool call, no reading back in between: the keys come as a typist's do.
xdotool type --delay 60 -- 'ałbcdef'
# The notice waits for a pause in the typing (two seconds without a key).
for _ in $(seq 40); do
    box="$(e2e_boxes | tail -n1)"
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || e2e_fail "no notice is in sight"
xdotool type --delay 60 -- 'gh'
sleep 0.3
E2E_MATCH=regex e2e_expect_box Quotidor '^Ces caractères ne peuvent pas être enregistrés.*ł'
focused="$(xdotool getwindowfocus 2>/dev/null || true)"
[ "$focused" != "$box" ] || e2e_fail "the notice took the keyboard"
e2e_copy_field_until End 'abcdefgh'
[ "$E2E_FIELD" = 'abcdefgh' ] || e2e_fail "the slot holds '$E2E_FIELD', expected 'abcdefgh'"
# Still there until answered, with a click.
xwininfo -id "$box" 2>/dev/null | grep -q IsViewable || e2e_fail "the notice went by itself"
e2e_answer_notice "$box"
e2e_close

e2e_expect_file 2024136.tx2 "$(slot_file_format 5 'abcdefgh')"
