#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Started by its launcher in a new home, Quotidor gets its folder ~/Quotidor
# with the help page in it; F1 shows that page, and closing writes nothing
# into it.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
export E2E_TIME='@2024-05-15 10:12:00'

shipped="$E2E_SOURCE_ROOT/resources/help"
WORK="$HOME/Quotidor"
rmdir "$E2E_TMP/work"
# The box probe stays out: it would be loaded into the launcher's shell too.
E2E_PROBE="" E2E_CWD="$HOME" e2e_start "$E2E_SOURCE_ROOT/window/quotidor-launcher" "$PROGRAM"
[ -f "$WORK/quotidor.ini" ] || e2e_fail "the program did not start in ~/Quotidor"
for name in 19001.tx1 19001.tx2; do
    cmp -s "$shipped/$name" "$WORK/$name" || e2e_fail "$name was not placed in ~/Quotidor"
    touch -d '2024-05-01 09:00:00' "$WORK/$name"
done

e2e_key F1
sleep 0.5
e2e_click $(memo_point)
e2e_read_field
# The notes file ends its last line with CR LF; the notes do not.
expected="$(iconv -f WINDOWS-1252 -t UTF-8 "$shipped/19001.tx1" | tr -d '\r')"
[ "$E2E_FIELD" = "$expected" ] || {
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$E2E_FIELD") >&2 || true
    e2e_fail "F1 does not show the help notes"
}
for n in 1 26; do
    e2e_click $(slot_point "$n")
    e2e_read_field
    line="$(iconv -f WINDOWS-1252 -t UTF-8 "$shipped/19001.tx2" | tr -d '\r' | sed -n "${n}p")"
    [ "$E2E_FIELD" = "$line" ] || e2e_fail "slot $n of the help page shows '$E2E_FIELD', expected '$line'"
done
e2e_close

for name in 19001.tx1 19001.tx2; do
    cmp -s "$shipped/$name" "$WORK/$name" || e2e_fail "closing changed $name"
    [ "$(stat -c %y "$WORK/$name")" = "2024-05-01 09:00:00.000000000 +0000" ] ||
        e2e_fail "closing rewrote $name"
done
e2e_expect_folder 19001.tx1 19001.tx2 quotidor.ini
