// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A second start of the program on a folder that is already open asks the
// program running there to bring its window to the front, then ends. They
// meet on a local (AF_UNIX) socket of the user's, named after the folder.
//
// The socket is written on the system's calls with a QSocketNotifier rather
// than with QLocalServer: QtNetwork and the eight Kerberos, proxy and
// resolver libraries it brings cost every start about a tenth of the time of
// an empty window, for one line exchanged now and then.

// The socket's name for a folder: the same for every path that leads to it.
QString RaiseChannelName(const QString& folder);

// The running program's end: raiseRequested() for each second start.
class RaiseListener : public QObject
{
    Q_OBJECT
public:
    explicit RaiseListener(const QString& folder, QObject* parent = nullptr);
    ~RaiseListener() override;

    // False when the socket cannot be opened: the program runs on without it.
    // Called only by the holder of the folder, so a socket left there by a
    // program that died is taken over.
    bool listen();

signals:
    void raiseRequested();

private:
    void accept();
    void read(int client, QSocketNotifier* notifier);

    QString m_name;
    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
    // What each caller has said so far, until its line is whole.
    QHash<int, QByteArray> m_heard;
};

// The second start's end: true once the program running on the folder has
// answered that its window is coming to the front; false when none answers
// within the time.
bool AskRunningProgramToRaise(const QString& folder, int timeoutMs = 5000);
