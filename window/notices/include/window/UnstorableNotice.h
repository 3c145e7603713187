// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QObject>
#include <QSet>
#include <QString>

class Boxes;
class DayPage;
class TypingPause;

// Tells the user which characters the day files cannot store and were left
// out of what was typed or pasted: each character once in a run of the
// program, in one notice for a burst of typing, which opens once the user
// pauses (or once the edit is over, for a paste). And the days that cannot
// have a page at all, and an erased page whose files had to stay.
class UnstorableNotice : public QObject
{
    Q_OBJECT
public:
    // Hears of both from the page.
    UnstorableNotice(Boxes& boxes, TypingPause& pause, DayPage& page, QObject* parent);

    void tell(const QString& characters);
    void tellNoPage(Day day);
    // An erased page whose files could not go to the trash, and stay.
    void tellErasedKept(Day day, const QString& why);

private:
    void showPending();

    Boxes& m_boxes;
    TypingPause& m_pause;
    QSet<QString> m_told;
    // Left out since the last notice, in the order they came.
    QString m_pending;
};
