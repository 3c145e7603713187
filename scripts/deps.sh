#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running and testing need, when
# any is missing. As root it runs apt-get; otherwise it prints the one line to run.
set -euo pipefail

# qt6-base-dev brings Qt's PrintSupport too (libqt6printsupport6, its CUPS plugin).
build_packages=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n libgl-dev
    libcanberra-dev pkgconf sound-theme-freedesktop fonts-liberation libsqlite3-dev scdoc
    libical-dev tzdata)
# The tests build the benchmarks too (with clang), so that they keep compiling.
test_packages=(libgtest-dev libgmock-dev xvfb xdotool x11-utils faketime imagemagick openbox
    desktop-file-utils appstream clang libclang-rt-14-dev libfuzzer-14-dev file util-linux
    dpkg-dev xclip locales poppler-utils libbenchmark-dev libx11-dev lintian man-db syncthing curl jq
    python3-pyatspi python3-gi gir1.2-atspi-2.0 at-spi2-core dbus tzdata
    khal vdirsyncer radicale python3-icalendar xterm libglib2.0-bin gvfs mutter qt6-wayland
    libwayland-dev wayland-protocols)
bench_packages=(hyperfine dbus)
# scripts/test links its sanitizer trees with lld.
test_packages+=(lld)

case "${1:-run}" in
    run) wanted=("${build_packages[@]}") ;;
    test) wanted=("${build_packages[@]}" "${test_packages[@]}") ;;
    bench) wanted=("${build_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
    *) echo "usage: $0 [run|test|bench]" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "Paquets manquants. Lancez :" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi
