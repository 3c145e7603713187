#!/usr/bin/env bash
# The Debian package made by CPack: its files, its menu entry and its
# dependencies on the libraries and the Qt plugin the program needs.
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
app=fr.quotidor.Quotidor

dpkg-deb -c "$deb" >"$tmp/listing"
awk '{ print $NF }' "$tmp/listing" | sed 's|^\./||' >"$tmp/contents"
for path in usr/bin/quotidor usr/bin/quotidor-launcher \
    "usr/share/applications/$app.desktop" "usr/share/metainfo/$app.metainfo.xml" \
    "usr/share/icons/hicolor/32x32/apps/$app.png" \
    usr/share/quotidor/19001.tx1 usr/share/quotidor/19001.tx2; do
    grep -qx "$path" "$tmp/contents" || problem "the package lacks /$path"
done
# Nothing of the build or the tests.
grep -E '\.(a|h|so)$|test|probe|render' "$tmp/contents" && problem "the package holds build or test files"
grep -q 'rwxr-xr-x root/root .* ./usr/bin/quotidor-launcher$' "$tmp/listing" ||
    problem "the launcher is not an executable owned by root"

depends="$(dpkg-deb -f "$deb" Depends)"
for package in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins fonts-liberation; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || problem "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = quotidor ] || problem "the package is not named quotidor"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || problem "wrong architecture"

dpkg-deb -x "$deb" "$tmp/root"
desktop-file-validate "$tmp/root/usr/share/applications/$app.desktop" || problem "invalid desktop entry"
[ "$(sed -n 's/^Exec=//p' "$tmp/root/usr/share/applications/$app.desktop")" = quotidor-launcher ] ||
    problem "the menu entry does not run quotidor-launcher"
exit "$status"
