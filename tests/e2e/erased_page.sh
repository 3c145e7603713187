#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A page erased by mistake and then left (Ctrl+PgDown, a close) is in the
# desktop's trash: `gio trash --list` names its two files where they were, and
# `gio trash --restore` puts them back byte for byte, as a file manager does;
# the next start shows the page again.
# With E2E_TRASH_LIST=FILE, the list and the restored page are written there.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
export E2E_TIME='@2024-05-15 10:12:00'
if ! command -v gio >/dev/null || [ ! -x /usr/libexec/gvfsd-trash ]; then
    echo "SKIP: gio or gvfs is not installed (Debian packages libglib2.0-bin gvfs)" >&2
    exit 0
fi
# gvfs's trash comes over a session bus of the case's own.
e2e_start_session_bus

memo_bytes='Anniversaire de Zo\xe9\r\n'
slot_bytes="$(slot_file_format 5 'Dentiste')"
printf -- "$memo_bytes" >"$WORK/2024136.tx1"
printf -- "$slot_bytes" >"$WORK/2024136.tx2"

e2e_start
e2e_key alt+e
sleep 0.3
e2e_key ctrl+Next
e2e_wait_title "$MAIN_WID" '^Quotidedor( — Quotidor)?$'
for _ in $(seq 30); do
    [ ! -e "$WORK/2024136.tx1" ] && [ ! -e "$WORK/2024136.tx2" ] && break
    sleep 0.1
done
e2e_close
[ ! -e "$WORK/2024136.tx1" ] && [ ! -e "$WORK/2024136.tx2" ] ||
    e2e_fail "the erased page is still in the folder: $(ls "$WORK" | tr '\n' ' ')"
[ ! -e "$WORK/files" ] && [ ! -e "$WORK/info" ] || e2e_fail "a trash was made in the diary"

list="$(gio trash --list 2>&1)" || e2e_fail "gio trash --list failed: $list"
for name in 2024136.tx1 2024136.tx2; do
    printf '%s\n' "$list" | grep -qxF "trash:///$name	$WORK/$name" ||
        e2e_fail "the trash does not list $name: $list"
done
for name in 2024136.tx1 2024136.tx2; do
    gio trash --restore "trash:///$name" || e2e_fail "gio trash --restore $name failed"
done
e2e_expect_file 2024136.tx1 "$memo_bytes"
e2e_expect_file 2024136.tx2 "$slot_bytes"

e2e_start
e2e_click $(memo_point)
e2e_read_field
[ "$E2E_FIELD" = 'Anniversaire de Zoé' ] || e2e_fail "the restored notes show '$E2E_FIELD'"
e2e_close
if [ -n "${E2E_TRASH_LIST:-}" ]; then
    {
        echo "\$ gio trash --list    # after Effacer, Ctrl+PgDown and the close"
        printf '%s\n' "$list"
        echo "\$ gio trash --restore trash:///2024136.tx1; gio trash --restore trash:///2024136.tx2"
        echo "\$ ls $WORK"
        ls "$WORK"
        echo "\$ iconv -f WINDOWS-1252 -t UTF-8 2024136.tx1    # the notes shown again at the next start"
        iconv -f WINDOWS-1252 -t UTF-8 "$WORK/2024136.tx1" | tr -d '\r'
        echo "\$ gio trash --list"
        gio trash --list
    } >"$E2E_TRASH_LIST"
fi
echo ok
