#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped help page is stored as the program stores a day page: Windows-1252
# without a byte-order mark, every line ended by CR LF, 26 lines in the slot
# file; and it is what the generator makes.
# Usage: help_format.sh HELP_FOLDER GENERATOR
set -euo pipefail
help="$(readlink -f "$1")"
generator="$(readlink -f "$2")"
tmp="$(mktemp -d /tmp/quotidor-help.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
status=0
problem()
{
    echo "FAIL: $*" >&2
    status=1
}

for name in 19001.tx1 19001.tx2; do
    file="$help/$name"
    [ -s "$file" ] || {
        problem "$name is missing or empty"
        continue
    }
    [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" != efbbbf ] || problem "$name starts with a byte-order mark"
    iconv -f WINDOWS-1252 -t UTF-8 "$file" >/dev/null 2>&1 || problem "$name is not Windows-1252"
    # Every CR is followed by LF and every LF follows a CR; the last byte is LF.
    bytes="$(od -An -v -tx1 "$file" | tr -s ' \n' ' ')"
    [[ " $bytes " =~ \ 0d\ ([^0]|0[^a]) || " $bytes " =~ \ 0d\ $ ]] && problem "$name has a CR without LF"
    [[ " $bytes " =~ (^|\ )([^0].|0[^d])\ 0a || " $bytes" =~ ^\ 0a ]] && problem "$name has an LF without CR"
    [ "$(tail -c 1 "$file" | od -An -tx1 | tr -d ' ')" = 0a ] || problem "$name does not end its last line"
    # No other control characters: the fields could not show them.
    LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\r\n' <"$file") && problem "$name holds control characters"
done
[ "$(tr -cd '\n' <"$help/19001.tx2" | wc -c)" -eq 26 ] || problem "19001.tx2 does not have 26 lines"
if ! LC_ALL=C grep -qv '^\r$' "$help/19001.tx2"; then problem "19001.tx2 has no text"; fi

"$generator" "$tmp"
for name in 19001.tx1 19001.tx2; do
    cmp -s "$tmp/$name" "$help/$name" || problem "$name is not what $(basename "$generator") makes: run it"
done
exit "$status"
