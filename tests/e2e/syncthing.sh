#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The same diary on two machines, kept in step by two real Syncthing
# instances on loopback, each folder open in a running program on the same
# day (the clock 60 times faster, so a minute tick comes each second):
#   - a page written on A shows in B's open window, B's files the same bytes;
#   - both change the page in the same second: both folders hold both texts
#     (page and conflict copy), each side is told;
#   - a day only A changed is never written by B;
#   - A (the program and its Syncthing) killed outright in the middle of a
#     sync: B's pages are whole, A starts again on its folder as if nothing
#     happened.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/syncthing_pair.sh"
command -v syncthing >/dev/null || {
    echo "SKIP: syncthing is not installed (Debian package syncthing)" >&2
    exit 77
}
for tool in curl jq; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is not installed" >&2
        exit 77
    }
done
e2e_init "$1"
e2e_case_cleanup() { st_pair_stop; }
export E2E_TIME='@2024-05-15 10:12:00 x60' E2E_BY_PID=1
SECONDS=0

DIR_A="$E2E_TMP/A" DIR_B="$E2E_TMP/B"
mkdir -p "$DIR_A" "$DIR_B"
st_pair_start "$DIR_A" "$DIR_B"
e2e_log "syncthing pair in step after $SECONDS s"

# --- the two programs ------------------------------------------------------------

side_start()
{
    local side="$1"
    WORK="$E2E_TMP/$side"
    e2e_start
    eval "PID_$side=$APP_PID WID_$side=$MAIN_WID BOXES_$side=$BOXES_LOG"
}

# Makes SIDE the one the harness's helpers drive.
side()
{
    local pid="PID_$1" wid="WID_$1" boxes="BOXES_$1"
    APP_PID="${!pid}" MAIN_WID="${!wid}" BOXES_LOG="${!boxes}" WORK="$E2E_TMP/$1"
    timeout 3 xdotool windowactivate --sync "$MAIN_WID" 2>/dev/null || true
}

# Waits for SIDE to tell its user something matching PATTERN (as the box
# probe saw it) and answers its notice.
side_told()
{
    local side="$1" pattern="$2" boxes="BOXES_$1" wid="WID_$1"
    st_wait 10 grep -qE "$pattern" "${!boxes}" || e2e_fail "$side was not told /$pattern/ ($(cat "${!boxes}"))"
    st_wait 5 e2e_notice_in_sight "${!boxes}" || e2e_fail "$side shows no notice"
    e2e_answer_notices "${!wid}" "${!boxes}"
}

# The text of slot N in SIDE's window.
slot_text()
{
    side "$1"
    e2e_click $(slot_point "$2")
    e2e_read_field
    printf '%s' "$E2E_FIELD"
}

# file_holds FILE TEXT: FILE holds TEXT in Windows-1252 (a save of the tick
# may have caught a word half typed: wait for the whole of it).
file_holds()
{
    local bytes
    bytes="$(printf '%s' "$2" | iconv -f UTF-8 -t WINDOWS-1252)"
    [ -f "$1" ] && LC_ALL=C grep -qF -- "$bytes" "$1"
}

# Everything both folders hold of the page of 15 May 2024, page and copies.
page_words() { cat "$1"/2024136.tx2 "$1"/2024136.sync-conflict-*.tx2 2>/dev/null | tr -d '\r'; }

# B opens on the settings file that A made, as a second machine joins.
side_start A
st_sync
side_start B
e2e_log "both programs open after $SECONDS s"

# --- a page written on A shows in B's open window --------------------------------
row_started=$SECONDS
side A
type_slot 3 'Réunion'
st_wait 5 file_holds "$DIR_A/2024136.tx2" 'Réunion' || e2e_fail "A did not save its page"
written=$SECONDS
st_sync
shown=""
until [ "$shown" = 'Réunion' ]; do
    [ $((SECONDS - written)) -le 10 ] || e2e_fail "B's window shows '$shown' 10 s after A wrote"
    shown="$(slot_text B 3)"
done
cmp -s "$DIR_A/2024136.tx2" "$DIR_B/2024136.tx2" || e2e_fail "B's page differs from A's"
cmp -s "$DIR_A/quotidor.ini" "$DIR_B/quotidor.ini" || e2e_fail "B's settings differ from A's"
e2e_log "A's page in B's window after $((SECONDS - written)) s (row: $((SECONDS - row_started)) s)"

# --- a day only A changed is never written by B ----------------------------------
a_short="${ST_ID_A%%-*}"
[ "$(st_modified_by 2024136.tx2)" = "$a_short" ] || e2e_fail "the page was last changed by $(st_modified_by 2024136.tx2), not A"
before="$(stat -c '%i %.9Y' "$DIR_B/2024136.tx2")"
sleep 3 # three of B's minute ticks
st_sync
[ "$(stat -c '%i %.9Y' "$DIR_B/2024136.tx2")" = "$before" ] || e2e_fail "B rewrote A's page"
[ "$(st_modified_by 2024136.tx2)" = "$a_short" ] || e2e_fail "B's index says B changed A's page"

# --- both change the same page within the same second ----------------------------
row_started=$SECONDS
st_apart
side A
type_slot 5 'Dentiste'
side B
type_slot 7 'Appeler Paul'
# Both saved by their ticks, and each side has taken in its own change.
st_wait 5 file_holds "$DIR_A/2024136.tx2" 'Dentiste' || e2e_fail "A did not save"
st_wait 5 file_holds "$DIR_B/2024136.tx2" 'Appeler Paul' || e2e_fail "B did not save"
st_scan A
st_scan B
st_together
st_sync
st_wait 10 compgen -G "$DIR_A/2024136.sync-conflict-*.tx2" >/dev/null ||
    e2e_fail "no conflict copy in A ($(ls "$DIR_A"))"
st_sync
for dir in "$DIR_A" "$DIR_B"; do
    for word in Réunion Dentiste 'Appeler Paul'; do
        page_words "$dir" | iconv -f WINDOWS-1252 -t UTF-8 | grep -q "$word" ||
            e2e_fail "$word is missing from $dir ($(ls "$dir"))"
    done
done
side_told A 'sync-conflict'
side_told B 'sync-conflict'
e2e_log "conflict kept on both sides and told to both in $((SECONDS - row_started)) s"

# --- A killed in the middle of a sync ---------------------------------------------
row_started=$SECONDS
side A
type_memo 'Notes de A'
st_wait 5 file_holds "$DIR_A/2024136.tx1" 'Notes de A' || e2e_fail "A did not save its notes"
# The program and its Syncthing both killed outright while B pulls the notes.
st_scan A
kill -KILL "$PID_A" "$ST_PID_A"
wait "$PID_A" "$ST_PID_A" 2>/dev/null || true
e2e_forget_program
e2e_log "A killed at $((SECONDS - row_started)) s"
# What a save killed before its rename leaves behind.
printf 'Notes de A\r\n' >"$DIR_A/.syncthing.2024136.tx1.quotidor-Kil1ed.tmp"
# Left long enough before the restart to be no save under way: older than
# ten minutes by the program's clock.
touch -d '2024-05-15 09:00:00' "$DIR_A/.syncthing.2024136.tx1.quotidor-Kil1ed.tmp"
for _ in $(seq 10); do
    [ ! -e "$DIR_B/2024136.tx1" ] || printf 'Notes de A\r\n' | cmp -s - "$DIR_B/2024136.tx1" ||
        e2e_fail "B holds part of A's notes: $(od -c "$DIR_B/2024136.tx1" | head -3)"
    sleep 0.1
done
st_start_side A
st_wait_up A
st_wait 20 st_connected || e2e_fail "A's syncthing did not connect again"
st_sync
e2e_log "in step again at $((SECONDS - row_started)) s"
for name in 2024136.tx1 2024136.tx2; do
    cmp -s "$DIR_A/$name" "$DIR_B/$name" || e2e_fail "$name differs between A and B"
done
printf 'Notes de A\r\n' | cmp -s - "$DIR_B/2024136.tx1" || e2e_fail "B's notes are not whole"
[ -z "$(ls -A "$DIR_B" | grep -E '\.quotidor-.*\.tmp$|\.lock$')" ] || e2e_fail "a temporary file or lock reached B: $(ls -A "$DIR_B")"
side_start A
e2e_log "A restarted at $((SECONDS - row_started)) s"
# The one thing it says: the conflict copy still beside the page.
side_told A 'existe en plusieurs versions'
! grep -q 'déjà ouvert' "$BOXES_A" || e2e_fail "A found its folder held: $(cat "$BOXES_A")"
[ ! -e "$DIR_A/.syncthing.2024136.tx1.quotidor-Kil1ed.tmp" ] || e2e_fail "A's leftover temporary file is still there"
[ "$(slot_text A 3)" = 'Réunion' ] || e2e_fail "A restarted without its page"
e2e_log "A killed and restarted clean in $((SECONDS - row_started)) s"

for s in A B; do
    side "$s"
    e2e_close
done
# Syncthing's own temporary files may stay while it retries; none of the program's.
for dir in "$DIR_A" "$DIR_B"; do
    [ -z "$(ls -A "$dir" | grep -E '\.quotidor-.*\.tmp$|\.lock$')" ] || e2e_fail "leftovers in $dir: $(ls -A "$dir")"
done
e2e_log "whole case: $SECONDS s"
