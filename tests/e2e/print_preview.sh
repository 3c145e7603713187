#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Printing on a desktop: Ctrl+P from a slot being typed in opens Qt's print
# preview over the window, the page saved first; Escape closes it; Alt+O
# then I ("Option" > "Imprimer…") opens it again.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

# The preview's window, once it shows; empty when it does not.
preview_window()
{
    timeout 10 xdotool search --sync --onlyvisible --name '^Imprimer$' 2>/dev/null | head -n1
}
preview_gone() { [ -z "$(xdotool search --onlyvisible --name '^Imprimer$' 2>/dev/null)" ]; }

E2E_TIME='@2024-05-15 10:12:00' e2e_start
type_slot 3 'Piscine avec Zoé'
e2e_key ctrl+p
preview="$(preview_window)"
[ -n "$preview" ] || e2e_fail "Ctrl+P opened no print preview"
# Saved before the preview drew it.
e2e_expect_file 2024136.tx2 "$(slot_file_format 3 'Piscine avec Zo\xe9')"
# A preview of a page, not an empty box: it fills a good part of the screen.
eval "$(xdotool getwindowgeometry --shell "$preview")"
[ "$WIDTH" -ge 400 ] && [ "$HEIGHT" -ge 300 ] || e2e_fail "the preview is ${WIDTH}x${HEIGHT}"
xdotool windowactivate --sync "$preview" 2>/dev/null || true
e2e_key Escape
e2e_wait_for 10 preview_gone || e2e_fail "Escape left the preview open"

xdotool windowactivate --sync "$MAIN_WID" 2>/dev/null || true
e2e_key alt+o
sleep 0.5
e2e_key i
[ -n "$(preview_window)" ] || e2e_fail "Option > Imprimer… opened no print preview"
e2e_key Escape
e2e_wait_for 10 preview_gone || e2e_fail "Escape left the preview open"
e2e_close
e2e_expect_folder 2024136.tx2 quotidor.ini
