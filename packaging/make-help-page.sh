#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the help page that Quotidor shows under "Aide" (F1): the day page of
# 1 January 1900, 19001.tx1 (the notes) and 19001.tx2 (one line per half-hour
# slot, 07:00 to 19:30), in the program's own file format: Windows-1252, no
# byte-order mark, every line ended by CR LF.
# Usage: make-help-page.sh [FOLDER]   (default: resources/help)
set -euo pipefail
out="${1:-$(cd "$(dirname "$0")/.." && pwd)/resources/help}"
mkdir -p "$out"

# iconv fails on a character that Windows-1252 cannot hold, so nothing is lost silently.
to_day_file() { iconv -f UTF-8 -t WINDOWS-1252 | sed 's/$/\r/'; }

# Lines are kept short: the notes field is about 34 characters wide.
to_day_file >"$out/19001.tx1" <<'TEXT'
QUOTIDOR : MODE D'EMPLOI
Un jour par page : les notes à
gauche, les rendez-vous de 07:00
à 19:30 à droite. Cette aide est
la page du 1er janvier 1900 : elle
se modifie comme les autres.

CHANGER DE JOUR
Flèche bleue à droite (ou menu
J +) : jour suivant ; flèche à
gauche (ou J -) : jour précédent.
Aujourd'hui : revient au jour
courant. F1 ou ? > Aide : cette
page.

ALLER À UNE DATE
Cliquez le jour ou son nom dans
le bloc rouge, ou le menu Date,
puis tapez l'une des formes :
 15/08/2024  une date, au format
             de date du système
 100         le 100e jour de
             l'année affichée
 +10, -10    10 jours plus loin,
             10 jours plus tôt
 S20         la semaine 20
 S+2, S-2    2 semaines plus
             loin, plus tôt
Les jours vont de 1 à 365, les
semaines de 1 à 52. Annuler
revient à la date affichée.

RAPPELS
Un texte dans une case horaire
d'aujourd'hui est rappelé à son
heure par un bip, une fenêtre et
une notification du bureau, deux
fois, à une minute d'écart.
Option > Pré Alarme : rappel en
avance de 0 à 60 minutes ; -1 :
aucun rappel.

CLAVIER
Haut, Bas, Entrée : case horaire
précédente ou suivante.
Ctrl+Page suivante, Ctrl+Page
précédente : jour suivant, jour
précédent.
F2 : nouvelle couleur, si
Option > Couleur au hasard est
cochée.
F10, ou Alt et la lettre
soulignée : les menus.

AUTRES COMMANDES
Effacer : vide la page affichée.
Titre : titre de la fenêtre.
Option > Couleur : couleur du
fond de la fenêtre.

FICHIERS
Tout est dans le dossier
~/Quotidor. Chaque jour a deux
fichiers nommés par l'année et
le jour de l'année (2024136 :
le 15 mai 2024) :
 2024136.tx1  les notes
 2024136.tx2  les 26 cases
Une moitié de page vide n'a pas
de fichier. quotidor.ini garde
le titre, la couleur, l'avance
des rappels et la position de
la fenêtre. La page est
enregistrée chaque minute, au
changement de jour et à la
fermeture.
TEXT

# One shortcut per slot line, 26 lines; about 28 characters fit in a slot.
slots="$(cat <<'TEXT'
Raccourcis et commandes :
F1 : cette page d'aide
F2 : couleur au hasard
Haut : case au-dessus
Bas, Entrée : case dessous
Ctrl+Pg suiv. : jour suivant
Ctrl+Pg préc. : jour d'avant
Aujourd'hui : ce jour-ci
Clic sur le jour : une date
Date : aller à une date
  jj/mm/aaaa : cette date
  jjj : ce jour de l'année
  +n, -n : n jours plus loin
  Sss : la semaine ss
  S+n, S-n : n semaines
Effacer : vider la page
Titre : nom de la fenêtre
Option > Couleur : le fond
Option > Couleur au hasard
Option > Pré Alarme :
  rappel n minutes avant
  (-1 : aucun rappel)
? > Credit : à propos
Case remplie : rappel
Pages dans ~/Quotidor
Sauvées chaque minute
TEXT
)"
if [ "$(printf '%s\n' "$slots" | wc -l)" -ne 26 ]; then
    echo "make-help-page.sh: the slot file needs exactly 26 lines" >&2
    exit 1
fi
printf '%s\n' "$slots" | to_day_file >"$out/19001.tx2"
