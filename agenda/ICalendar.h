// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The agenda's side of libical: the user's zone, an event of a slot written
// out, a file read into its events, a SUMMARY changed in place.

// Where an event starts, in the user's zone.
struct EventStart {
    Day day;
    // Minutes from local midnight; none for a whole day.
    std::optional<int> minutes;

    bool operator==(const EventStart&) const = default;
};

struct ReadEvent {
    QString uid;
    // An occurrence of a repeated event moved or changed on its own: the
    // RECURRENCE-ID's value, which tells it from the others of its series.
    // For an occurrence of a series read with a horizon, its original start
    // (in UTC, or the date of a whole day), the same for the one the rule
    // places and for the override that moves it.
    QString recurrenceId;
    QString summary;
    std::optional<EventStart> start; // none: no DTSTART that can be read
    // Where it ends (DTEND, or DTSTART and DURATION), in the user's zone: a
    // whole day's end is the day after its last; none without either.
    std::optional<EventStart> end;
    bool repeated = false; // RRULE or RDATE, read without a horizon
    // One occurrence of a series of the file (placed by its rule or its
    // RDATE, or an override of it).
    bool occurrence = false;
};

// The days whose occurrences of a series are placed, both included.
struct Horizon {
    Day first;
    Day last;
};

// A slot's own event, as eventFile() writes it.
struct SlotEvent {
    QString uid;
    Day day;
    int startMinutes = 0;
    QString summary;
};

struct ReadCalendar {
    bool valid = false; // an iCalendar object at all
    std::vector<ReadEvent> events;
    // The file holds a series (RRULE or RDATE), read into its occurrences.
    bool series = false;
};

// A zone of the system's tzdata, under its own IANA name.
class AgendaZone
{
public:
    // UTC when the name is unknown.
    explicit AgendaZone(const QString& ianaName);
    ~AgendaZone();
    AgendaZone(const AgendaZone&) = delete;
    AgendaZone& operator=(const AgendaZone&) = delete;

    QString name() const { return m_name; }

    // The whole file of a slot's own event: 30 minutes from start, in this
    // zone. The same arguments always give the same bytes.
    QByteArray eventFile(const QString& uid, Day day, int startMinutes,
                         const QString& summary) const;

    // Several slots' events in one file under one VTIMEZONE, each as
    // eventFile() writes it.
    QByteArray calendarFile(const std::vector<SlotEvent>& events) const;

    // The events of a file, their starts in this zone. With a horizon, a
    // series is its occurrences that start in it (its rule in the series'
    // own zone, EXDATEs left out, each override in the place of the
    // occurrence it moves); without, it is one event marked repeated.
    ReadCalendar read(const QByteArray& bytes,
                      const std::optional<Horizon>& horizon = std::nullopt) const;

    // The file with the SUMMARY of the event uid (with that RECURRENCE-ID,
    // or none) set to summary, every other property kept; none when the file
    // holds no such event.
    std::optional<QByteArray> withSummary(const QByteArray& bytes, const QString& uid,
                                          const QString& recurrenceId,
                                          const QString& summary) const;

    // The UTC seconds of a local day and time in this zone (for the tests of
    // the days the clocks change).
    long long utcSeconds(Day day, int minutes) const;

private:
    struct Impl;
    QString m_name;
    std::unique_ptr<Impl> m;
};
