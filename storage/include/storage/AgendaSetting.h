// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <utility>

// The shared agenda's folder (a vdir: one .ics file an appointment, which
// khal and vdirsyncer read and write), chosen in the window and kept apart
// from the diary: the diary's folder may be synced to other machines, each
// with its own agenda or none, and quotidor.ini keeps its six lines.
//
// The file holds the folder's path alone, in UTF-8; no file means no agenda.
class AgendaSetting
{
public:
    // $XDG_CONFIG_HOME/quotidor/agenda (~/.config/quotidor/agenda when unset).
    static QString defaultFile();

    explicit AgendaSetting(QString file = defaultFile()) : m_file(std::move(file)) {}

    const QString& file() const { return m_file; }
    // The folder stored, or the empty text when none is. A file that cannot
    // be read throws EInOutError.
    QString stored() const;
    // Stores folder (absolute, cleaned), or removes the file for the empty
    // text; replaced whole, so that a failed write leaves the last choice.
    // Throws EInOutError.
    void store(const QString& folder) const;

    // The folder the program uses: QUOTIDOR_AGENDA when set and not empty
    // (for scripts and tests), the stored one otherwise; empty for none.
    QString inUse() const;
    // QUOTIDOR_AGENDA, empty when unset.
    static QString fromEnvironment();

private:
    QString m_file;
};
