// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "runtime/DiaryFolder.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class Boxes;
class DayPage;
class DiskWatch;
class QTimer;

// Tells the user of the other versions of the page shown that lie beside it:
// those a sync engine kept when two machines changed the page (Syncthing's
// "AAAAJJJ.sync-conflict-…-DEVICE.tx2"), once for each new one, and the one
// the program kept itself when a file changed elsewhere could not be merged
// with the page; and the slots that changed here and elsewhere at once, which
// now hold both texts. The copies in the folder are known from its watch,
// never by reading the folder here; the boxes open once the event that found
// them has returned.
class ConflictNotice : public QObject
{
    Q_OBJECT
public:
    explicit ConflictNotice(Boxes& boxes, QObject* parent = nullptr);
    // Hears of the copies from the page's saves and from the folder's watch.
    ConflictNotice(Boxes& boxes, DayPage& page, DiskWatch& watch, QObject* parent);

    // The folder the copies are in (the working directory until told).
    void setFolder(DiaryFolder folder) { m_folder = std::move(folder); }

    // The day shown from now on: tells of its copies the user has not been
    // told of.
    void lookForCopies(Day day);
    // The copies a reading of the folder found, by day key; and those that
    // came or went since.
    void knowCopies(const QMap<QString, QStringList>& copies);
    void copyCame(const QString& name);
    void copyWent(const QString& name);
    // The program kept the other version of a file of the day under this name.
    void tellKept(Day day, const QString& copy);
    // Slots of the day, by their times, changed here and elsewhere at once,
    // now hold both texts: told in one line, the user may be typing.
    void tellJoined(Day day, const QStringList& times);

private:
    void tellNewCopies();
    void tellLater(const QString& text);

    Boxes& m_boxes;
    // A copy that comes is told once it has stayed a moment: a save that
    // finds another version at its replace keeps it as a copy only while it
    // merges it in, then removes it.
    QTimer* m_settle;
    DiaryFolder m_folder;
    std::optional<Day> m_day;
    // By day key, sorted; a copy gone without a word is dropped when its day
    // is looked at.
    QMap<QString, QStringList> m_copies;
    QStringList m_told;
};
