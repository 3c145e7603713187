// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QAction;

// "Ouvrir à la connexion" in "Option": checked while the session opens the
// diary at login (desktop/Autostart.h), for its reminders need the window
// open. A click writes or removes the autostart entry, and the check mark
// follows what the entry is then.
class StartAtLoginItem : public QObject
{
    Q_OBJECT
public:
    // item is checkable; programFolder is where this program lies, from
    // which the launcher is found.
    StartAtLoginItem(QAction& item, QString programFolder);

    // The command the session is to run: the launcher of this installation
    // (bin/quotidor beside libexec/quotidor/), or of a build folder
    // (bin/quotidor beside window/), else `quotidor` from the PATH.
    static QString LauncherFor(const QString& programFolder);

    // Writes or removes the entry as the check mark says; on a failure the
    // mark goes back and the error leaves, for the guard to show.
    void apply();

private:
    QAction& m_item;
    QString m_programFolder;
};
