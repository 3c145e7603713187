// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QObject>
#include <QSet>
#include <QString>

class Boxes;
class DayPage;

// Tells the user which characters the day files cannot store and were left
// out of what was typed or pasted: each character once in a run of the
// program, in a box that opens once the edit (a key, a paste) is over. And
// the days that cannot have a page at all.
class UnstorableNotice : public QObject
{
    Q_OBJECT
public:
    // Hears of both from the page.
    UnstorableNotice(Boxes& boxes, DayPage& page, QObject* parent);

    void tell(const QString& characters);
    void tellNoPage(Day day);

private:
    Boxes& m_boxes;
    QSet<QString> m_told;
};
