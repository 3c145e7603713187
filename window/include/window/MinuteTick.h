// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clock/SlotClock.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class Boxes;
class QTimer;
class SlotColumn;

// The one periodic activity, "Timer1", once a minute: the row of the current
// half hour turns red, the page shown is saved, the window follows midnight,
// and a due slot of today raises its reminder.
class MinuteTick : public QObject
{
    Q_OBJECT
public:
    // What the tick does to the page shown: save it, switch it to today,
    // and first take in what changed on disk elsewhere.
    struct PageActions {
        std::function<void()> save;
        std::function<void()> showToday;
        std::function<void()> followDisk = {};
    };
    using LeadMinutes = std::function<std::int32_t()>;

    MinuteTick(SlotColumn& slotColumn, PageActions page, LeadMinutes leadMinutes, Boxes& boxes,
               QObject* parent);

    void start();
    // One tick, as the timer runs it: the highlight, the save, the reminders.
    void tick();
    void highlightCurrentSlot();
    void checkReminders();

signals:
    // A reminder is given now, with today's page shown: the window comes to
    // the front with the focus in the notes, before the beep and the box.
    void reminderDue();

private:
    template <typename Step> bool runStep(Step step);
    // Opens the box of the reminders once the tick has returned; late ones
    // share one box.
    void announce(const std::vector<Reminder>& reminders, bool late);

    SlotColumn& m_slots;
    PageActions m_page;
    LeadMinutes m_leadMinutes;
    Boxes& m_boxes;
    QTimer* m_timer;
    // The tick's failure last shown (a save, a change of page), so that it is
    // shown once, not every minute; cleared by a save of the tick that works.
    QString m_lastFailure;
    // When the tick before ran (0 before the first), so that a tick that
    // comes late can give the reminders whose minutes no tick saw.
    TDateTime m_lastTick = 0;
    // The day midnight last brought the page to, so that a clock set back
    // across midnight does not switch to it a second time.
    TDateTime m_midnightDay = 0;
};
