// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QList>
#include <QString>

// One line of a page that holds all the words looked for.
struct SearchHit {
    // A part of the line that matched a word, in characters of the line.
    struct Mark {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Mark&) const = default;
    };

    Day day;
    // 1 to 26 for a slot, 0 for a line of the notes.
    int slot = 0;
    // The line of the notes (from 0) when slot is 0.
    int memoLine = 0;
    QString text;
    QList<Mark> marks;
};
