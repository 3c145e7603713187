// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class Boxes;
class TypingPause;

// Tells the user which characters the day files cannot store and were left
// out of what was typed or pasted: each character once in a run of the
// program, in one notice for a burst of typing, which opens once the user
// pauses (or once the edit is over, for a paste).
class UnstorableNotice : public QObject
{
    Q_OBJECT
public:
    UnstorableNotice(Boxes& boxes, TypingPause& pause, QObject* parent);

    void tell(const QString& characters);

private:
    void showPending();

    Boxes& m_boxes;
    TypingPause& m_pause;
    QSet<QString> m_told;
    // Left out since the last notice, in the order they came.
    QString m_pending;
};
