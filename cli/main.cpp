// SPDX-License-Identifier: GPL-3.0-or-later
// quotidor-cli: the diary from the shell, without a window. The launcher
// hands over to it when its first argument is an option.
#include "cli/Commands.h"
#include "search/IndexLocation.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// --imprimer is quotidor-print's, beside this program: the command line,
// read and found sound here, goes to it whole.
int HandOverToPrint(char* argv[])
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string program = (self.parent_path() / "quotidor-print").string();
    if (!error) {
        argv[0] = const_cast<char*>(program.c_str());
        ::execv(program.c_str(), argv);
    }
    std::fprintf(stderr, "quotidor : programme introuvable : %s\n", program.c_str());
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // No QCoreApplication: nothing here needs an event loop, and every
    // command is run from scripts, where the start is most of the time.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    CliContext context = ProcessCliContext();
    context.print = [argv](const Arguments&, const QString&) { return HandOverToPrint(argv); };
    // Only --chercher asks where the cache is.
    if (arguments.contains(QStringLiteral("--chercher")))
        context.cacheFolder = DefaultCacheFolder();
    const int status = RunCommandLine(arguments, context);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("quotidor : la sortie n'a pas pu être écrite\n", stderr);
        return 1;
    }
    return status;
}
