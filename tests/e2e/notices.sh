#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A notice that the program raises by itself while the user types takes none
# of the keys: typing "ałbcdef" in one go into a slot ("ł" cannot be stored)
# leaves "abcdef" in the slot, the notice stays in sight naming "ł", and the
# keyboard stays in the window.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

E2E_TIME='@2024-05-15 10:12:00' e2e_start
e2e_click $(slot_point 5)
# One xdotool call, no reading back in between: the keys come as a typist's do.
xdotool type --delay 60 -- 'ałbcdef'
sleep 0.5

box="$(e2e_boxes | tail -n1)"
[ -n "$box" ] || e2e_fail "no notice is in sight"
E2E_MATCH=regex e2e_expect_box Quotidor '^Ces caractères ne peuvent pas être enregistrés.*ł'
focused="$(xdotool getwindowfocus 2>/dev/null || true)"
[ "$focused" != "$box" ] || e2e_fail "the notice took the keyboard"
e2e_copy_field_until End 'abcdef'
[ "$E2E_FIELD" = 'abcdef' ] || e2e_fail "the slot holds '$E2E_FIELD', expected 'abcdef'"
# Still there until answered, with a click.
xwininfo -id "$box" 2>/dev/null | grep -q IsViewable || e2e_fail "the notice went by itself"
e2e_answer_notice "$box"
e2e_close

e2e_expect_file 2024136.tx2 "$(slot_file_format 5 'abcdef')"
