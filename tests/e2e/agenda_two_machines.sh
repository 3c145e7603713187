#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two machines, each with its calendar, keep the same events once. Two diary
# folders kept in step by a Syncthing pair, two vdirs each synced by
# vdirsyncer with one Radicale on 127.0.0.1, and a Quotidor window on each
# (15 May 2024, TZ=Europe/Paris, the clock 60 times faster):
#   - A's window takes in an event made on the server; its page reaches B;
#   - B's window, started before its vdir has that event, exports the page's
#     text as the slot's own event, and is closed;
#   - after the syncs (A, B, A with A's window acting, B's window again, B, A)
#     the server and both vdirs hold the event once, both pages still show
#     it, and neither window told of an event gone or changed;
#   - a slot typed in A's window, with B's window open on that day, is once on
#     the server after the syncs, with no notice on either side.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/syncthing_pair.sh"
for tool in syncthing radicale vdirsyncer curl jq; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is not installed (Debian packages syncthing radicale vdirsyncer curl jq)" >&2
        exit 77
    }
done
e2e_init "$1"
e2e_case_cleanup()
{
    st_pair_stop
    [ -z "${RADICALE_PID:-}" ] || e2e_stop_pid "$RADICALE_PID"
}
grep -q QUOTIDOR_AGENDA "$PROGRAM" || {
    echo "SKIP: this build of the program has no shared agenda (QUOTIDOR_AGENDA)" >&2
    exit 77
}
SECONDS=0

export TZ=Europe/Paris
export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_DATA_HOME="$E2E_TMP/data"
export XDG_STATE_HOME="$E2E_TMP/state" XDG_CACHE_HOME="$E2E_TMP/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"

# --- the peers -------------------------------------------------------------------

e2e_radicale_start
for side in A B; do
    e2e_vdirsyncer_config "$E2E_TMP/vdirsyncer-$side.conf" "$E2E_TMP/vdir-$side" \
        "$XDG_DATA_HOME/vdirsyncer-$side"
done
sync_side() { e2e_vdirsyncer "$E2E_TMP/vdirsyncer-$1.conf" sync; }
# The summaries of SIDE's vdir, sorted.
vdir_summaries() { cat "$E2E_TMP/vdir-$1"/*.ics 2>/dev/null | tr -d '\r' | sed -n 's/^SUMMARY://p' | sort; }
vdir_is() { [ "$(vdir_summaries "$1")" = "$2" ]; }
vdir_files() { ls "$E2E_TMP/vdir-$1" | tr '\n' ' '; }

# each_once SUMMARIES WORD: the server and both vdirs hold SUMMARIES (sorted,
# one a line), each once; both pages hold WORD, with no conflict copy beside
# them; and neither window told of an event gone or changed.
each_once()
{
    local summaries side dir boxes
    summaries="$(e2e_server_summaries)"
    [ "$summaries" = "$1" ] ||
        e2e_fail "the server holds '$(tr '\n' '|' <<<"$summaries")', expected each event once"
    for side in A B; do
        vdir_is "$side" "$1" ||
            e2e_fail "$side's vdir holds '$(vdir_summaries $side | tr '\n' '|')': $(vdir_files $side)"
    done
    for dir in "$DIR_A" "$DIR_B"; do
        page_holds "$dir" "$2" || e2e_fail "the page of $dir lost '$2'"
        [ -z "$(ls "$dir" | grep -i conflict)" ] || e2e_fail "a conflict copy in $dir: $(ls "$dir")"
    done
    [ -n "${E2E_PROBE:-}" ] || return 0
    for boxes in "$BOXES_A" "$BOXES_B"; do
        ! grep -q -e "n'est plus dans la page" -e "a changé" "$boxes" ||
            e2e_fail "a notice of an event gone or changed: $(cat "$boxes")"
    done
}

DIR_A="$E2E_TMP/A" DIR_B="$E2E_TMP/B"
mkdir -p "$DIR_A" "$DIR_B"
st_pair_start "$DIR_A" "$DIR_B"

# An event made on the server (as a phone does): 10:30 is slot 8.
e2e_put_event tel-1.ics tel-1@example.org 20240515T103000 'Dentiste'
e2e_vdirsyncer "$E2E_TMP/vdirsyncer-A.conf" discover
e2e_vdirsyncer "$E2E_TMP/vdirsyncer-B.conf" discover
sync_side A
[ "$(vdir_summaries A)" = Dentiste ] || e2e_fail "A's vdir does not hold the server's event: $(vdir_files A)"
e2e_log "Radicale, vdirsyncer and the Syncthing pair in step after $SECONDS s"

# --- the windows -----------------------------------------------------------------

export E2E_TIME='@2024-05-15 10:12:00 x60' E2E_BY_PID=1
side_start()
{
    local side="$1"
    WORK="$E2E_TMP/$side"
    QUOTIDOR_AGENDA="$E2E_TMP/vdir-$side" e2e_start
    eval "PID_$side=$APP_PID WID_$side=$MAIN_WID BOXES_$side=$BOXES_LOG"
}
page_file=2024136.tx2 # the slots of 15 May 2024
page_holds() { [ -f "$1/$page_file" ] && grep -qF "$2" "$1/$page_file"; }

# A's window takes the server's event into its page.
side_start A
e2e_wait_for 10 page_holds "$DIR_A" 'Dentiste' || e2e_fail "A's page did not take the event in: $(ls "$DIR_A")"
st_sync
page_holds "$DIR_B" 'Dentiste' || e2e_fail "A's page did not reach B: $(ls "$DIR_B")"

# B's window, on B's folder, before B's vdir has the event: the page's text
# is exported as the slot's own event. B is then closed, as a machine put
# away before its calendar synced.
side_start B
B_OWN="$E2E_TMP/vdir-B/quotidor-20240515-1030.ics"
e2e_wait_for 10 test -f "$B_OWN" || e2e_fail "B did not export the page's text: $(vdir_files B)"
e2e_close
e2e_log "B exported the page's text as its own after $SECONDS s"

# The syncs: A, B (B's own event reaches the server), A again (it reaches A,
# whose window takes it for what it is: the text of the event A took in).
sync_side A
sync_side B
sync_side A
e2e_wait_for 10 vdir_is A Dentiste ||
    e2e_fail "A kept B's own event beside the one it took in: $(vdir_files A)"
# B's agenda acts: B's window again, its vdir holding the event now.
side_start B
e2e_wait_for 10 test ! -e "$B_OWN" || e2e_fail "B kept its own event of the event's text: $(vdir_files B)"
sync_side B
sync_side A
sleep 1
st_sync

each_once Dentiste Dentiste

e2e_log "an event taken in on A is once on the server after $SECONDS s"

# --- a slot typed on A, both windows open ------------------------------------------

# A slot typed in A's window (14:00, slot 15) is A's own event; its page reaches
# B, whose window shows that day, and B's vdir then gets A's event from the
# server. B must neither export the text again nor tell it gone.
side_use() { eval "APP_PID=\$PID_$1 MAIN_WID=\$WID_$1 BOXES_LOG=\$BOXES_$1"; WORK="$E2E_TMP/$1"; }
side_use A
xdotool windowactivate --sync "$MAIN_WID" 2>/dev/null || xdotool windowraise "$MAIN_WID"
type_slot 15 'Réunion budget'
A_OWN="$E2E_TMP/vdir-A/quotidor-20240515-1400.ics"
e2e_wait_for 20 test -f "$A_OWN" || e2e_fail "A did not export the typed slot: $(vdir_files A)"
sleep 1
st_sync
e2e_wait_for 20 page_holds "$DIR_B" 'budget' || e2e_fail "A's typed slot did not reach B"
# The syncs, again until the server and both vdirs are in step (B's agenda
# acts on the page and on its vdir in its own time).
in_step()
{
    [ "$(e2e_server_summaries)" = "$1" ] && vdir_is A "$1" && vdir_is B "$1"
}
for round in 1 2 3 4; do
    sleep 2
    sync_side A
    sync_side B
    sync_side A
    in_step $'Dentiste\nRéunion budget' && break
    e2e_log "round $round of syncs: not in step yet"
done
st_sync
each_once $'Dentiste\nRéunion budget' budget
e2e_log "a slot typed on A is once on the server after $SECONDS s"

for side in B A; do
    pid="PID_$side" wid="WID_$side" boxes="BOXES_$side"
    APP_PID="${!pid}" MAIN_WID="${!wid}" BOXES_LOG="${!boxes}" WORK="$E2E_TMP/$side"
    e2e_close
done
e2e_log "whole case: $SECONDS s"
