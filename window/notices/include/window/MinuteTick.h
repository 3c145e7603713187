// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clock/SlotClock.h"
#include "runtime/DiaryFolder.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class Boxes;
class SlotColumn;
class WallClockMinuteTimer;

// The one periodic activity, "Timer1", at each minute of the wall clock: the
// row of the current half hour turns red, the page shown is saved, the window
// follows midnight, and a due slot raises its reminder. Each tick reads the
// clock once: the row, the reminders, the day switched to and the times in
// the boxes all come from that one moment.
class MinuteTick : public QObject
{
    Q_OBJECT
public:
    // What the tick does to the page shown: save it, switch it to today (the
    // day of the tick), and first take in what changed on disk elsewhere. A
    // switch to today (and the reminder's box that goes with it) waits in
    // afterTypingPause while the user types, so that the words typed stay on
    // the day they are typed into; without one it comes at once.
    // lookUpFolder, first in each tick, looks the diary's folder up again and
    // gives the folder the reminders are read from (without one, the working
    // directory).
    struct PageActions {
        std::function<void()> save;
        std::function<void(Day)> showToday;
        std::function<void()> followDisk = {};
        std::function<void(std::function<void()>)> afterTypingPause = {};
        std::function<DiaryFolder()> lookUpFolder = {};
    };
    using LeadMinutes = std::function<std::int32_t()>;

    MinuteTick(SlotColumn& slotColumn, PageActions page, LeadMinutes leadMinutes, Boxes& boxes,
               QObject* parent);

    void start();
    // One tick, as the timer runs it: the highlight, the save, the reminders.
    void tick();
    // One step of the tick alone, at the clock's moment now.
    void highlightCurrentSlot();
    void checkReminders();

signals:
    // A reminder is given now, with today's page shown: the window comes to
    // the front with the focus in the notes, before the beep and the box.
    void reminderDue();

private:
    template <typename Step> bool runStep(Step step);
    void highlightSlotAt(const LocalMoment& now);
    void checkRemindersAt(const LocalMoment& now);
    // The switch to today and the reminders' boxes, once the user has paused.
    void deliverWhenPaused();
    void deliver();
    // Opens the box of the reminders once the tick has returned, telling the
    // time of `now`; late ones share one box, after the line for the
    // `olderCount` older ones.
    void announce(const std::vector<Reminder>& reminders, bool late, const LocalMoment& now,
                  int olderCount = 0);

    SlotColumn& m_slots;
    PageActions m_page;
    LeadMinutes m_leadMinutes;
    Boxes& m_boxes;
    WallClockMinuteTimer* m_timer;
    // The tick's failure last shown (a save, a change of page), so that it is
    // shown once, not every minute; cleared by a save of the tick that works.
    QString m_lastFailure;
    // Where the pages are read for the reminders.
    DiaryFolder m_folder;
    // When the tick before ran (before the first: the minute before the
    // start), so that a tick that comes late can give the reminders whose
    // minutes no tick saw, also between the start and the first tick. A
    // delivery held by the typing tells the time of the latest tick.
    LocalMoment m_lastTick;
    // The latest day the page was brought to (at first the day of the start):
    // the first tick of a later day switches to it once, whether it falls in
    // the minute 00:00 or after a night's sleep, and a clock set back across
    // midnight does not switch again.
    Day m_latestDay;
    // What waits for the user to pause: a switch to a new day, the
    // reminders (late ones apart), each slot of each day once, and how many
    // slots with text went by more than 24 hours before a tick.
    bool m_newDayWaiting = false;
    std::vector<Reminder> m_dueWaiting;
    std::vector<Reminder> m_lateWaiting;
    int m_olderWaiting = 0;
    bool m_deliveryWaiting = false;
};
