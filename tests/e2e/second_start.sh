#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A second start on the folder of a program already running there brings the
# first window to the front, out of the task bar when it was minimised, and
# ends at once without a box and without touching a file; the first program
# goes on as before.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

E2E_TIME='@2024-05-15 10:12:00' e2e_start
before="$(cd "$WORK" && ls -l --time-style=full-iso)"
first_pid="$APP_PID"

# Another window in front, and ours minimised.
xdotool windowminimize --sync "$MAIN_WID"
[ "$(xdotool getactivewindow 2>/dev/null)" != "$MAIN_WID" ] || e2e_fail "the window is still active"

started=$(date +%s%N)
status=0
(cd "$WORK" && exec timeout 30 env LC_ALL=C.UTF-8 \
    QUOTIDOR_E2E_BOXES="$WORK.second.boxes" LD_PRELOAD="${E2E_PROBE:-}" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    "$PROGRAM") >>"$E2E_TMP/program.log" 2>&1 || status=$?
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
[ "$status" -eq 0 ] || e2e_fail "the second start ended with status $status"
e2e_log "the second start ended after $elapsed_ms ms"
[ ! -s "$WORK.second.boxes" ] || e2e_fail "the second start showed a box: $(cat "$WORK.second.boxes")"

for _ in $(seq 150); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$MAIN_WID" ] && break
    sleep 0.1
done
[ "$(xdotool getactivewindow 2>/dev/null)" = "$MAIN_WID" ] ||
    e2e_fail "the first window did not come to the front"
xprop -id "$MAIN_WID" _NET_WM_STATE | grep -q HIDDEN && e2e_fail "the first window is still minimised"
[ "$APP_PID" = "$first_pid" ] && e2e_running || e2e_fail "the first program is gone"
[ "$(cd "$WORK" && ls -l --time-style=full-iso)" = "$before" ] || e2e_fail "the second start touched the folder"

e2e_close
