#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One iCalendar file out of a diary and into an empty one, through the
# launcher, with file names relative to the shell's folder: the slot files
# come back byte for byte, the notes stay behind, a second import adds
# nothing.
# Usage: launcher_ics.sh LAUNCHER CLI
source "$(dirname "$0")/harness.sh"
launcher="$(readlink -f "$1")"
cli="$(readlink -f "$2")"
tmp="$(mktemp -d /tmp/quotidor-launcher-ics.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT

e2e_install_launcher "$tmp" "$launcher" "$cli"
mkdir -p "$tmp/shell/diary"
export TZ=Europe/Paris
quotidor="$tmp/prefix/bin/quotidor"

cd "$tmp/shell"
"$quotidor" --dossier diary --ajouter "15/05/2024 07:00" "Réunion, budget" >/dev/null
"$quotidor" --dossier diary --ajouter "15/05/2024 07:10" "café ; croissants" >/dev/null
"$quotidor" --dossier diary --ajouter "15/05/2024 19:45" "Dîner à 20 h « chez Zoé »" >/dev/null
"$quotidor" --dossier diary --ajouter "16/05/2024 12:30" "Œuvre : 12 €" >/dev/null
"$quotidor" --dossier diary --ajouter --notes "15/05/2024" "Appeler Paul" >/dev/null

out="$("$quotidor" --dossier diary --exporter semaine.ics --du 14/05/2024 --au 20/05/2024)" ||
    e2e_fail "--exporter through the launcher ended with $?"
[ "$out" = "3 rendez-vous du 14/05/2024 au 20/05/2024 écrits dans semaine.ics" ] ||
    e2e_fail "--exporter printed '$out'"
[ -f semaine.ics ] || e2e_fail "the file was not written in the shell's folder"
[ "$(grep -c '^BEGIN:VCALENDAR' semaine.ics)" -eq 1 ] || e2e_fail "not one VCALENDAR"
! grep -q 'Appeler Paul' semaine.ics || e2e_fail "the notes were exported"

out="$("$quotidor" --dossier copie --importer semaine.ics)" ||
    e2e_fail "--importer through the launcher ended with $?"
[ "$out" = "3 rendez-vous ajoutés dans 2 pages" ] || e2e_fail "--importer printed '$out'"
[ "$(cd copie && ls)" = $'2024136.tx2\n2024137.tx2' ] || e2e_fail "the copy holds $(ls copie)"
for page in 2024136.tx2 2024137.tx2; do
    cmp -s "diary/$page" "copie/$page" || e2e_fail "$page differs after the round trip"
done

before="$(stat -c %Y.%s copie/*)"
out="$("$quotidor" --dossier copie --importer semaine.ics)"
[ "$out" = "aucun rendez-vous ajouté" ] || e2e_fail "a second import printed '$out'"
[ "$(stat -c %Y.%s copie/*)" = "$before" ] || e2e_fail "a second import wrote the pages"

# A file that is not iCalendar: one French line, exit 1, nothing written.
echo "Réunion demain à 10 h" >notes.txt
status=0
err="$("$quotidor" --dossier copie --importer notes.txt 2>&1 >/dev/null)" || status=$?
[ "$status" -eq 1 ] || e2e_fail "a text file ended with $status"
[ "$err" = "quotidor : notes.txt n'est pas un fichier iCalendar ; rien n'a été écrit" ] ||
    e2e_fail "a text file said '$err'"
[ "$(stat -c %Y.%s copie/*)" = "$before" ] || e2e_fail "a text file wrote the pages"
echo "ok"
