// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Qt takes "[*]" in a window title for the place of its modified mark and
// leaves it out of the caption. The caption is the stored title as it stands,
// so each "[*]" is doubled, which Qt shows as one "[*]".
inline QString LiteralWindowTitle(QString title)
{
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}
