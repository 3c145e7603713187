// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/DateTime.h"

#include <QObject>
#include <QString>
#include <QStringList>

class Boxes;

// Tells the user of the other versions of the page shown that lie beside it:
// those a sync engine kept when two machines changed the page (Syncthing's
// "AAAAJJJ.sync-conflict-…-DEVICE.tx2"), once for each new one, and the one
// the program kept itself when a save found the file changed elsewhere. The
// boxes open once the event that found them has returned.
class ConflictNotice : public QObject
{
    Q_OBJECT
public:
    explicit ConflictNotice(Boxes& boxes, QObject* parent = nullptr);

    // Looks for copies of the day's page that the user has not been told of.
    void lookForCopies(TDateTime day);
    // The program kept the other version of a file of the day under this name.
    void tellKept(TDateTime day, const QString& copy);

private:
    void lookNowForCopies(TDateTime day);
    void tellLater(const QString& text);

    Boxes& m_boxes;
    QStringList m_told;
};
