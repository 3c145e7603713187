// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <initializer_list>

// The lines as a file of the program holds them: each one ended by CR LF.
inline QByteArray CrLfLines(const QList<QByteArray>& lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Lines whose CR LF falls across each of the given byte offsets (the CR just
// before it, the LF at it), as a reader that fills a buffer of that size
// meets them; then the lines "after 1", "after 2", ...
inline QByteArray LinesBreakingAt(std::initializer_list<qsizetype> offsets, int linesAfter)
{
    QByteArray bytes;
    for (qsizetype offset : offsets) {
        bytes.append(offset - 1 - bytes.size(), 'x');
        bytes.append("\r\n");
    }
    for (int n = 1; n <= linesAfter; ++n)
        bytes.append("after " + QByteArray::number(n) + "\r\n");
    return bytes;
}
