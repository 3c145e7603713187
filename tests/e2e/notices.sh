#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A notice that the program raises by itself while the user types takes none
# of the keys, on X11 and on Wayland (GNOME's compositor, mutter, where a new
# window always takes the keyboard): the letters typed in one go while a
# notice comes (a sync engine's other version of the page shown) all land in
# the field, and the notice stays in sight over the page, in the window, until
# it is answered by its OK or by Échap. On X11 also: "ł", which the files
# cannot store, is left out of the slot and named in a notice of its own.
# With E2E_SCREENSHOT=FILE, mutter's window with the notice in sight is saved
# there in the Wayland row.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

COPY=2024136.sync-conflict-20240515-101000-ABCDEFG.tx2
LETTERS=abcdefghijkl

# Types LETTERS to whatever has the keyboard, one key every 200 ms, and lays
# the sync engine's copy into the folder as the keys come; its notice opens
# about a second later, halfway through. What is wrong with the notice is
# left in UNSEEN, for the case to tell after what the keys did.
type_while_told()
{
    xdotool type --delay 200 -- "$LETTERS" &
    local typist=$!
    sleep 0.5
    printf 'x\r\n' >"$WORK/$COPY"
    wait "$typist"
    sleep 0.5
    UNSEEN=""
    grep -q "$COPY" "$BOXES_LOG" || UNSEEN="no notice of the copy: $(cat "$BOXES_LOG")"
    e2e_notices | grep -q "$COPY" || UNSEEN+=" the notice of the copy is not in the window's strip;"
    [ -z "$(e2e_boxes)" ] || UNSEEN+=" a notice opened a window of its own;"
}

x11_row()
{
    E2E_TIME='@2024-05-15 10:12:00' e2e_start
    e2e_click $(slot_point 5)
    type_while_told
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$MAIN_WID" ] || e2e_fail "the notice took the keyboard"
    [ -z "$UNSEEN" ] || e2e_fail "$UNSEEN"
    # One xdotool call, no reading back in between: the keys come as a
    # typist's do.
    xdotool type --delay 60 -- 'młn'
    # That notice waits for a pause in the typing (two seconds without a key).
    e2e_wait_for 6 grep -q 'ne peuvent pas être enregistrés' "$BOXES_LOG" ||
        e2e_fail "no notice of the character left out"
    E2E_MATCH=regex e2e_expect_box Quotidor '^Ces caractères ne peuvent pas être enregistrés.*ł'
    [ "$(e2e_notices | wc -l)" -eq 2 ] || e2e_fail "two notices are not in sight: $(e2e_notices)"
    # Still there until answered: the newest with the mouse, the other with Échap.
    sleep 1
    e2e_answer_notice
    e2e_key Escape
    e2e_wait_for 5 e2e_notices_fewer_than 1 || e2e_fail "Échap did not answer the notice"
    e2e_copy_field_until End "${LETTERS}mn"
    [ "$E2E_FIELD" = "${LETTERS}mn" ] || e2e_fail "the slot holds '$E2E_FIELD', expected '${LETTERS}mn'"
    e2e_close
    e2e_expect_file 2024136.tx2 "$(slot_file_format 5 "${LETTERS}mn")"
}

# The window starts with the keyboard in its notes; on Wayland it cannot be
# clicked at a place (no window knows where it is), so the keys do it all,
# and the program is closed by SIGTERM, which saves as a close does.
wayland_row()
{
    E2E_TIME='@2024-05-15 10:12:00' e2e_start
    type_while_told
    sleep 1
    e2e_notices | grep -q "$COPY" || UNSEEN+=" the notice went by itself;"
    if [ -n "${E2E_SCREENSHOT:-}" ]; then
        import -window "$WAYLAND_WID" "$E2E_SCREENSHOT" && e2e_log "screenshot: $E2E_SCREENSHOT"
    fi
    e2e_key Escape
    e2e_wait_for 5 e2e_notices_fewer_than 1 || UNSEEN+=" Échap did not answer the notice;"
    xdotool type --delay 100 -- 'mn'
    sleep 0.5
    kill -TERM "$APP_PID"
    e2e_wait_for 10 bash -c "! kill -0 $APP_PID 2>/dev/null" || e2e_fail "the program did not end on SIGTERM"
    e2e_forget_program
    e2e_expect_file 2024136.tx1 "${LETTERS}mn"'\r\n'
    [ -z "$UNSEEN" ] || e2e_fail "$UNSEEN"
}

wayland_case()
{
    e2e_start_wayland
    wayland_row
}

e2e_row "keys keep going into the field under X11" x11_row
e2e_row "keys keep going into the field under Wayland (mutter)" wayland_case
e2e_finish
