#!/usr/bin/env bash
# `cmake --install` into a staging folder: the program, the launcher as the
# menu entry's command, a valid desktop entry and AppStream data, the icons of
# the hicolor theme and the help page; the installed launcher finds that help.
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
app=fr.quotidor.Quotidor

[ -x "$usr/bin/quotidor" ] || problem "the program is not installed"
[ -x "$usr/bin/quotidor-launcher" ] || problem "the launcher is not installed"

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
    appstreamcli validate --no-net "$metainfo" || problem "appstreamcli refuses the metainfo"
    appstreamcli validate-tree --no-net "$tmp/root" || problem "appstreamcli refuses the installed tree"
else
    problem "no AppStream metainfo at share/metainfo/$app.metainfo.xml"
fi

for size in 32 64 128; do
    png="$usr/share/icons/hicolor/${size}x$size/apps/$app.png"
    file "$png" 2>/dev/null | grep -q "PNG image data, $size x $size" || problem "no ${size}x$size PNG icon"
done

source_root="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")"
for name in 19001.tx1 19001.tx2; do
    cmp -s "$source_root/resources/help/$name" "$usr/share/quotidor/$name" ||
        problem "share/quotidor/$name is not the help page"
done

# The installed launcher, run with a stand-in program, places the installed help.
printf '#!/bin/sh\npwd >"%s/started-in"\n' "$tmp" >"$tmp/program"
chmod +x "$tmp/program"
HOME="$tmp/home" XDG_DATA_DIRS="$tmp/nothing" "$usr/bin/quotidor-launcher" "$tmp/program"
[ "$(cat "$tmp/started-in")" = "$tmp/home/Quotidor" ] || problem "the installed launcher did not start in ~/Quotidor"
cmp -s "$usr/share/quotidor/19001.tx1" "$tmp/home/Quotidor/19001.tx1" ||
    problem "the installed launcher did not place the help page"
exit "$status"
