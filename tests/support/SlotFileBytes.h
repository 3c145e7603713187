// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Cp1252.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <utility>

// A slot file as the program writes it: 26 lines in Windows-1252, each ended
// by CR LF, the given slots (numbered 1 to 26) filled.
inline QByteArray SlotFileBytes(std::initializer_list<std::pair<int, QString>> filled)
{
    QString lines[26];
    for (const auto& [n, text] : filled)
        lines[n - 1] = text;
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encodeCp1252(line) + "\r\n";
    return bytes;
}
