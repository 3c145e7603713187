#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the README tells a newcomer to run, run as written: the khal
# configuration it gives, with `khal new` writing into the diary's vdir, and
# the launcher of a build folder calling the diary from the shell.
# Usage: readme.sh README BUILD_FOLDER
source "$(dirname "$0")/harness.sh"
readme="$(readlink -f "$1")"
build="$(readlink -f "$2")"
tmp="$(mktemp -d /tmp/quotidor-readme.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
# khal takes the time zone by its zoneinfo name.
export HOME="$tmp/home" TZ=Europe/Paris LC_ALL=C.UTF-8
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME QUOTIDOR_HOME
mkdir -p "$HOME/.config/khal" "$HOME/Agenda"

# The indented block after the line that names ~/.config/khal/config.
awk '/calendar in `~\/.config\/khal\/config`/ { on = 1; next }
     on && /^    / { print substr($0, 5); seen = 1; next }
     on && seen && /^[^ ]/ { exit }
     on && /^$/ { print }' "$readme" >"$HOME/.config/khal/config"
grep -q '^\[calendars\]' "$HOME/.config/khal/config" || e2e_fail "no khal configuration found in the README"
if command -v khal >/dev/null; then
    (cd "$HOME" && khal new tomorrow Dentiste) >"$tmp/khal.log" 2>&1 ||
        e2e_fail "khal new with the README's configuration failed: $(cat "$tmp/khal.log")"
    grep -lq '^SUMMARY:Dentiste' "$HOME"/Agenda/*.ics 2>/dev/null ||
        e2e_fail "khal new wrote no event into ~/Agenda: $(ls -A "$HOME/Agenda")"
else
    e2e_log "khal is not installed (Debian package khal): its configuration is not tried"
fi

# The build folder's own launcher, from any folder, as installed.
mkdir -p "$tmp/shell"
cd "$tmp/shell"
out="$("$build/bin/quotidor" --dossier diary --ajouter "15/05/2024 10:00" Dentiste)" ||
    e2e_fail "the build's bin/quotidor --ajouter ended with $?"
[ "$out" = "10:00 Dentiste" ] || e2e_fail "the build's bin/quotidor printed '$out'"
[ -f diary/2024136.tx2 ] || e2e_fail "the page was not written in the shell's folder"
echo "ok"
