#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package made by CPack: its files, its menu entry, its
# dependencies on the libraries, the Qt plugin and the Qt translations the
# program needs, its documentation, and lintian's verdict on all of it.
# Usage: deb.sh BUILD_FOLDER
set -euo pipefail
build="$(readlink -f "$1")"
tmp="$(mktemp -d /tmp/quotidor-deb.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
status=0
problem()
{
    echo "FAIL: $*" >&2
    status=1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || {
    cat "$tmp/cpack.log" >&2
    exit 1
}
deb="$(ls "$tmp"/out/quotidor_*.deb)"
app=fr.quotidor.quotidor

dpkg-deb -c "$deb" >"$tmp/listing"
awk '{ print $NF }' "$tmp/listing" | sed 's|^\./||' >"$tmp/contents"
for path in usr/bin/quotidor usr/libexec/quotidor/quotidor usr/libexec/quotidor/quotidor-cli \
    usr/libexec/quotidor/quotidor-print \
    usr/share/bash-completion/completions/quotidor \
    "usr/share/applications/$app.desktop" "usr/share/metainfo/$app.metainfo.xml" \
    "usr/share/icons/hicolor/32x32/apps/$app.png" "usr/share/icons/hicolor/scalable/apps/$app.svg" \
    usr/share/quotidor/19001.tx1 usr/share/quotidor/19001.tx2 \
    usr/share/doc/quotidor/copyright usr/share/doc/quotidor/changelog.gz \
    usr/share/man/man1/quotidor.1.gz usr/share/man/fr/man1/quotidor.1.gz; do
    grep -qx "$path" "$tmp/contents" || problem "the package lacks /$path"
done
# Nothing of the build or the tests.
grep -E '\.(a|h|so)$|test|probe|render' "$tmp/contents" && problem "the package holds build or test files"
grep -q 'rwxr-xr-x root/root .* ./usr/bin/quotidor$' "$tmp/listing" ||
    problem "the launcher is not an executable owned by root"

depends="$(dpkg-deb -f "$deb" Depends)"
for package in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins fonts-liberation \
    qt6-translations-l10n libcanberra0 libsqlite3-0; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || problem "Depends lacks $package: $depends"
done
# The index needs sqlite_schema, which SQLite has from 3.33 on.
[[ ", $depends," == *", libsqlite3-0 (>= 3.33),"* ]] ||
    problem "Depends does not ask for SQLite 3.33 or later: $depends"
[ "$(dpkg-deb -f "$deb" Package)" = quotidor ] || problem "the package is not named quotidor"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || problem "wrong architecture"

dpkg-deb -x "$deb" "$tmp/root"
desktop-file-validate "$tmp/root/usr/share/applications/$app.desktop" || problem "invalid desktop entry"
[ "$(sed -n 's/^Exec=//p' "$tmp/root/usr/share/applications/$app.desktop")" = quotidor ] ||
    problem "the menu entry does not run quotidor"
head -n1 "$tmp/root/usr/bin/quotidor" | grep -qx '#!/bin/sh' || problem "/usr/bin/quotidor is not the launcher"

# One version everywhere: the package's, the changelog's, the AppStream release's.
version="$(dpkg-deb -f "$deb" Version)"
changelog_version="$(zcat "$tmp/root/usr/share/doc/quotidor/changelog.gz" | sed -n '1s/^quotidor (\([^)]*\)).*/\1/p')"
[ "$changelog_version" = "$version" ] || problem "the changelog is at $changelog_version, the package at $version"
grep -q "<release version=\"$version\"" "$tmp/root/usr/share/metainfo/$app.metainfo.xml" ||
    problem "the AppStream data has no release $version"

# No RUNPATH, and Debian's hardening: PIE, read-only relocations bound at start.
program="$tmp/root/usr/libexec/quotidor/quotidor"
dynamic="$(readelf -d "$program")"
grep -q -E 'RPATH|RUNPATH' <<<"$dynamic" && problem "the program has a RUNPATH"
grep -q 'Flags: .*NOW.*PIE' <<<"$dynamic" || problem "the program is not PIE with BIND_NOW"
grep -q GNU_RELRO <<<"$(readelf -lW "$program")" || problem "the program has no RELRO"
grep -q __stack_chk_fail <<<"$(nm -D "$program")" || problem "the program is built without the stack protector"

# Every tag, pedantic ones included, is either mended or overridden with its reason.
if ! lintian --pedantic --display-info --tag-display-limit 0 --fail-on error,warning,info,pedantic \
    "$deb" >"$tmp/lintian" 2>&1; then
    grep -v 'running with root privileges' "$tmp/lintian" >&2
    problem "lintian finds fault with the package"
fi
exit "$status"
