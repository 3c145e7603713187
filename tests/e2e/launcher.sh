#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The launcher: it starts the program in the user's Quotidor folder (made when
# missing) and places the shipped help page there when it is missing, never
# over the user's own copy. A stand-in program records where it was started.
# Usage: launcher.sh LAUNCHER HELP_FOLDER
set -euo pipefail
launcher="$(readlink -f "$1")"
help="$(readlink -f "$2")"
tmp="$(mktemp -d /tmp/quotidor-launcher.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
failed=()

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

row()
{
    local name="$1" status=0
    shift
    echo "row: $name" >&2
    rm -rf "$tmp/row"
    mkdir -p "$tmp/row/home"
    set +e
    (
        set -e
        cd "$tmp/row"
        export HOME="$tmp/row/home"
        unset QUOTIDOR_HOME
        "$@"
    )
    status=$?
    set -e
    if [ "$status" -eq 0 ]; then echo "  ok: $name" >&2; else failed+=("$name"); fi
}

# A program that notes its working folder and arguments.
make_program()
{
    printf '#!/bin/sh\npwd >"%s/started-in"\necho "$#" >>"%s/started-in"\n' "$tmp/row" "$tmp/row" >"$1"
    chmod +x "$1"
}

started_in() { [ "$(head -n1 "$tmp/row/started-in")" = "$1" ] || fail "started in $(head -n1 "$tmp/row/started-in"), expected $1"; }

same_as_shipped()
{
    local name
    for name in 19001.tx1 19001.tx2; do
        cmp -s "$help/$name" "$1/$name" || fail "$1/$name is not the shipped help page"
    done
}

new_home()
{
    make_program "$tmp/row/program"
    "$launcher" "$tmp/row/program"
    started_in "$HOME/Quotidor"
    same_as_shipped "$HOME/Quotidor"
    [ "$(ls -A "$HOME/Quotidor" | tr '\n' ' ')" = "19001.tx1 19001.tx2 " ] || fail "unexpected files in the new folder"
}

users_copy_kept()
{
    mkdir -p "$HOME/Quotidor"
    printf 'Mes notes\r\n' >"$HOME/Quotidor/19001.tx1"
    ln -s nowhere "$HOME/Quotidor/19001.tx2"
    make_program "$tmp/row/program"
    "$launcher" "$tmp/row/program"
    [ "$(cat "$HOME/Quotidor/19001.tx1")" = $'Mes notes\r' ] || fail "the user's help notes were replaced"
    [ "$(readlink "$HOME/Quotidor/19001.tx2")" = nowhere ] || fail "the user's link was replaced"
}

one_file_missing()
{
    mkdir -p "$HOME/Quotidor"
    printf 'Mes notes\r\n' >"$HOME/Quotidor/19001.tx1"
    make_program "$tmp/row/program"
    "$launcher" "$tmp/row/program"
    [ "$(cat "$HOME/Quotidor/19001.tx1")" = $'Mes notes\r' ] || fail "the user's help notes were replaced"
    cmp -s "$help/19001.tx2" "$HOME/Quotidor/19001.tx2" || fail "the missing slot file was not placed"
}

folder_from_environment()
{
    export QUOTIDOR_HOME="$tmp/row/mon agenda/2024"
    make_program "$tmp/row/program"
    "$launcher" "$tmp/row/program"
    started_in "$QUOTIDOR_HOME"
    same_as_shipped "$QUOTIDOR_HOME"
    [ ! -e "$HOME/Quotidor" ] || fail "~/Quotidor was made although QUOTIDOR_HOME names another folder"
}

# Installed: the launcher as bin/quotidor, the program in libexec/quotidor, the
# help in share/quotidor.
installed_layout()
{
    mkdir -p prefix/bin prefix/libexec/quotidor prefix/share/quotidor
    cp "$launcher" prefix/bin/quotidor
    cp "$help/19001.tx1" "$help/19001.tx2" prefix/share/quotidor/
    make_program prefix/libexec/quotidor/quotidor
    ln -s "$tmp/row/prefix/bin/quotidor" menu-entry
    ./menu-entry
    started_in "$HOME/Quotidor"
    [ "$(sed -n 2p "$tmp/row/started-in")" = 0 ] || fail "the program got arguments"
    same_as_shipped "$HOME/Quotidor"
}

# Without a shipped help page the program still starts, without a help page.
no_help_shipped()
{
    mkdir -p alone
    cp "$launcher" alone/quotidor-launcher
    make_program "$tmp/row/program"
    XDG_DATA_DIRS="$tmp/row/nothing" alone/quotidor-launcher "$tmp/row/program" 2>"$tmp/row/errors"
    started_in "$HOME/Quotidor"
    [ ! -s "$tmp/row/errors" ] || fail "the launcher complained: $(cat "$tmp/row/errors")"
    [ -z "$(ls -A "$HOME/Quotidor")" ] || fail "files appeared from nowhere"
}

row "a new home gets its folder and the help page" new_home
row "the user's own help files are kept" users_copy_kept
row "a missing help file is placed beside the user's other one" one_file_missing
row "QUOTIDOR_HOME names the folder" folder_from_environment
# Never the quotidor on the PATH, which would be the launcher itself.
program_missing()
{
    mkdir -p prefix/bin fake-path
    cp "$launcher" prefix/bin/quotidor
    make_program fake-path/quotidor
    local status=0
    PATH="$tmp/row/fake-path:$PATH" prefix/bin/quotidor 2>"$tmp/row/errors" || status=$?
    [ "$status" -ne 0 ] || fail "the launcher succeeded without its program"
    [ ! -e "$tmp/row/started-in" ] || fail "the launcher started the quotidor on the PATH"
    grep -q "introuvable" "$tmp/row/errors" || fail "no French message: $(cat "$tmp/row/errors")"
}

row "installed, it starts the program of its prefix with the help of the prefix" installed_layout
row "without its program it says so and starts nothing else" program_missing
row "without a shipped help page the program still starts" no_help_shipped

[ ${#failed[@]} -eq 0 ] || {
    printf 'failed rows: %s\n' "${failed[*]}" >&2
    exit 1
}
