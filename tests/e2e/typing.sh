#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Typing into the notes and into two slots of today, then closing: the two files
# of today hold exactly what was typed, in Windows-1252 with CR LF line ends.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

E2E_TIME='@2024-05-15 10:12:00' e2e_start
type_memo $'Acheter du pain\nFête à préparer : 12 €\n\nœuf, maïs'
type_slot 5 'Dentiste à 9h'
type_slot 26 'Cinéma « Noël »'
e2e_close

# 15 May 2024 is day 136.
e2e_expect_file 2024136.tx1 'Acheter du pain\r\nF\xeate \xe0 pr\xe9parer : 12 \x80\r\n\r\n\x9cuf, ma\xefs\r\n'
e2e_expect_file 2024136.tx2 "$(slot_file_format 5 'Dentiste \xe0 9h' 26 'Cin\xe9ma \xab No\xebl \xbb')"
e2e_expect_folder 2024136.tx1 2024136.tx2 quotidor.ini
