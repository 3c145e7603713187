#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quotidor-cli --ajouter from the shell while the window shows that day,
# typed in or not: the window follows the change on disk, and its close
# leaves the addition in the files; the page then goes out as an iCalendar
# file and back into an empty diary unchanged.
# Usage: cli_window.sh PROGRAM CLI
source "$(dirname "$0")/harness.sh"
E2E_LIMIT="${E2E_LIMIT:-50}"
e2e_init "$1"
CLI="$(readlink -f "$2")"
export E2E_TIME='@2024-05-15 10:12:00'

# Clicks the field at the point until it shows EXPECTED, for up to 10 s.
field_becomes()
{
    local x="$1" y="$2" expected="$3"
    for _ in $(seq 20); do
        e2e_click "$x" "$y"
        e2e_read_field
        [ "$E2E_FIELD" = "$expected" ] && return 0
        sleep 0.3
    done
    e2e_fail "the field shows '$E2E_FIELD', expected '$expected'"
}

added_while_shown()
{
    printf -- "$(slot_file_format 7 'R\xe9union')" >"$WORK/2024136.tx2"
    e2e_start
    field_becomes $(slot_point 7) 'Réunion'
    "$CLI" --dossier "$WORK" --ajouter "15/05/2024 10:15" "Dentiste" >"$E2E_TMP/out" ||
        e2e_fail "quotidor-cli --ajouter failed"
    [ "$(cat "$E2E_TMP/out")" = '10:00 Réunion ; Dentiste' ] ||
        e2e_fail "quotidor-cli printed '$(cat "$E2E_TMP/out")'"
    field_becomes $(slot_point 7) 'Réunion ; Dentiste'
    "$CLI" --dossier "$WORK" --ajouter --notes "15/05/2024" "Pain" >/dev/null ||
        e2e_fail "quotidor-cli --ajouter --notes failed"
    field_becomes $(memo_point) 'Pain'
    e2e_close
    e2e_expect_file 2024136.tx2 "$(slot_file_format 7 'R\xe9union ; Dentiste')"
    e2e_expect_file 2024136.tx1 'Pain\r\n'

    # The page goes out as one iCalendar file and back into an empty diary:
    # the same slot file, byte for byte (the notes are not exported).
    "$CLI" --dossier "$WORK" --exporter "$E2E_TMP/page.ics" --du 15/05/2024 --au 15/05/2024 \
        >/dev/null || e2e_fail "quotidor-cli --exporter failed"
    mkdir -p "$E2E_TMP/empty"
    "$CLI" --dossier "$E2E_TMP/empty" --importer "$E2E_TMP/page.ics" >/dev/null ||
        e2e_fail "quotidor-cli --importer failed"
    cmp "$WORK/2024136.tx2" "$E2E_TMP/empty/2024136.tx2" ||
        e2e_fail "the slot file imported again differs"
    [ ! -e "$E2E_TMP/empty/2024136.tx1" ] || e2e_fail "the notes went out with the slots"
}

# The page shown is being typed in, not yet saved: the window merges the
# addition slot by slot, and its save keeps both.
added_while_typing()
{
    printf -- "$(slot_file_format 7 'R\xe9union')" >"$WORK/2024136.tx2"
    e2e_start
    e2e_click $(slot_point 3)
    e2e_type End 'Banque'
    "$CLI" --dossier "$WORK" --ajouter "15/05/2024 10:00" "Dentiste" >/dev/null ||
        e2e_fail "quotidor-cli --ajouter failed"
    field_becomes $(slot_point 7) 'Réunion ; Dentiste'
    field_becomes $(slot_point 3) 'Banque'
    e2e_close
    e2e_expect_file 2024136.tx2 "$(slot_file_format 3 'Banque' 7 'R\xe9union ; Dentiste')"
    [ -z "$(ls "$WORK" | grep -v '^2024136\.tx2$' | grep -v '^quotidor\.ini$')" ] ||
        e2e_fail "the folder holds $(ls "$WORK" | tr '\n' ' ')"
}

# Another version lands just before the close: the close's save keeps both
# texts, and its notice does not keep the program alive without its window.
changed_as_it_closes()
{
    printf -- "$(slot_file_format 7 'R0')" >"$WORK/2024136.tx2"
    e2e_start
    e2e_click $(slot_point 7)
    e2e_type End 'T1' 'R0'
    printf -- "$(slot_file_format 7 'R9')" >"$WORK/.other.tmp"
    mv "$WORK/.other.tmp" "$WORK/2024136.tx2"
    xdotool windowactivate --sync "$MAIN_WID" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4
    for _ in $(seq 100); do
        e2e_running || break
        sleep 0.1
    done
    e2e_running && e2e_fail "the program still runs 10 s after its window closed"
    e2e_forget_program
    e2e_expect_file 2024136.tx2 "$(slot_file_format 7 'R0T1 ; R9')"
}

e2e_row "an addition from the shell shows in the window open on that day" added_while_shown
e2e_row "an addition from the shell merges into a page being typed in" added_while_typing
e2e_row "a version landed as the window closes is kept, and the program ends" changed_as_it_closes
e2e_finish
