#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A day page already on disk is shown as it is stored; a close with no typing
# leaves both files untouched (same bytes, same time of change); an edit of the
# notes rewrites the notes file alone.
source "$(dirname "$0")/harness.sh"
E2E_LIMIT="${E2E_LIMIT:-50}"
e2e_init "$1"
export E2E_TIME='@2024-05-15 10:12:00'

memo_bytes='Rendez-vous chez H\xe9l\xe8ne\r\n\xc0 14h, apporter 5 \x80\r\n'
slot_bytes="$(slot_file_format 3 'R\xe9union' 12 'D\xe9jeuner  ')"

place_page()
{
    printf -- "$memo_bytes" >"$WORK/2024136.tx1"
    printf -- "$slot_bytes" >"$WORK/2024136.tx2"
    touch -d '2024-05-01 09:00:00' "$WORK/2024136.tx1" "$WORK/2024136.tx2"
}

changed_at() { stat -c '%y' "$WORK/$1"; }

shown_and_untouched()
{
    place_page
    e2e_start
    e2e_click $(memo_point)
    e2e_read_field
    [ "$E2E_FIELD" = $'Rendez-vous chez Hélène\nÀ 14h, apporter 5 €' ] ||
        e2e_fail "the notes show '$E2E_FIELD'"
    e2e_click $(slot_point 3)
    e2e_read_field
    [ "$E2E_FIELD" = 'Réunion' ] || e2e_fail "the 08:00 slot shows '$E2E_FIELD'"
    e2e_click $(slot_point 12)
    e2e_read_field
    [ "$E2E_FIELD" = 'Déjeuner  ' ] || e2e_fail "the 12:30 slot shows '$E2E_FIELD'"
    e2e_close
    e2e_expect_file 2024136.tx1 "$memo_bytes"
    e2e_expect_file 2024136.tx2 "$slot_bytes"
    for name in 2024136.tx1 2024136.tx2; do
        [ "$(changed_at "$name")" = "2024-05-01 09:00:00.000000000 +0000" ] ||
            e2e_fail "$name was rewritten at $(changed_at "$name")"
    done
}

notes_edited()
{
    place_page
    e2e_start
    e2e_click $(memo_point)
    e2e_key ctrl+End
    e2e_type ctrl+End ' et du pain' $'Rendez-vous chez Hélène\nÀ 14h, apporter 5 €'
    e2e_close
    e2e_expect_file 2024136.tx1 'Rendez-vous chez H\xe9l\xe8ne\r\n\xc0 14h, apporter 5 \x80 et du pain\r\n'
    e2e_expect_file 2024136.tx2 "$slot_bytes"
    [ "$(changed_at 2024136.tx2)" = "2024-05-01 09:00:00.000000000 +0000" ] ||
        e2e_fail "the slot file was rewritten although no slot changed"
}

e2e_row "a page on disk is shown and left untouched" shown_and_untouched
e2e_row "an edit of the notes rewrites the notes file alone" notes_edited
e2e_finish
