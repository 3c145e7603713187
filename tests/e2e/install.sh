#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a staging folder: the program out of the PATH, the
# launcher as the command and the menu entry's, a valid desktop entry and
# AppStream data, the icons of the hicolor theme, the manual pages and the help
# page; the installed launcher finds the program and that help.
# Usage: install.sh BUILD_FOLDER
set -euo pipefail
build="$(readlink -f "$1")"
tmp="$(mktemp -d /tmp/quotidor-install.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
status=0
problem()
{
    echo "FAIL: $*" >&2
    status=1
}

DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >"$tmp/install.log"
usr="$tmp/root/usr"
app=fr.quotidor.quotidor

[ -x "$usr/libexec/quotidor/quotidor" ] || problem "the program is not installed in libexec/quotidor"
[ -x "$usr/bin/quotidor" ] || problem "the launcher is not installed as bin/quotidor"
[ -x "$usr/libexec/quotidor/quotidor-cli" ] || problem "quotidor-cli is not installed in libexec/quotidor"
[ -x "$usr/libexec/quotidor/quotidor-print" ] || problem "quotidor-print is not installed in libexec/quotidor"
# --imprimer through the installed launcher, without a display.
mkdir -p "$tmp/diary"
(unset DISPLAY WAYLAND_DISPLAY; HOME="$tmp/home" "$usr/bin/quotidor" --dossier "$tmp/diary" \
    --imprimer "$tmp/mois.pdf" --mois --du 01/05/2024 >/dev/null) &&
    pdftotext "$tmp/mois.pdf" - | grep -q 'Mai 2024' ||
    problem "bin/quotidor --imprimer does not write the month's PDF"
# The command line through the installed launcher, and its completion.
HOME="$tmp/home" "$usr/bin/quotidor" --version | grep -q '^quotidor (Quotidor) ' ||
    problem "bin/quotidor --version does not reach quotidor-cli"
completion="$usr/share/bash-completion/completions/quotidor"
[ "$(bash -c 'source "$1"; COMP_WORDS=(quotidor --ag); COMP_CWORD=1; _quotidor; echo "${COMPREPLY[*]}"' \
    sh "$completion")" = "--agenda" ] || problem "the bash completion does not complete --ag"
[ "$(bash -c 'source "$1"; COMP_WORDS=(quotidor --impr); COMP_CWORD=1; _quotidor; echo "${COMPREPLY[*]}"' \
    sh "$completion")" = "--imprimer" ] || problem "the bash completion does not complete --impr"
[ "$(bash -c 'source "$1"; COMP_WORDS=(quotidor --du auj); COMP_CWORD=2; _quotidor; echo "${COMPREPLY[*]}"' \
    sh "$completion")" = "aujourd\\'hui" ] || problem "the bash completion does not complete a date word"
mkdir -p "$tmp/files/mai" && touch "$tmp/files/mai.ics" "$tmp/files/mai.txt"
[ "$(cd "$tmp/files" && bash -c 'source "$1"; COMP_WORDS=(quotidor --importer ma); COMP_CWORD=2; _quotidor; echo "${COMPREPLY[*]}"' \
    sh "$completion")" = "mai mai.ics" ] || problem "the bash completion does not offer the .ics files to --importer"

desktop="$usr/share/applications/$app.desktop"
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || problem "desktop-file-validate refuses the desktop entry"
    exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
    [ -x "$usr/bin/${exec_line%% *}" ] || problem "the menu entry runs '$exec_line', which is not installed in bin"
    icon="$(sed -n 's/^Icon=//p' "$desktop")"
    [ -f "$usr/share/icons/hicolor/32x32/apps/$icon.png" ] || problem "no 32x32 icon named $icon"
else
    problem "no desktop entry at share/applications/$app.desktop"
fi

metainfo="$usr/share/metainfo/$app.metainfo.xml"
if [ -f "$metainfo" ]; then
    # With the network: an address given must be one that answers.
    appstreamcli validate --pedantic "$metainfo" || problem "appstreamcli refuses the metainfo"
    grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
        problem "the AppStream data does not launch $app.desktop"
    appstreamcli validate-tree --no-net "$tmp/root" || problem "appstreamcli refuses the installed tree"
else
    problem "no AppStream metainfo at share/metainfo/$app.metainfo.xml"
fi

for size in 16 24 32 48 64 128 256; do
    png="$usr/share/icons/hicolor/${size}x$size/apps/$app.png"
    file "$png" 2>/dev/null | grep -q "PNG image data, $size x $size" || problem "no ${size}x$size PNG icon"
done
svg="$usr/share/icons/hicolor/scalable/apps/$app.svg"
file "$svg" 2>/dev/null | grep -q "SVG Scalable Vector Graphics" || problem "no scalable SVG icon"

# The manual pages: troff that man reads without a warning, French and English.
for page in "$usr/share/man/man1/quotidor.1.gz" "$usr/share/man/fr/man1/quotidor.1.gz"; do
    if [ -f "$page" ]; then
        warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
        [ -z "$warnings" ] || problem "man warns about $page: $warnings"
    else
        problem "no manual page $page"
    fi
done
LC_ALL=C.UTF-8 man -E UTF-8 -l "$usr/share/man/fr/man1/quotidor.1.gz" 2>/dev/null | grep -q "agenda quotidien" ||
    problem "the French manual page is not French"

source_root="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")"
for name in 19001.tx1 19001.tx2; do
    cmp -s "$source_root/resources/help/$name" "$usr/share/quotidor/$name" ||
        problem "share/quotidor/$name is not the help page"
done

# The installed launcher, run with a stand-in program, places the installed help.
printf '#!/bin/sh\npwd >"%s/started-in"\n' "$tmp" >"$tmp/program"
chmod +x "$tmp/program"
HOME="$tmp/home" XDG_DATA_DIRS="$tmp/nothing" "$usr/bin/quotidor" "$tmp/program"
[ "$(cat "$tmp/started-in")" = "$tmp/home/Quotidor" ] || problem "the installed launcher did not start in ~/Quotidor"
cmp -s "$usr/share/quotidor/19001.tx1" "$tmp/home/Quotidor/19001.tx1" ||
    problem "the installed launcher did not place the help page"
# Without an argument it starts the program of its own prefix.
cp "$tmp/program" "$usr/libexec/quotidor/quotidor"
rm -f "$tmp/started-in"
HOME="$tmp/home" "$usr/bin/quotidor"
[ "$(cat "$tmp/started-in" 2>/dev/null)" = "$tmp/home/Quotidor" ] ||
    problem "bin/quotidor did not start libexec/quotidor/quotidor in ~/Quotidor"
exit "$status"
