// SPDX-License-Identifier: GPL-3.0-or-later
// quotidor-print: --imprimer, the diary as a PDF, from the shell and without a
// display. quotidor-cli hands that command line over to it: drawing needs
// QtGui, which the other commands do without.
#include "cli/Commands.h"
#include "cli/PrintCommand.h"

#include <QGuiApplication>
#include <cstdio>

namespace
{

// Qt's own notes (no runtime folder, a font fallback) are no message of this
// command: what the user reads on the error output is ours alone.
void QuietQt(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(QuietQt);
    // The PDF needs no display, and without one Qt's other platforms abort.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes none of the command line: "-platform" and the like are ours to refuse.
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    CliContext context = ProcessCliContext();
    context.print = [&context](const Arguments& parsed, const QString& folder) {
        return PrintToPdf(parsed, folder, context);
    };
    const int status = RunCommandLine(arguments, context);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("quotidor : la sortie n'a pas pu être écrite\n", stderr);
        return 1;
    }
    return status;
}
