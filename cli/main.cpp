// SPDX-License-Identifier: GPL-3.0-or-later
// quotidor-cli: the diary from the shell, without a window. The launcher
// hands over to it when its first argument is an option.
#include "cli/Commands.h"
#include "search/IndexLocation.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{

QString Environment(const char* name)
{
    return QString::fromLocal8Bit(std::getenv(name));
}

void Write(std::FILE* stream, QByteArrayView bytes)
{
    std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stream);
}

} // namespace

int main(int argc, char* argv[])
{
    // No QCoreApplication: nothing here needs an event loop, and every
    // command is run from scripts, where the start is most of the time.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    CliContext context;
    context.quotidorHome = Environment("QUOTIDOR_HOME");
    context.home = Environment("HOME");
    context.outIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    context.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
    context.noColour = std::getenv("NO_COLOR") != nullptr;
    context.writeOut = [](QByteArrayView bytes) { Write(stdout, bytes); };
    context.writeErr = [](QByteArrayView bytes) {
        Write(stderr, bytes);
        std::fflush(stderr);
    };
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
