// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Commands.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{

// Fills a CliContext from the environment and the standard streams, both outputs going through one
// raw byte writer. The cache folder, time zone, test hook and print function keep their defaults,
// so a caller that needs them sets them afterwards.
QString Environment(const char* name)
{
    return QString::fromLocal8Bit(std::getenv(name));
}

void Write(std::FILE* stream, QByteArrayView bytes)
{
    std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stream);
}

} // namespace

CliContext ProcessCliContext()
{
    CliContext context;
    context.quotidorHome = Environment("QUOTIDOR_HOME");
    context.home = Environment("HOME");
    context.outIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    context.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
    context.noColour = std::getenv("NO_COLOR") != nullptr;
    context.writeOut = [](QByteArrayView bytes) { Write(stdout, bytes); };
    // Flushed at each message, while standard output stays buffered until the program's final
    // fflush.
    context.writeErr = [](QByteArrayView bytes) {
        Write(stderr, bytes);
        std::fflush(stderr);
    };
    return context;
}
