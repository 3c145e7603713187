// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class Boxes;

// Tells the user which characters the day files cannot store and were left
// out of what was typed or pasted: each character once in a run of the
// program, in a box that opens once the edit (a key, a paste) is over.
class UnstorableNotice : public QObject
{
    Q_OBJECT
public:
    UnstorableNotice(Boxes& boxes, QObject* parent);

    void tell(const QString& characters);

private:
    Boxes& m_boxes;
    QSet<QString> m_told;
};
