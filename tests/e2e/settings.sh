#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The settings file at start and after the close: its title becomes the
# caption, its colour the colour of the margins, its position the window's;
# the close rewrites it as six lines of at most 30 characters.
source "$(dirname "$0")/harness.sh"
E2E_LIMIT="${E2E_LIMIT:-60}"
e2e_init "$1"
export E2E_TIME='@2024-05-15 10:12:00'

# The colour of the margin left of the pages, as #RRGGBB.
margin_colour()
{
    import -window "$MAIN_WID" -crop 1x1+3+$((MENU_BAR + 100)) -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'
}

# colour-line margin-colour (or "any")
colour_row()
{
    printf 'Quotidedor\r\n%s\r\n0\r\n150\r\n150\r\n' "$1" >"$WORK/quotidor.ini"
    e2e_start
    [ "$2" = any ] || [ "$(margin_colour)" = "$2" ] || e2e_fail "the margins are $(margin_colour), expected $2"
    [ -z "$(e2e_boxes)" ] || e2e_fail "a box opened at start: $(tail -n1 "$BOXES_LOG")"
    e2e_close
    e2e_expect_file quotidor.ini "$(ini_format Quotidedor "$1" 0 150 150 '')"
}

long_lines()
{
    printf '%b\r\n' 'Agenda de la famille Lef\xe8vre-Dupont 2024' 7112127 0 300 200 \
        'une note libre de plus de trente caract\xe8res' sept huit >"$WORK/quotidor.ini"
    E2E_TITLE='Agenda de la famille Lefèvre-D' e2e_start
    frame="$(e2e_frame_position "$MAIN_WID")"
    [ "$frame" = "300 200" ] || e2e_fail "the window frame is at $frame, expected 300 200"
    e2e_close
    e2e_expect_file quotidor.ini "$(ini_format 'Agenda de la famille Lef\xe8vre-D' 7112127 0 300 200 \
        'une note libre de plus de tren')"
}

e2e_row "the default colour 7112127 is red 191, green 133, blue 108" colour_row 7112127 '#BF856C'
e2e_row "a colour of 255 is red" colour_row 255 '#FF0000'
e2e_row "a colour that is not a number leaves white, without a message" colour_row 'Hasard' '#FFFFFF'
e2e_row "random colours stay on" colour_row hasard any
e2e_row "long lines come back cut to 30 characters, six lines" long_lines
e2e_finish
