// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The diary opened at login, the freedesktop.org autostart way: a desktop entry in
// $XDG_CONFIG_HOME/autostart (by default
// ~/.config/autostart), which the session starts once the user logs in.

// "…/autostart/quotidor.desktop"; empty when there is no config folder
// (neither an absolute $XDG_CONFIG_HOME nor $HOME).
QString AutostartEntryPath();

// Whether the session will start the diary: the entry is there and not
// switched off (Hidden=true, or X-GNOME-Autostart-enabled=false, as GNOME's
// settings leave it).
bool StartsAtLogin();

// Writes the entry, the folders above it made when missing, so that the
// session runs `launcher` (the command `quotidor`); a diary elsewhere than
// ~/Quotidor (QUOTIDOR_HOME) is named in it. Throws EInOutError in French
// when it cannot be written.
void StartAtLogin(const QString& launcher, const QString& diaryHome);

// Removes the entry; none there is no error. Throws EInOutError in French
// when it cannot be removed.
void StopStartingAtLogin();

// The entry's text (UTF-8, as desktop entries are).
QByteArray AutostartEntry(const QString& launcher, const QString& diaryHome);
