#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The launcher hands a command line that starts with an option over to
# quotidor-cli, in the folder the user typed it in; the window's program,
# started without any display, says so in one French line.
# Usage: launcher_cli.sh LAUNCHER CLI WINDOW_PROGRAM
source "$(dirname "$0")/harness.sh"
launcher="$(readlink -f "$1")"
cli="$(readlink -f "$2")"
window="$(readlink -f "$3")"
tmp="$(mktemp -d /tmp/quotidor-launcher-cli.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT

e2e_install_launcher "$tmp" "$launcher" "$cli"
mkdir -p "$tmp/shell/diary"

# A relative --dossier is the shell's folder's, not ~/Quotidor's.
cd "$tmp/shell"
out="$("$tmp/prefix/bin/quotidor" --dossier diary --ajouter "15/05/2024 10:00" Dentiste)" ||
    e2e_fail "--ajouter through the launcher ended with $?"
[ "$out" = "10:00 Dentiste" ] || e2e_fail "--ajouter printed '$out'"
[ -f diary/2024136.tx2 ] || e2e_fail "the page was not written in the shell's folder"
out="$("$tmp/prefix/bin/quotidor" --agenda --dossier diary --du 15/05/2024 --jours 1)"
[ "$out" = $'Mercredi 15 Mai 2024\n10:00 Dentiste' ] || e2e_fail "--agenda printed '$out'"
# The hand-over comes before the launcher makes the diary's folder or
# places the help page: a command never touches ~/Quotidor by itself.
[ ! -e "$tmp/home/Quotidor" ] || e2e_fail "the launcher made ~/Quotidor for a command"

# The exit status and the error output come through the launcher as they are.
status=0
err="$("$tmp/prefix/bin/quotidor" --agenda --du 31/02/2024 2>&1 >/dev/null)" || status=$?
[ "$status" -eq 2 ] || e2e_fail "a wrong date ended with $status"
case "$err" in "quotidor : date invalide"*) ;; *) e2e_fail "a wrong date said '$err'" ;; esac

# Without a display the window's program says so and ends with 1, instead
# of Qt's abort.
status=0
err="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$window" 2>&1)" || status=$?
[ "$status" -eq 1 ] || e2e_fail "without a display the program ended with $status: $err"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || e2e_fail "without a display it said: $err"
case "$err" in "quotidor : aucun affichage graphique"*) ;; *) e2e_fail "without a display: '$err'" ;; esac
# The same with WAYLAND_DISPLAY alone, naming a compositor that is not there
# (or with no Wayland plugin of Qt's): Qt would fall back to X11 and abort.
status=0
err="$(env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-quotidor-absent \
    XDG_RUNTIME_DIR="$tmp" "$window" 2>&1)" || status=$?
[ "$status" -eq 1 ] || e2e_fail "with an absent Wayland display the program ended with $status: $err"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || e2e_fail "with an absent Wayland display it said: $err"
case "$err" in "quotidor : aucun affichage graphique (l'affichage Wayland « $tmp/wayland-quotidor-absent » n'existe pas"*) ;;
    *) e2e_fail "with an absent Wayland display: '$err'" ;;
esac
echo "ok"
