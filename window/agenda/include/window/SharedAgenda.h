// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "agenda/Agenda.h"
#include "runtime/Day.h"
#include "runtime/DiaryFolder.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QSocketNotifier;
class QTimer;
class ThreadInbox;

// What the agenda's worker drives: the agenda library in the program, a
// stand-in in the tests. Used on the worker's thread alone.
class AgendaWork
{
public:
    virtual ~AgendaWork() = default;
    virtual AgendaReport start(Day today, std::stop_token stop) = 0;
    virtual AgendaReport pageSaved(Day day, Day today) = 0;
    virtual AgendaReport vdirChanged(Day today, const QStringList& names) = 0;
    virtual void setDiaryFolder(DiaryFolder folder) = 0;
    // The removals the last reading withheld, carried out (Agenda::removeWithheld).
    virtual AgendaReport removeWithheld(Day /*today*/) { return {}; }
    // The days whose slot file the folder's one reading found, for start()
    // to export without walking the folder again.
    virtual void takeSlotDays(QList<Day> /*days*/) {}
};

// Makes the work of a diary and a vdir; called on the worker's thread, so
// that reading its state weighs on no start.
using AgendaMaker =
    std::function<std::unique_ptr<AgendaWork>(const DiaryFolder& diary, const QString& vdir)>;
// The agenda library's own.
AgendaMaker LibraryAgendaMaker();

// The diary's appointments kept in step with a vdir, on a thread of its own,
// as the search index is: the first reading of both folders, each save of a
// page and each change in the vdir are carried out there, in the order they
// come; what each did comes back as reported() on the window's thread. The
// vdir is watched with inotify from begin() on, its watch set on the worker
// before the first reading, so that no change falls between; the names that
// change in a burst go to the agenda together once it is over.
class SharedAgenda : public QObject
{
    Q_OBJECT
public:
    SharedAgenda(AgendaMaker maker, DiaryFolder diary, QString vdir, QObject* parent = nullptr);
    // Stops the worker: a first reading under way ends at its next file,
    // the saves still waiting are carried out (the close's among them) and
    // the vdir's changes dropped; no report comes after.
    ~SharedAgenda() override;

    const QString& vdir() const { return m_vdir; }

    // The worker starts: the vdir's watch, then the first reading. Before,
    // requests wait (the saves of a start are carried out after it).
    // slotDays: the days with a slot file, from the folder's one reading.
    void begin(Day today, std::optional<QList<Day>> slotDays = std::nullopt);
    // A page of day was saved (either half).
    void pageSaved(Day day, Day today);
    // The minute tick's look: the diary's folder as it is now, and a vdir
    // whose watch was lost (removed and put back) watched again and read.
    void lookAgain(const DiaryFolder& diary);
    // The user said to take out of the pages the events a reading withheld.
    void removeWithheld(Day today);

signals:
    void reported(const AgendaReport& report);
    // The vdir cannot be watched (missing, or too many watches): its changes
    // are taken in at the next start, or once it can be.
    void watchFailed(const QString& reason);

private:
    struct Thread;
    using Request = std::function<void(AgendaWork&)>;
    void ask(Request request, bool afterStop = false);
    void setWatch();
    void readEvents();
    void settled();

    AgendaMaker m_maker;
    DiaryFolder m_diary;
    QString m_vdir;
    ThreadInbox* m_inbox;
    QTimer* m_settle;
    int m_inotify = -1;
    int m_watch = -1;
    bool m_begun = false;
    QSocketNotifier* m_notifier = nullptr;
    // The names changed in the burst under way; everything when events were lost.
    QSet<QString> m_changed;
    bool m_lost = false;
    std::unique_ptr<Thread> m_thread;
};
