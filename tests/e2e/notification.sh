#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A due reminder reaches the desktop's notification service on the session
# bus, with the slot's time and text, beside its box; the box stays.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

# A session bus of the test's own, with a notification service on it.
e2e_start_session_bus
setsid /usr/bin/python3 "$E2E_HERE/notification_service.py" "$E2E_TMP/notifications" \
    >"$E2E_TMP/service.log" 2>&1 &
echo "$!" >>"$E2E_TMP/program.pids"
disown "$!"
for _ in $(seq 100); do
    [ -e "$E2E_TMP/notifications.ready" ] && break
    sleep 0.1
done
[ -e "$E2E_TMP/notifications.ready" ] || e2e_fail "the notification service did not start: $(cat "$E2E_TMP/service.log")"

printf -- "$(slot_file_format 3 'R\xe9union <\xe9quipe> & co')" >"$WORK/2024136.tx2"
# The first tick comes a minute after the start, at 08:00 and some seconds.
E2E_TIME='@2024-05-15 07:59:00 x30' e2e_start
e2e_wait_box 10
E2E_MATCH=regex e2e_expect_box Quotidor '^Il est 08:0[01]:[0-5][0-9], à 08:00:00 -> Réunion <équipe> & co$'
for _ in $(seq 50); do
    [ -s "$E2E_TMP/notifications" ] && break
    sleep 0.1
done
expected="$(printf 'Quotidor\tfr.quotidor.quotidor\tRendez-vous de 08:00\tRéunion <équipe> & co')"
[ "$(head -n1 "$E2E_TMP/notifications" 2>/dev/null)" = "$expected" ] ||
    e2e_fail "the notification service got: $(cat "$E2E_TMP/notifications" 2>/dev/null)"
e2e_stop_program
