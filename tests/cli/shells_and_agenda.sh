#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Eight shells each add 26 texts to a slot of their own of tomorrow's page at
# the same moment, with QUOTIDOR_AGENDA set: each slot's event in the vdir
# says all its texts, and no shell is told of a change made elsewhere (a
# shell that saved its state over another's records would find that one's
# event file changed behind it). Each event is then renamed in the vdir: a
# reading renames every slot.
# Usage: shells_and_agenda.sh CLI
set -euo pipefail
cli="$(readlink -f "$1")"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/quotidor-shells-agenda.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/diary" "$tmp/vdir" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp" XDG_RUNTIME_DIR="$tmp/runtime" XDG_STATE_HOME="$tmp/state" \
    XDG_CONFIG_HOME="$tmp/config" QUOTIDOR_HOME="$tmp/diary" QUOTIDOR_AGENDA="$tmp/vdir" \
    TZ=Europe/Paris LC_ALL=C.UTF-8

# N: adds S<N>-1 .. S<N>-26 to slot N (07:00 is slot 1) once the gate opens.
add_texts()
{
    local i status
    while [ ! -e "$tmp/go" ]; do sleep 0.01; done
    for i in $(seq 26); do
        status=0
        "$cli" --ajouter "demain $(printf '%02d:%02d' $((7 + ($1 - 1) / 2)) $((($1 - 1) % 2 * 30)))" \
            "S$1-$i" >/dev/null 2>>"$tmp/$1.stderr" || status=$?
        [ "$status" -eq 0 ] || echo "S$1-$i: status $status" >>"$tmp/failed"
    done
}
pids=()
for n in 1 2 3 4 5 6 7 8; do
    add_texts "$n" &
    pids+=($!)
done
sleep 0.1
touch "$tmp/go"
wait "${pids[@]}"

problems=0
fail() {
    echo "FAIL: $*" >&2
    problems=$((problems + 1))
}
[ ! -s "$tmp/failed" ] || fail "additions failed: $(head -n 5 "$tmp/failed" | tr '\n' ' ')"
for n in 1 2 3 4 5 6 7 8; do
    [ ! -s "$tmp/$n.stderr" ] || fail "shell $n was told: $(sort -u "$tmp/$n.stderr" | head -n 3)"
done
# The lines of an .ics file unfolded (a long SUMMARY goes on over several).
unfolded() { tr -d '\r' <"$1" | sed -e ':a' -e 'N' -e '$!ba' -e 's/\n //g'; }
summaries()
{
    local file
    for file in "$tmp"/vdir/*.ics; do unfolded "$file"; done |
        sed -n 's/^SUMMARY://p' | sed 's/\\;/;/g' | sort
}
expected="$(for n in 1 2 3 4 5 6 7 8; do seq -f "S$n-%g" -s ' ; ' 26; done | sort)"
[ "$(summaries)" = "$expected" ] || fail "the vdir holds: $(summaries)"

for file in "$tmp"/vdir/*.ics; do
    unfolded "$file" | sed 's/^SUMMARY:.*/& vu/; s/$/\r/' >"$tmp/renamed"
    mv "$tmp/renamed" "$file"
done
status=0
"$cli" --lire-agenda >/dev/null 2>"$tmp/read.stderr" || status=$?
[ "$status" -eq 0 ] && [ ! -s "$tmp/read.stderr" ] || fail "--lire-agenda: status $status, $(cat "$tmp/read.stderr")"
[ "$(summaries)" = "$(sed 's/$/ vu/' <<<"$expected")" ] || fail "after the reading the vdir holds: $(summaries)"
slots="$(tr -d '\r' <"$(ls "$tmp/diary"/*.tx2)" | head -n 8 | sort)"
[ "$slots" = "$(sed 's/$/ vu/' <<<"$expected")" ] || fail "the slots hold: $slots"
[ "$problems" -eq 0 ] || exit 1
echo "all 208 additions are in the vdir, each slot one event"
