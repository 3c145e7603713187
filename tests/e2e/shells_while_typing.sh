#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two shells add 120 words each with quotidor-cli --ajouter to the 10:00 slot
# of the day the window shows, while words are typed into that very slot;
# the window closes while the shells still add. Then every word typed and
# every word added is in the slot exactly once, or in a conflict copy that
# the window (its notice) or the shell was told of.
# Usage: shells_while_typing.sh PROGRAM CLI
source "$(dirname "$0")/harness.sh"
E2E_LIMIT="${E2E_LIMIT:-80}"
e2e_init "$1"
CLI="$(readlink -f "$2")"
# The clock runs as the wall's: the first minute tick, which saves, comes
# after the typing, so that no half-typed word is ever saved.
export E2E_TIME='@2024-05-15 10:12:00'
TYPED=20

SHELL_PIDS=()
e2e_case_cleanup()
{
    local pid
    for pid in "${SHELL_PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
}

source "$(dirname "$0")/../support/add_words.sh"

problems=0
problem()
{
    printf 'FAIL: %s\n' "$*" >&2
    problems=$((problems + 1))
}

# Closes the window with Alt+F4 once its notices are answered, answering
# those that come during the close. The notice of the slots that the close's
# own save joined opens once the window has gone, and the program then stays
# without a window after it is answered: that is a fault of the close, not
# of the saves this case is about. It is said, and the program is stopped
# without the save a SIGTERM makes, so that the files are as the close left
# them.
close_window()
{
    local box status=0 late=0
    for box in $(e2e_boxes); do e2e_answer_notice "$box"; done
    xdotool windowactivate --sync "$MAIN_WID" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4
    for _ in $(seq 100); do
        e2e_running || break
        for box in $(e2e_boxes); do
            late=$((late + 1))
            e2e_answer_notice "$box"
        done
        sleep 0.1
    done
    [ "$late" -eq 0 ] ||
        e2e_log "$late notices came after Alt+F4: $(tail -n "$late" "$BOXES_LOG" | tr '\n\t' '  ')"
    if e2e_running; then
        if xwininfo -id "$MAIN_WID" 2>/dev/null | grep -q IsViewable; then
            e2e_fail "the window was still open 10 s after Alt+F4"
        fi
        e2e_fail "the program was still running 10 s after its window closed"
    fi
    wait "$APP_PID" || status=$?
    e2e_forget_program
    [ "$status" -eq 0 ] || problem "the program ended with status $status"
}

printf -- "$(slot_file_format 7 'R0')" >"$WORK/2024136.tx2"
e2e_start
add_words "$CLI" "$WORK" "$E2E_TMP" A 2 &
SHELL_PIDS+=($!)
add_words "$CLI" "$WORK" "$E2E_TMP" B 2 &
SHELL_PIDS+=($!)
touch "$E2E_TMP/go"
sleep 1

# Each word with the separator before it, at the end of the slot: the
# field's text changes under the keys as the shells' additions come in.
for i in $(seq "$TYPED"); do
    e2e_click $(slot_point 7)
    e2e_key End
    xdotool type --delay 40 -- " ; T$i"
    echo "T$i" >>"$E2E_TMP/typed"
    sleep 0.2
done
e2e_click $(slot_point 7)
e2e_read_field
printf '%s\n' "$E2E_FIELD" >"$E2E_TMP/field"
e2e_log "closing the window after $(wc -l <"$E2E_TMP/added") additions of 240"
close_window
wait "${SHELL_PIDS[@]}"
SHELL_PIDS=()

words_of_slot() { sed -n '7{s/\r$//;p;q}' "$1" 2>/dev/null | sed 's/ ; /\n/g'; }

[ ! -s "$E2E_TMP/failed" ] ||
    problem "$(wc -l <"$E2E_TMP/failed") additions failed: $(head -n 5 "$E2E_TMP/failed" | tr '\n' ' ')"
# The conflict copies someone was told of: by the window's notices, or by
# the shells ("l'autre version est gardée dans NAME").
told="$E2E_TMP/told"
: >"$told"
for copy in $(cd "$WORK" && ls 2024136.sync-conflict-* 2>/dev/null); do
    if grep -qF "$copy" "$BOXES_LOG" "$E2E_TMP"/A.stderr "$E2E_TMP"/B.stderr 2>/dev/null; then
        echo "$copy" >>"$told"
    else
        problem "$copy was kept and nobody was told of it"
    fi
done

words_of_slot "$WORK/2024136.tx2" | sort >"$E2E_TMP/found"
{
    echo R0
    cat "$E2E_TMP/added" "$E2E_TMP/typed"
} | sort >"$E2E_TMP/expected"
for word in $(cat "$E2E_TMP/typed"); do
    grep -qx "$word" <(sed 's/ ; /\n/g' "$E2E_TMP/field") ||
        problem "$word was typed and the field did not hold it before the close"
done
lost=()
kept=0
for word in $(comm -23 "$E2E_TMP/expected" <(sort -u "$E2E_TMP/found")); do
    copy=""
    for candidate in $(cat "$told"); do
        if grep -qx "$word" <(words_of_slot "$WORK/$candidate"); then copy="$candidate"; fi
    done
    if [ -n "$copy" ]; then
        kept=$((kept + 1))
    else
        lost+=("$word")
    fi
done
[ ${#lost[@]} -eq 0 ] ||
    problem "${#lost[@]} of $(wc -l <"$E2E_TMP/expected") words are in no page and no copy told of: ${lost[*]}"
twice="$(uniq -d "$E2E_TMP/found")"
[ -z "$twice" ] || problem "in the slot more than once: $(echo $twice)"
unknown="$(comm -13 "$E2E_TMP/expected" <(sort -u "$E2E_TMP/found"))"
[ -z "$unknown" ] || problem "the slot holds what nobody added or typed: $(echo $unknown)"
if [ "$problems" -gt 0 ]; then
    echo "--- the slot at the end" >&2
    words_of_slot "$WORK/2024136.tx2" | tr '\n' ' ' >&2
    echo >&2
    e2e_dump
    exit 1
fi
echo "all $(wc -l <"$E2E_TMP/expected") words are in the slot once ($kept only in copies told of)"
