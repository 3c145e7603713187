// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>

struct Arguments;

// What the commands need of the process, handed in so that a test can run
// them in its own process: the environment's folders, whether each output
// is a terminal, and where the output goes.
struct CliContext {
    // QUOTIDOR_HOME and HOME, empty when unset.
    QString quotidorHome;
    QString home;
    // Where the search index lives (search/IndexLocation.h).
    QString cacheFolder;
    // The IANA zone of --exporter and --importer; empty for the user's
    // ($TZ, /etc/localtime).
    QString timeZone;
    bool outIsTerminal = false;
    bool errIsTerminal = false;
    // NO_COLOR is set: no colour even on a terminal.
    bool noColour = false;
    std::function<void(QByteArrayView)> writeOut;
    std::function<void(QByteArrayView)> writeErr;
    // Run by --ajouter between its read of the page and its write, when
    // set: a test lands another writer's change there. None in the program.
    std::function<void()> beforeWrite;
    // --imprimer, with the folder of the diary: it draws with QtGui, which
    // quotidor-cli does not load. Set in quotidor-print (cli/PrintCommand.h);
    // quotidor-cli sets it to hand the command line over to that program.
    std::function<int(const Arguments&, const QString& folder)> print;
};

// The context of this process: its environment, whether its outputs are
// terminals, and its standard output and error.
CliContext ProcessCliContext();

// The exit statuses, as grep gives them.
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1; // nothing found, a refused write, a file not read or written
inline constexpr int ExitUsage = 2;

// Runs the command line (the arguments after the program's name) and gives
// the exit status. The clock is runtime/Clock.h's. Nothing escapes: an error
// ends the command with its message on the error output.
int RunCommandLine(const QStringList& arguments, const CliContext& context);
