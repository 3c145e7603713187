#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The diary's appointments in a shared calendar, with the real peers a user
# runs: a Radicale CalDAV server on 127.0.0.1, vdirsyncer carrying its
# calendar to and from a vdir, khal reading and writing that vdir, and a
# Quotidor window open on 15 May 2024 (TZ=Europe/Paris, the clock 60 times
# faster so that a minute tick, which saves the page, comes each second) with
# QUOTIDOR_AGENDA naming the vdir:
#   - a slot typed in the window is listed by khal and reaches the server;
#   - an event put on the server (as a phone does) shows in its slot after a sync;
#   - an event made with `khal new` shows in its slot while the window is open;
#   - a rename and a removal on the server are followed by the slot;
#   - an event in a slot that holds text of its own keeps both texts;
#   - the calendar's part of such a slot edited in the window renames that one
#     event, and a later move of it in the vdir is still followed by the page;
#   - a weekly series made with `khal new --repeat weekly` shows in each week's
#     slot, and its file stays as khal wrote it;
#   - a three-day whole-day event from the server shows on each of its days;
#   - the vdir put aside and an empty folder made at its path (a mount not
#     there yet, a folder vdirsyncer makes anew) takes nothing out of the
#     pages, and a notice says so.
#   - with the window closed, `quotidor-cli --ajouter` is in khal's list as
#     soon as it returns.
# With E2E_SCREENSHOT=FILE, khal's list in an xterm beside the window is
# saved there at the end.
source "$(dirname "$0")/harness.sh"
for tool in radicale vdirsyncer khal curl; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is not installed (Debian packages radicale vdirsyncer khal curl)" >&2
        exit 77
    }
done
e2e_init "$1"
e2e_case_cleanup() { [ -z "${RADICALE_PID:-}" ] || e2e_stop_pid "$RADICALE_PID"; }
SECONDS=0

# Every peer keeps its state under the case's folder, in the user's zone.
export TZ=Europe/Paris
export XDG_CONFIG_HOME="$E2E_TMP/config" XDG_DATA_HOME="$E2E_TMP/data"
export XDG_STATE_HOME="$E2E_TMP/state" XDG_CACHE_HOME="$E2E_TMP/cache"
VDIR="$E2E_TMP/vdir"
mkdir -p "$XDG_CONFIG_HOME/vdirsyncer" "$XDG_CONFIG_HOME/khal" "$XDG_DATA_HOME" \
    "$XDG_STATE_HOME" "$XDG_CACHE_HOME" "$VDIR"

# --- the peers -------------------------------------------------------------------

e2e_radicale_start
e2e_vdirsyncer_config "$XDG_CONFIG_HOME/vdirsyncer/config" "$VDIR" "$XDG_DATA_HOME/vdirsyncer/status"
sync_calendar() { e2e_vdirsyncer "$XDG_CONFIG_HOME/vdirsyncer/config" sync; }

cat >"$XDG_CONFIG_HOME/khal/config" <<EOF
[calendars]
[[agenda]]
path = $VDIR/
type = calendar
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
local_timezone = Europe/Paris
default_timezone = Europe/Paris
[default]
default_calendar = agenda
EOF
# khal's lines for 15 May 2024: "HH:MM-HH:MM SUMMARY".
khal_day() { khal list --format '{start-time}-{end-time} {title}' 2024-05-15 1d 2>>"$E2E_TMP/khal.log"; }

# Whether one of the server's events is TEXT.
on_server()
{
    local summaries
    summaries="$(e2e_server_summaries)"
    grep -qxF -- "$1" <<<"$summaries"
}

# The peers together, before any Quotidor: an event from the server reaches
# the vdir and khal.
e2e_put_event tel-1.ics tel-1@example.org 20240515T103000 'Dentiste'
e2e_vdirsyncer "$XDG_CONFIG_HOME/vdirsyncer/config" discover
sync_calendar
khal_day | grep -qxF '10:30-11:00 Dentiste' || e2e_fail "khal does not list the server's event: $(khal_day)"
e2e_log "Radicale, vdirsyncer and khal in step after $SECONDS s"

# This program must know QUOTIDOR_AGENDA for the rest.
grep -q QUOTIDOR_AGENDA "$PROGRAM" || {
    echo "SKIP: this build of the program has no shared agenda (QUOTIDOR_AGENDA)" >&2
    exit 77
}

# --- the window ------------------------------------------------------------------

# The text of slot N in the window. A copy of an empty field leaves the
# clipboard as it was: it holds a mark first, which xclip serves for the two
# readings of e2e_read_field, or until the copy of a text takes its place.
readonly EMPTY_MARK='<vide>'
slot_text()
{
    printf '%s' "$EMPTY_MARK" | xclip -selection clipboard -i -loops 2 2>/dev/null
    e2e_click $(slot_point "$1")
    e2e_read_field
    [ "$E2E_FIELD" = "$EMPTY_MARK" ] || printf '%s' "$E2E_FIELD"
}

# slot_shows N TEXT SECONDS: the window's slot N shows TEXT within SECONDS.
slot_shows()
{
    local slot="$1" text="$2" limit="$3" start=$SECONDS shown=""
    until [ "$shown" = "$text" ]; do
        [ $((SECONDS - start)) -le "$limit" ] ||
            e2e_fail "slot $slot shows '$shown', expected '$text' (vdir: $(ls "$VDIR" | tr '\n' ' '))"
        shown="$(slot_text "$slot")"
    done
    e2e_log "slot $slot shows '$text' after $((SECONDS - start)) s"
}

# The summaries of the vdir's events, one a line; whether one of them is TEXT.
vdir_summaries() { cat "$VDIR"/*.ics 2>/dev/null | tr -d '\r' | sed -n 's/^SUMMARY://p' | sort; }
vdir_holds() { vdir_summaries | grep -qxF -- "$1"; }

export E2E_TIME='@2024-05-15 10:12:00 x60' QUOTIDOR_AGENDA="$VDIR"
WORK="$E2E_TMP/diary"
mkdir -p "$WORK"
e2e_start
# The event already in the vdir is taken in: 10:30 is slot 8.
slot_shows 8 'Dentiste' 10

# A slot typed in the window: in the vdir, in khal's list, on the server.
type_slot 3 'Réunion'
e2e_wait_for 10 vdir_holds 'Réunion' || e2e_fail "no event for the typed slot: $(vdir_summaries)"
khal_day | grep -qxF '08:00-08:30 Réunion' || e2e_fail "khal does not list the slot: $(khal_day)"
sync_calendar
on_server 'Réunion' || e2e_fail "the server does not hold the slot's event: $(e2e_server_summaries)"
e2e_log "a typed slot on the server after $SECONDS s"

# An event made with khal while the window is open: 14:00 is slot 15.
khal new 2024-05-15 14:00 14:30 'Appeler Paul' >>"$E2E_TMP/khal.log" 2>&1 || e2e_fail "khal new failed"
slot_shows 15 'Appeler Paul' 6

# A rename on the server is followed by the slot, then a removal empties it.
e2e_put_event tel-1.ics tel-1@example.org 20240515T103000 'Dentiste Dr Martin'
sync_calendar
slot_shows 8 'Dentiste Dr Martin' 6
[ "$(e2e_caldav -o /dev/null -w '%{http_code}' -X DELETE "${CALENDAR}tel-1.ics")" = 200 ] ||
    e2e_fail "the server did not remove the event"
sync_calendar
slot_shows 8 '' 6

# An event in a slot that holds text of its own: both texts, no word lost, and
# the slot's own event still says only its own text.
e2e_put_event tel-2.ics tel-2@example.org 20240515T080000 'Café avec Anne'
sync_calendar
slot_shows 3 'Réunion ; Café avec Anne' 6
vdir_holds 'Réunion' || e2e_fail "the slot's own event changed: $(vdir_summaries)"
sync_calendar
on_server 'Réunion' && on_server 'Café avec Anne' || e2e_fail "the server lost an event: $(e2e_server_summaries)"
khal_day | grep -qxF '08:00-08:30 Réunion' || e2e_fail "khal lost the slot's event: $(khal_day)"

# The calendar's part of a joined slot edited in the window: that event is
# renamed in place (same UID, no second event), nothing is told as gone from
# the page, and a later move of the event is still followed by the page.
# 12:00 is slot 11, 13:00 slot 13.
type_slot 11 'Café avec Hélène'
e2e_wait_for 10 vdir_holds 'Café avec Hélène' || e2e_fail "no event for the typed slot: $(vdir_summaries)"
khal new 2024-05-15 12:00 12:30 'Point projet' >>"$E2E_TMP/khal.log" 2>&1 || e2e_fail "khal new failed"
slot_shows 11 'Café avec Hélène ; Point projet' 6
project_file="$(grep -lx $'SUMMARY:Point projet\r\\?' "$VDIR"/*.ics)" ||
    e2e_fail "no file of khal's event: $(vdir_summaries)"
project_uid="$(tr -d '\r' <"$project_file" | sed -n 's/^UID://p')"
e2e_click $(slot_point 11)
e2e_key End
e2e_type End ' (apporter dossier)' 'Café avec Hélène ; Point projet'
e2e_wait_for 10 vdir_holds 'Point projet (apporter dossier)' ||
    e2e_fail "the event was not renamed in the vdir: $(vdir_summaries)"
sync_calendar
# "UID SUMMARY" of each of the server's events of the slot.
server_events()
{
    local calendar
    calendar="$(e2e_caldav "$CALENDAR")"
    printf '%s\n' "$calendar" | tr -d '\r' | awk '
        /^BEGIN:VEVENT/ { uid = ""; summary = "" }
        /^UID:/ { uid = substr($0, 5) }
        /^SUMMARY:/ { summary = substr($0, 9) }
        /^END:VEVENT/ && (summary ~ /^Café avec Hélène/ || summary ~ /^Point projet/) { print uid, summary }' |
        sort
}
events="$(server_events)"
cafe_uid="$(sed -n 's/ Café avec Hélène$//p' <<<"$events")"
[ -n "$cafe_uid" ] && [ "$events" = "$(printf '%s\n' "$cafe_uid Café avec Hélène" \
    "$project_uid Point projet (apporter dossier)" | sort)" ] ||
    e2e_fail "the server holds '$events', expected khal's event ($project_uid) renamed and the diary's own"
if [ -n "${E2E_PROBE:-}" ]; then
    ! grep -q "n'est plus dans la page" "$BOXES_LOG" || e2e_fail "a notice of an event gone: $(cat "$BOXES_LOG")"
fi
[ -z "$(e2e_boxes)" ] || e2e_fail "a box opened on the rename"
# Moved half an hour later in the vdir, written as the peers write (a dot file
# renamed): the page follows, the diary's own event stays.
tr -d '\r' <"$project_file" | sed 's/^\(DT\(START\|END\)[^:]*:20240515T\)12/\113/' |
    sed 's/$/\r/' >"$VDIR/.moved"
grep -q '^DTSTART.*T130000' "$VDIR/.moved" || e2e_fail "khal's event has no start to move: $(cat "$project_file")"
mv "$VDIR/.moved" "$project_file"
slot_shows 13 'Point projet (apporter dossier)' 6
slot_shows 11 'Café avec Hélène' 2
sync_calendar
khal_day | grep -qxF '13:00-13:30 Point projet (apporter dossier)' ||
    e2e_fail "khal does not list the moved event: $(khal_day)"
[ "$(server_events)" = "$events" ] || e2e_fail "the server's events changed on the move: $(server_events)"

# A weekly series made with khal: placed in its slot of every week, its file
# never written. 17:00 is slot 21; 15 May 2024 is a Wednesday.
khal new --repeat weekly 2024-05-15 17:00 18:00 'Chorale' >>"$E2E_TMP/khal.log" 2>&1 ||
    e2e_fail "khal new --repeat weekly failed"
slot_shows 21 'Chorale' 6
chorale_file="$(grep -lx $'SUMMARY:Chorale\r\\?' "$VDIR"/*.ics)" ||
    e2e_fail "no file of khal's series: $(vdir_summaries)"
tr -d '\r' <"$chorale_file" | grep -q '^RRULE:FREQ=WEEKLY' ||
    e2e_fail "khal's event is no weekly series: $(cat "$chorale_file")"
chorale_bytes="$(sha256sum <"$chorale_file")"

# Three whole days from the server, 20 to 22 May (DTEND is the day after):
# the first day's memo says it, the next two say it goes on.
printf '%s\r\n' BEGIN:VCALENDAR VERSION:2.0 'PRODID:-//Telephone//FR' BEGIN:VEVENT \
    UID:tel-3@example.org DTSTAMP:20240510T080000Z 'DTSTART;VALUE=DATE:20240520' \
    'DTEND;VALUE=DATE:20240523' 'SUMMARY:Vacances au ski' END:VEVENT \
    END:VCALENDAR >"$E2E_TMP/tel-3.ics"
e2e_caldav -o /dev/null -T "$E2E_TMP/tel-3.ics" -H 'Content-Type: text/calendar' "${CALENDAR}tel-3.ics"
sync_calendar
# 22 May 2024 is day 143.
e2e_wait_for 10 test -f "$WORK/2024143.tx1" || e2e_fail "the three days' event reached no page"
memo_text()
{
    printf '%s' "$EMPTY_MARK" | xclip -selection clipboard -i -loops 2 2>/dev/null
    e2e_click $(memo_point)
    e2e_read_field
    [ "$E2E_FIELD" = "$EMPTY_MARK" ] || printf '%s' "$E2E_FIELD"
}
# memo_shows DAY TEXT: the memo of the day shown holds TEXT.
memo_shows()
{
    local shown
    shown="$(memo_text)"
    [ "$shown" = "$2" ] || e2e_fail "the memo of $1 shows '$shown', expected '$2'"
}
for _ in 1 2 3 4 5; do e2e_click $RIGHT_ARROW; done
memo_shows 20/05 'Vacances au ski'
e2e_click $RIGHT_ARROW
memo_shows 21/05 'Vacances au ski (suite)'
e2e_click $RIGHT_ARROW
memo_shows 22/05 'Vacances au ski (suite)'
# The next Wednesday: the series' next occurrence.
slot_shows 21 'Chorale' 2
e2e_click $RIGHT_ARROW
memo_shows 23/05 ''
for _ in 1 2 3 4 5 6 7 8; do e2e_click $LEFT_ARROW; done
slot_shows 21 'Chorale' 2
e2e_log "a weekly series in each week's slot, three whole days on each of them"
e2e_click $(slot_point 26)
e2e_type End 'Fin'

# The vdir swapped for an empty folder while the window runs: not one byte of
# the pages changes, and a notice offers to take the events out. The save of
# the text just typed has reached the vdir first.
e2e_wait_for 10 vdir_holds 'Fin' || e2e_fail "no event for the slot typed last: $(vdir_summaries)"
sleep 2
pages_bytes() { (cd "$WORK" && for page in *; do printf '%s\n' "$page"; od -An -c "$page"; done); }
pages_before="$(pages_bytes)"
mv "$VDIR" "$VDIR.aside"
mkdir "$VDIR"
if [ -n "${E2E_PROBE:-}" ]; then
    e2e_wait_for 15 grep -q 'ne contient plus 8 rendez-vous : rien n.a été retiré des pages' "$BOXES_LOG" ||
        e2e_fail "no notice of the emptied vdir: $(cat "$BOXES_LOG")"
fi
e2e_wait_for 15 test -n "$(e2e_boxes)" || e2e_fail "no notice in sight for the emptied vdir"
notice="$(e2e_boxes | tail -n1)"
# Minute ticks and readings of the empty folder go by.
sleep 3
[ "$(pages_bytes)" = "$pages_before" ] || e2e_fail "the pages changed when the vdir read empty"
[ -z "$(ls -A "$VDIR")" ] || e2e_fail "the window wrote into the empty folder: $(ls -A "$VDIR")"
e2e_answer_notice "$notice"
e2e_log "an emptied vdir took nothing out of the pages"
[ "$(sha256sum <"$VDIR.aside/${chorale_file##*/}")" = "$chorale_bytes" ] ||
    e2e_fail "khal's series was written: $(cat "$VDIR.aside/${chorale_file##*/}")"

if [ -n "${E2E_SCREENSHOT:-}" ] && command -v xterm >/dev/null; then
    e2e_click $(slot_point 1)
    # Beside the window, which openbox placed at the left.
    read -r left _ <<<"$(e2e_frame_position "$MAIN_WID")"
    setsid xterm -geometry "40x8+$((left + 460))+$(($(e2e_client_position "$MAIN_WID" | cut -d' ' -f2) + 40))" \
        -fa 'Liberation Mono' -fs 10 -T khal -e sh -c 'khal list 2024-05-15 1d; sleep 60' &
    echo "$!" >>"$E2E_TMP/program.pids"
    disown "$!"
    sleep 2
    import -window root "$E2E_SCREENSHOT" && e2e_log "screenshot: $E2E_SCREENSHOT"
fi

e2e_close
# The window took nothing into the vdir but its own events' files.
[ -z "$(ls -A "$VDIR.aside" | grep -v '\.ics$')" ] || e2e_fail "leftovers in the vdir: $(ls -A "$VDIR.aside")"

# --- the shell, no window open ---------------------------------------------------

# The vdir back in its place; an addition from the shell, at the case's
# clock, is in khal's list as soon as the command returns: 16:00 is slot 19.
rm -r "$VDIR"
mv "$VDIR.aside" "$VDIR"
CLI="${E2E_CLI:-$(dirname "$PROGRAM")/../cli/quotidor-cli}"
libfaketime="$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n1)"
[ -n "$libfaketime" ] || e2e_fail "libfaketime is not installed"
khal_day | grep -qF 'Pharmacie' && e2e_fail "khal lists the addition before it is made: $(khal_day)"
added="$(env NO_FAKE_STAT=1 FAKETIME='@2024-05-15 15:40:00' LD_PRELOAD="$libfaketime" \
    QUOTIDOR_HOME="$WORK" "$CLI" --ajouter "15/05/2024 16:00" "Pharmacie" 2>"$E2E_TMP/cli.err")" ||
    e2e_fail "quotidor-cli --ajouter failed: $(cat "$E2E_TMP/cli.err")"
[ "$added" = '16:00 Pharmacie' ] || e2e_fail "quotidor-cli printed '$added'"
[ ! -s "$E2E_TMP/cli.err" ] || e2e_fail "quotidor-cli said: $(cat "$E2E_TMP/cli.err")"
khal_day | grep -qxF '16:00-16:30 Pharmacie' || e2e_fail "khal does not list the shell's addition: $(khal_day)"
e2e_log "the shell's addition in khal's list at once"
e2e_log "whole case: $SECONDS s"
