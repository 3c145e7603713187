// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// A second start of the program on a folder that is already open asks the
// program running there to bring its window to the front, then ends. They
// meet on a local socket of the user's, named after the folder.

// The socket's name for a folder: the same for every path that leads to it.
QString RaiseChannelName(const QString& folder);

// The running program's end: raiseRequested() for each second start.
class RaiseListener : public QObject
{
    Q_OBJECT
public:
    explicit RaiseListener(const QString& folder, QObject* parent = nullptr);

    // False when the socket cannot be opened: the program runs on without it.
    // Called only by the holder of the folder, so a socket left there by a
    // program that died is taken over.
    bool listen();

signals:
    void raiseRequested();

private:
    void answer();

    QLocalServer m_server;
    QString m_name;
};

// The second start's end: true once the program running on the folder has
// answered that its window is coming to the front; false when none answers
// within the time.
bool AskRunningProgramToRaise(const QString& folder, int timeoutMs = 5000);
