#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On Wayland (GNOME's compositor, mutter, nested in the test's X display), a
# second start on the folder of a program already running there hands over
# the activation token its launcher gave it (XDG_ACTIVATION_TOKEN), and the
# first window comes to the front with the keyboard: the keys typed next land
# in its notes. Without a token, or with one the compositor refuses, the
# second start says so on its error output, in French, and ends with status 0.
# The launcher is the test's own small Wayland client: it asks mutter for a
# token at a key pressed in its window, as a desktop's shell does.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

if [ -z "${E2E_ACTIVATION_TOKEN:-}" ]; then
    e2e_log "no launcher built (libwayland-dev and wayland-protocols): skipped"
    exit 77
fi

# The first program, then the launcher's window over it, which mutter gives
# the keyboard; a key in it makes the token of TOKEN_KIND: "launcher" (a
# real one), "none" or "stale" (one mutter never gave).
second_start_row()
{
    local kind="$1" expected_message="$2"
    e2e_start_wayland
    E2E_TIME='@2024-05-15 10:12:00' e2e_start
    first_pid="$APP_PID"
    env -u DISPLAY WAYLAND_DISPLAY="$E2E_WAYLAND_DISPLAY" setsid "$E2E_ACTIVATION_TOKEN" \
        >"$WORK.token" 2>>"$E2E_TMP/program.log" </dev/null &
    echo "$!" >>"$E2E_TMP/program.pids"
    sleep 1
    e2e_key space
    e2e_wait_for 5 test -s "$WORK.token" || e2e_fail "the launcher got no token from mutter"
    local token=""
    case "$kind" in
        launcher) token="$(head -n1 "$WORK.token")" ;;
        stale) token="00000000-0000-4000-8000-000000000000_TIME1" ;;
    esac
    local status=0
    (cd "$WORK" && exec timeout 30 env -u DISPLAY WAYLAND_DISPLAY="$E2E_WAYLAND_DISPLAY" \
        QT_QPA_PLATFORM=wayland LC_ALL=C.UTF-8 ${token:+XDG_ACTIVATION_TOKEN="$token"} \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        "$PROGRAM") >"$WORK.second" 2>&1 || status=$?
    [ "$status" -eq 0 ] || e2e_fail "the second start ended with status $status: $(cat "$WORK.second")"
    if [ -z "$expected_message" ]; then
        [ ! -s "$WORK.second" ] || e2e_fail "the second start said: $(cat "$WORK.second")"
    else
        grep -q "$expected_message" "$WORK.second" ||
            e2e_fail "the second start said '$(cat "$WORK.second")', expected /$expected_message/"
    fi
    # The keys go to the window in front: the first one's notes, or the
    # launcher, which drops them.
    sleep 0.5
    xdotool type --delay 100 -- 'devant'
    sleep 0.5
    [ "$APP_PID" = "$first_pid" ] && e2e_running || e2e_fail "the first program is gone"
    kill -TERM "$APP_PID"
    e2e_wait_for 10 bash -c "! kill -0 $APP_PID 2>/dev/null" || e2e_fail "the program did not end on SIGTERM"
    e2e_forget_program
    if [ "$kind" = launcher ]; then
        e2e_expect_file 2024136.tx1 'devant\r\n'
    else
        [ ! -e "$WORK/2024136.tx1" ] || e2e_fail "the keys went to the first window: $(cat "$WORK/2024136.tx1")"
    fi
}

e2e_row "a token from the launcher brings the first window to the front" \
    second_start_row launcher ""
e2e_row "without a token the second start says so" \
    second_start_row none "aucun jeton d'activation"
e2e_row "a token mutter refuses is said" \
    second_start_row stale "le bureau a refusé"
e2e_finish
