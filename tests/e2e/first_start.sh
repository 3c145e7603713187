#!/usr/bin/env bash
# First start in an empty folder: the settings file appears with its five
# default lines and the window opens with its frame at 150, 150; the close adds
# the position as lines 4 and 5 and an empty sixth line. Nothing else is written.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

E2E_TIME='@2024-05-15 10:12:00' e2e_start

e2e_expect_file quotidor.ini "$(ini_format Quotidedor 7112127 0 150 150)"
frame="$(e2e_frame_position "$MAIN_WID")"
[ "$frame" = "150 150" ] || e2e_fail "the window frame is at $frame, expected 150 150"

e2e_close
e2e_expect_file quotidor.ini "$(ini_format Quotidedor 7112127 0 150 150 '')"
e2e_expect_folder quotidor.ini
