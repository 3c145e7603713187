// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/LineBreaks.h"

// Evens out line breaks, to spaces or to "\n"; CR LF is replaced first, so that it counts as one
// break.
QString JoinedOnOneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QString WithNewlineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
