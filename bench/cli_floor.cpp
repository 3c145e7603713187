// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a command of quotidor-cli: a QtCore program that starts a
// QCoreApplication and prints one line, built with the same flags.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::puts("10:00 Dentiste");
    return 0;
}
