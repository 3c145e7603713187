// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QSocketNotifier;

// A second start of the program on a folder that is already open asks the
// program running there to bring its window to the front, then ends. They
// meet on a local (AF_UNIX) socket of the user's, named after the folder.
// The second start hands over the activation token it was started with
// (XDG_ACTIVATION_TOKEN, which a launcher or the shell gives it): on Wayland
// a window comes to the front with the keyboard only with such a token.
//
// The socket is written on the system's calls with a QSocketNotifier rather
// than with QLocalServer: QtNetwork and the eight Kerberos, proxy and
// resolver libraries it brings cost every start about a tenth of the time of
// an empty window, for one line exchanged now and then.

// The socket's name for a folder: the same for every path that leads to it.
QString RaiseChannelName(const QString& folder);

// What came of a second start's request.
enum class RaiseOutcome {
    Raised,       // the window is in front
    WithoutToken, // no token came, and the desktop wants one
    Refused,      // the desktop did not bring the window to the front
};

// The running program's end: raiseRequested() for each second start.
class RaiseListener : public QObject
{
    Q_OBJECT
public:
    // Brings the window to the front with the token (empty for none) and
    // calls answer once it knows what came of it.
    using Raiser =
        std::function<void(const QString& token, std::function<void(RaiseOutcome)> answer)>;

    explicit RaiseListener(const QString& folder, QObject* parent = nullptr);
    ~RaiseListener() override;

    // Without a raiser, each request is answered as raised at once.
    void setRaiser(Raiser raiser) { m_raiser = std::move(raiser); }

    // False when the socket cannot be opened: the program runs on without it.
    // Called only by the holder of the folder, so a socket left there by a
    // program that died is taken over.
    bool listen();

signals:
    void raiseRequested(const QString& token);

private:
    void accept();
    void read(int client, QSocketNotifier* notifier);
    void answer(int client, RaiseOutcome outcome);

    QString m_name;
    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
    // What each caller has said so far, until its line is whole.
    QHash<int, QByteArray> m_heard;
    Raiser m_raiser;
};

// The second start's end: what the program running on the folder answered,
// handed token (empty for none); std::nullopt when none answers within the
// time.
std::optional<RaiseOutcome>
AskRunningProgramToRaise(const QString& folder, const QString& token = {}, int timeoutMs = 5000);
