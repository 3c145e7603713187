#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --imprimer through the launcher, without a display: the PDF of the week
# lands in the shell's folder under its relative name and holds the slots'
# texts with their accents; a bad option or date says why, exits 2 and
# writes no file; a file that cannot be written exits 1.
# Usage: launcher_print.sh LAUNCHER CLI
source "$(dirname "$0")/harness.sh"
launcher="$(readlink -f "$1")"
cli="$(readlink -f "$2")"
tmp="$(mktemp -d /tmp/quotidor-launcher-print.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT

e2e_install_launcher "$tmp" "$launcher" "$cli"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$tmp/shell/diary"
quotidor="$tmp/prefix/bin/quotidor"
cd "$tmp/shell"
"$quotidor" --dossier diary --ajouter "15/05/2024 07:00" "Élève cœur « Noël »" >/dev/null
"$quotidor" --dossier diary --ajouter --notes "17/05/2024" "Appeler Paul" >/dev/null

out="$("$quotidor" --dossier diary --imprimer semaine.pdf --du 15/05/2024 2>&1)" ||
    e2e_fail "--imprimer through the launcher ended with $?: $out"
[ "$out" = "semaine.pdf écrit : la semaine du 13/05/2024 au 19/05/2024" ] ||
    e2e_fail "--imprimer printed '$out'"
text="$(pdftotext semaine.pdf -)"
grep -q "Élève cœur « Noël »" <<<"$text" || e2e_fail "the slot's text is not in the PDF: $text"
grep -q "Appeler Paul" <<<"$text" || e2e_fail "the notes are not in the PDF"
pdfinfo semaine.pdf | grep -Eq 'Page size: +84[12](\.[0-9]+)? x 595(\.[0-9]+)? pts \(A4\)' ||
    e2e_fail "the week is not on A4 landscape: $(pdfinfo semaine.pdf | grep 'Page size')"

for bad in "--jour --mois" "--du 30/02/2024" "--jours 3" "--semaine=oui"; do
    status=0
    # shellcheck disable=SC2086
    err="$("$quotidor" --dossier diary --imprimer refus.pdf $bad 2>&1 >/dev/null)" || status=$?
    [ "$status" -eq 2 ] || e2e_fail "'$bad' ended with $status"
    [[ $err == "quotidor : "* ]] || e2e_fail "'$bad' said '$err'"
    [ ! -e refus.pdf ] || e2e_fail "'$bad' wrote a file"
done

status=0
"$quotidor" --dossier diary --imprimer absent/mois.pdf --mois 2>/dev/null || status=$?
[ "$status" -eq 1 ] || e2e_fail "a file that cannot be written ended with $status"
[ "$(ls)" = $'diary\nsemaine.pdf' ] || e2e_fail "the shell's folder holds $(ls)"
echo "ok"
