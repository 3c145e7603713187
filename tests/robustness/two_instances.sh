#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two real starts of the program on one folder. The second finds the folder
# held and asks the first to come to the front: it ends at once, without a
# box. When the first does not answer (stopped), the second says in its box
# that the folder is open and ends once the box is answered. Either way not
# one file of the folder changes. A first program killed outright leaves its lock
# behind, and the next start takes the folder over all the same.
#
# The first programs run on the offscreen platform; the second runs on a
# private X display, so that its box can be answered with a key press.
set -euo pipefail
program="$(readlink -f "$1")"

tmp="$(mktemp -d /tmp/quotidor-two.XXXXXX)"
work="$tmp/work"
mkdir -p "$work" "$tmp/home" "$tmp/runtime"
chmod 700 "$tmp/runtime"
printf 'pcm.!default { type null }\n' >"$tmp/home/.asoundrc"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" TZ=UTC0 LC_ALL=C.UTF-8
unset SESSION_MANAGER XDG_CONFIG_HOME XDG_DATA_HOME

pids=()
cleanup()
{
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

fail()
{
    echo "FAIL: $*" >&2
    ls -la "$work" >&2 || true
    exit 1
}

# Waits up to 20 s for a condition given as a command.
wait_for()
{
    local tries=200
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# The lock lives in the runtime folder, never in the folder itself.
lock_file() { ls "$XDG_RUNTIME_DIR"/quotidor-*.lock 2>/dev/null | head -n 1; }
lock_names() { [ -n "$(lock_file)" ] && [ "$(head -n 1 "$(lock_file)")" = "$1" ]; }
settings_written() { [ -s "$work/quotidor.ini" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# Names, sizes, inodes, modification times to the nanosecond and contents.
snapshot()
{
    (cd "$work" && for f in * .[!.]*; do
        [ -e "$f" ] || continue
        printf '%s %s\n' "$(stat -c '%n %s %i %.9Y' "$f")" "$(md5sum <"$f")"
    done)
}

start_offscreen()
{
    (cd "$work" && exec env QT_QPA_PLATFORM=offscreen "$program" 2>>"$tmp/first.log") &
    started=$!
    pids+=("$started")
}

# --- a running program holds the folder --------------------------------------
start_offscreen
first=$started
wait_for lock_names "$first" || fail "the first program took no lock"
wait_for settings_written || fail "the first program did not open"
printf 'notes\r\n' >"$work/2024136.tx1"
before="$(snapshot)"

# The first answers: the second ends at once, successfully, without a window.
status=0
(cd "$work" && exec timeout 10 env QT_QPA_PLATFORM=offscreen "$program" 2>"$tmp/second.log") ||
    status=$?
[ "$status" = 0 ] || fail "the second program ended with $status, not 0, while the first answered"
[ "$(snapshot)" = "$before" ] || fail "the second program changed the folder while the first answered"

# The first does not answer: the box.
kill -STOP "$first"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
pids+=("$!")
wait_for test -s "$tmp/display" || fail "no X display"
export DISPLAY=":$(cat "$tmp/display")"

(cd "$work" && exec env QT_QPA_PLATFORM=xcb "$program" 2>"$tmp/second.log") &
second=$!
pids+=("$second")
box="$(timeout 20 xdotool search --sync --onlyvisible --pid "$second" --name '^Quotidor$' | head -n 1)" ||
    fail "the second program showed no box"
[ "$(snapshot)" = "$before" ] || fail "the second program changed a file before its box was answered"
# A real key press (XTEST) into the focused box; an event sent to the box's
# window would fail on the key release, the window being gone by then.
xdotool windowfocus --sync "$box" key Return
wait_for gone "$second" || fail "the second program did not end once its box was answered"
status=0
wait "$second" || status=$?
[ "$status" = 1 ] || fail "the second program ended with $status, not 1"
[ "$(snapshot)" = "$before" ] || {
    diff <(echo "$before") <(snapshot) >&2 || true
    fail "the second program changed the folder"
}
kill -CONT "$first"
kill -0 "$first" 2>/dev/null || fail "the first program is gone"

# --- a program killed outright leaves a stale lock ---------------------------
kill -KILL "$first"
wait "$first" 2>/dev/null || true
[ -n "$(lock_file)" ] || fail "the killed program left no lock to test with"
start_offscreen
third=$started
wait_for lock_names "$third" || fail "the next start did not take over the stale lock"

# --- a program that closes gives the folder back ------------------------------
kill -TERM "$third"
wait_for gone "$third" || fail "the program did not close on SIGTERM"
status=0
wait "$third" || status=$?
[ "$status" = 0 ] || fail "the program closed with $status"
[ -z "$(lock_file)" ] || fail "the lock outlived the program"
[ ! -e "$work/quotidor.lock" ] || fail "a lock was made in the folder"
echo "two instances: ok"
