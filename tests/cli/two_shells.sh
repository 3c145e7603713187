#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two shells add 120 words each to one slot at the same moment, with
# quotidor-cli --ajouter: every addition ends with status 0 and says
# nothing, and the slot holds all 240 words, each once, with no copy kept
# beside the page.
# Usage: two_shells.sh CLI
set -euo pipefail
cli="$(readlink -f "$1")"
tmp="$(mktemp -d /tmp/quotidor-shells.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
diary="$tmp/diary"
mkdir -p "$diary" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp" XDG_RUNTIME_DIR="$tmp/runtime" LC_ALL=C.UTF-8
unset QUOTIDOR_HOME

source "$(dirname "$0")/../support/add_words.sh"
add_words "$cli" "$diary" "$tmp" A &
first=$!
add_words "$cli" "$diary" "$tmp" B &
second=$!
# Both shells wait at the gate, and go together.
sleep 0.1
touch "$tmp/go"
wait "$first" "$second"

problems=0
fail() {
    echo "FAIL: $*" >&2
    problems=$((problems + 1))
}
[ ! -s "$tmp/failed" ] || fail "$(wc -l <"$tmp/failed") additions failed: $(head -n 5 "$tmp/failed" | tr '\n' ' ')"
for shell in A B; do
    [ ! -s "$tmp/$shell.stderr" ] || fail "shell $shell was told: $(sort -u "$tmp/$shell.stderr" | head -n 3)"
done

# 15 May 2024 is day 136; 10:00 is the 7th slot.
{ for i in $(seq 120); do echo "A$i"; echo "B$i"; done; } | sort >"$tmp/expected"
sed -n '7{s/\r$//;p;q}' "$diary/2024136.tx2" 2>/dev/null | sed 's/ ; /\n/g' | sort >"$tmp/found"
missing="$(comm -23 "$tmp/expected" <(sort -u "$tmp/found"))"
twice="$(uniq -d "$tmp/found")"
unknown="$(comm -13 "$tmp/expected" <(sort -u "$tmp/found"))"
[ -z "$missing" ] || fail "$(echo "$missing" | wc -l) of 240 words are missing from the slot: $(echo $missing)"
[ -z "$twice" ] || fail "words in the slot more than once: $(echo $twice)"
[ -z "$unknown" ] || fail "the slot holds what no shell added: $(echo $unknown)"
others="$(ls -A "$diary" | grep -vx '2024136.tx2' || true)"
[ -z "$others" ] || fail "the folder also holds: $(echo $others)"
[ "$problems" -eq 0 ] || exit 1
echo "all 240 words are in the slot, each once"
