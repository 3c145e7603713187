// SPDX-License-Identifier: GPL-3.0-or-later
#include "ICalendar.h"

#include "storage/PageTexts.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <libical/ical.h>
#include <map>

namespace
{

struct IcalFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, IcalFree>;

QByteArray Text(icalcomponent* component)
{
    char* text = icalcomponent_as_ical_string_r(component);
    QByteArray bytes(text);
    free(text);
    return bytes;
}

// libical's zones and its error state are shared by the whole process.
QMutex& IcalLock()
{
    static QMutex lock;
    return lock;
}

icaltimetype LocalTime(Day day, int minutes)
{
    icaltimetype time = icaltime_null_time();
    time.year = day.year();
    time.month = day.month();
    time.day = day.dayOfMonth();
    time.hour = minutes / 60;
    time.minute = minutes % 60;
    time.is_date = 0;
    return time;
}

std::optional<Day> DayOfTime(const icaltimetype& time)
{
    return Day::FromDate(time.year, time.month, time.day);
}

// The last onset of a zone's observance: its start, its last RDATE, the end
// of its RRULE; none for a rule that never ends.
std::optional<icaltimetype> LastOnset(icalcomponent* observance)
{
    icaltimetype last = icalcomponent_get_dtstart(observance);
    for (icalproperty* rule = icalcomponent_get_first_property(observance, ICAL_RRULE_PROPERTY);
         rule; rule = icalcomponent_get_next_property(observance, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
        if (icaltime_is_null_time(recurrence.until))
            return std::nullopt;
        if (icaltime_compare(recurrence.until, last) > 0)
            last = recurrence.until;
    }
    for (icalproperty* date = icalcomponent_get_first_property(observance, ICAL_RDATE_PROPERTY);
         date; date = icalcomponent_get_next_property(observance, ICAL_RDATE_PROPERTY)) {
        const icaltimetype time = icalproperty_get_rdate(date).time;
        if (!icaltime_is_null_time(time) && icaltime_compare(time, last) > 0)
            last = time;
    }
    return last;
}

// A file holds an event of a month ago or later, but tzdata's VTIMEZONE
// carries the zone's whole history, most of the file's bytes: only the
// observances with an onset from 2000 on are kept, with the last one before
// (the offset in force then). libical 3.0 has no call that cuts a zone.
void KeepRecentObservances(icalcomponent* zone)
{
    icaltimetype cutoff = icaltime_null_time();
    cutoff.year = 2000;
    cutoff.month = 1;
    cutoff.day = 1;
    std::vector<icalcomponent*> older;
    icalcomponent* lastBefore = nullptr;
    icaltimetype lastBeforeOnset = icaltime_null_time();
    for (icalcomponent* observance = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT);
         observance; observance = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        const std::optional<icaltimetype> last = LastOnset(observance);
        if (!last || icaltime_compare(*last, cutoff) >= 0)
            continue;
        older.push_back(observance);
        if (!lastBefore || icaltime_compare(*last, lastBeforeOnset) > 0) {
            lastBefore = observance;
            lastBeforeOnset = *last;
        }
    }
    for (icalcomponent* observance : older) {
        if (observance == lastBefore)
            continue;
        icalcomponent_remove_component(zone, observance);
        icalcomponent_free(observance);
    }
}

} // namespace

struct AgendaZone::Impl {
    // Our own copy of the system zone: libical 3.0 names the zones it builds
    // from tzdata with a prefix of its own and takes an empty prefix for its
    // default, so the copy carries the plain IANA name that other calendars
    // know.
    icaltimezone* zone = nullptr;
    bool utc = true;
    QByteArray zoneText; // the VTIMEZONE, the same in every file

    ~Impl()
    {
        if (zone && !utc)
            icaltimezone_free(zone, 1);
    }
};

AgendaZone::AgendaZone(const QString& ianaName) : m(std::make_unique<Impl>())
{
    QMutexLocker locker(&IcalLock());
    icalerror_set_errors_are_fatal(0);
    icaltimezone* system = ianaName.isEmpty() || ianaName == u"UTC"
                               ? nullptr
                               : icaltimezone_get_builtin_timezone(ianaName.toUtf8().constData());
    icalcomponent* systemComponent = system ? icaltimezone_get_component(system) : nullptr;
    if (!systemComponent) {
        m->zone = icaltimezone_get_utc_timezone();
        m_name = QStringLiteral("UTC");
        return;
    }
    icalcomponent* copy = icalcomponent_new_clone(systemComponent);
    const QByteArray name = ianaName.toUtf8();
    if (icalproperty* tzid = icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY))
        icalproperty_set_tzid(tzid, name.constData());
    Component written(icalcomponent_new_clone(copy));
    KeepRecentObservances(written.get());
    m->zoneText = Text(written.get());
    m->zone = icaltimezone_new();
    icaltimezone_set_component(m->zone, copy);
    m->utc = false;
    m_name = ianaName;
}

AgendaZone::~AgendaZone() = default;

QByteArray AgendaZone::eventFile(const QString& uid, Day day, int startMinutes,
                                 const QString& summary) const
{
    return calendarFile({SlotEvent{uid, day, startMinutes, summary}});
}

QByteArray AgendaZone::calendarFile(const std::vector<SlotEvent>& events) const
{
    QMutexLocker locker(&IcalLock());
    // The calendar's frame is written here so that the zone, the same in
    // every file and by far its longest part, is turned into text once.
    QByteArray file = "BEGIN:VCALENDAR\r\n"
                      "VERSION:2.0\r\n"
                      "PRODID:-//Quotidor//Quotidor//FR\r\n";
    file += m->zoneText;
    for (const SlotEvent& slot : events) {
        Component event(icalcomponent_new_vevent());
        icalcomponent_set_uid(event.get(), slot.uid.toUtf8().constData());
        // The stamp comes from the day, so that writing the same text again
        // gives the same bytes.
        icaltimetype stamp = LocalTime(slot.day, 0);
        stamp.zone = icaltimezone_get_utc_timezone();
        icalcomponent_set_dtstamp(event.get(), stamp);
        icaltimetype start = LocalTime(slot.day, slot.startMinutes);
        // An event lasts its slot's half hour.
        icaltimetype end = LocalTime(slot.day, slot.startMinutes + kSlotMinutes);
        if (slot.startMinutes + kSlotMinutes >= 24 * 60)
            end = icaltime_add(start, icaldurationtype_from_int(kSlotMinutes * 60));
        start = icaltime_set_timezone(&start, m->zone);
        end = icaltime_set_timezone(&end, m->zone);
        icalcomponent_set_dtstart(event.get(), start);
        icalcomponent_set_dtend(event.get(), end);
        icalcomponent_set_summary(event.get(), slot.summary.toUtf8().constData());
        file += Text(event.get());
    }
    file += "END:VCALENDAR\r\n";
    return file;
}

namespace
{

QString RecurrenceIdOf(icalcomponent* event)
{
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
    if (!property)
        return {};
    const char* value = icalproperty_get_value_as_string(property);
    return value ? QString::fromUtf8(value) : QString();
}

} // namespace

namespace
{

// A time of a property with its zone: the file's VTIMEZONE of its TZID, else
// tzdata's zone of that name; floating when neither knows it. libical 3.0
// attaches the zone to DTSTART and DTEND alone, and reads a TZID RDATE or
// EXDATE as if it were UTC.
icaltimetype Zoned(icalcomponent* root, icalproperty* property, icaltimetype time)
{
    if (time.is_date || time.zone || icaltime_is_utc(time))
        return time;
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (!tzid)
        return time;
    const char* name = icalparameter_get_tzid(tzid);
    icaltimezone* zone = icalcomponent_get_timezone(root, name);
    if (!zone)
        zone = icaltimezone_get_builtin_timezone(name);
    if (zone)
        time = icaltime_set_timezone(&time, zone);
    return time;
}

// The original start that names an occurrence: in UTC for a time with a
// zone, so that an override written in another zone names the same one.
QString InstanceId(icaltimetype time)
{
    if (!time.is_date && time.zone && !icaltime_is_utc(time))
        time = icaltime_convert_to_zone(time, icaltimezone_get_utc_timezone());
    if (time.is_date)
        return QString::asprintf("%04d%02d%02d", time.year, time.month, time.day);
    return QString::asprintf("%04d%02d%02dT%02d%02d%02d%s", time.year, time.month, time.day,
                             time.hour, time.minute, time.second, icaltime_is_utc(time) ? "Z" : "");
}

// A time of a zone in UTC. A time the clocks skip (02:30 the night they go
// forward) is read with the offset before the change, 03:30 after it, where
// libical 3.0 takes the offset after, 01:30.
icaltimetype InUtc(icaltimetype time)
{
    icaltimezone* utc = icaltimezone_get_utc_timezone();
    if (!time.zone || icaltime_is_utc(time))
        return time;
    icaltimetype inUtc = icaltime_convert_to_zone(time, utc);
    icaltimetype back = icaltime_convert_to_zone(inUtc, const_cast<icaltimezone*>(time.zone));
    const int skipped = icaldurationtype_as_int(icaltime_subtract(time, back));
    if (skipped > 0)
        icaltime_adjust(&inUtc, 0, 0, 0, skipped);
    return inUtc;
}

// A time in the user's zone: a floating one is the user's own local time.
std::optional<EventStart> UserStart(icaltimetype time, icaltimezone* user)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return std::nullopt;
    if (time.is_date) {
        if (const std::optional<Day> day = DayOfTime(time))
            return EventStart{*day, std::nullopt};
        return std::nullopt;
    }
    if (time.zone || icaltime_is_utc(time))
        time = icaltime_convert_to_zone(InUtc(time), user);
    if (const std::optional<Day> day = DayOfTime(time))
        return EventStart{*day, time.hour * 60 + time.minute};
    return std::nullopt;
}

icaltimetype StartOf(icalcomponent* root, icalcomponent* event)
{
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!property)
        return icaltime_null_time();
    return Zoned(root, property, icalcomponent_get_dtstart(event));
}

// How long the event lasts: DTEND less DTSTART, or DURATION; a whole day
// without either lasts its day, a time none.
icaldurationtype LengthOf(icalcomponent* root, icalcomponent* event, icaltimetype start)
{
    if (icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const icaltimetype until = Zoned(root, end, icalproperty_get_dtend(end));
        if (!icaltime_is_null_time(until) && icaltime_is_valid_time(until))
            return icaltime_subtract(until, start);
    }
    if (icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY))
        return icalproperty_get_duration(duration);
    icaldurationtype none = icaldurationtype_null_duration();
    if (start.is_date)
        none.days = 1;
    return none;
}

icaltimetype Plus(icaltimetype time, const icaldurationtype& length)
{
    // A whole day's end stays a date; a time's is taken on the wall clock of
    // its zone, as the occurrences are.
    icaltimetype end = icaltime_add(time, length);
    end.zone = time.zone;
    return end;
}

// The most occurrences walked through in one rule, against a rule that
// would never end within the horizon.
constexpr int kMostSteps = 200000;

} // namespace

ReadCalendar AgendaZone::read(const QByteArray& bytes, const std::optional<Horizon>& horizon) const
{
    QMutexLocker locker(&IcalLock());
    ReadCalendar calendar;
    Component root(icalparser_parse_string(bytes.constData()));
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
        return calendar;
    calendar.valid = true;
    std::vector<icalcomponent*> events;
    for (icalcomponent* event =
             icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT))
        events.push_back(event);
    const auto uidOf = [](icalcomponent* event) {
        const char* uid = icalcomponent_get_uid(event);
        return uid ? QString::fromUtf8(uid) : QString();
    };
    const auto isMaster = [](icalcomponent* event) {
        return !icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) &&
               (icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
                icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY));
    };
    // The series of the file by UID, and the occurrences their overrides
    // take the place of.
    QSet<QString> series;
    for (icalcomponent* event : events)
        if (isMaster(event) && !uidOf(event).isEmpty())
            series.insert(uidOf(event));
    std::map<QString, QSet<QString>> overridden;
    const auto overrideId = [&](icalcomponent* event) {
        icalproperty* property =
            icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
        return InstanceId(Zoned(root.get(), property, icalproperty_get_recurrenceid(property)));
    };
    if (horizon)
        for (icalcomponent* event : events)
            if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) &&
                series.contains(uidOf(event)))
                overridden[uidOf(event)].insert(overrideId(event));

    const auto inHorizon = [&](const std::optional<EventStart>& start) {
        return start && start->day >= horizon->first && start->day <= horizon->last;
    };
    for (icalcomponent* event : events) {
        ReadEvent read;
        read.uid = uidOf(event);
        read.recurrenceId = RecurrenceIdOf(event);
        if (const char* summary = icalcomponent_get_summary(event))
            read.summary = QString::fromUtf8(summary);
        const icaltimetype start = StartOf(root.get(), event);
        const icaldurationtype length = LengthOf(root.get(), event, start);
        if (!horizon || !series.contains(read.uid)) {
            read.repeated = isMaster(event);
            calendar.series |= read.repeated;
            read.start = UserStart(start, m->zone);
            if (read.start)
                read.end = UserStart(Plus(start, length), m->zone);
            calendar.events.push_back(std::move(read));
            continue;
        }
        calendar.series = true;
        read.occurrence = true;
        if (!isMaster(event)) {
            // An override of an occurrence: placed where it now starts.
            read.recurrenceId = overrideId(event);
            read.start = UserStart(start, m->zone);
            if (inHorizon(read.start)) {
                read.end = UserStart(Plus(start, length), m->zone);
                calendar.events.push_back(std::move(read));
            }
            continue;
        }
        if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start))
            continue;
        // The rule runs in the event's own zone (a floating start in the
        // user's), from a little before the horizon, so that the offsets
        // between the two zones and a long event lose nothing.
        icaltimetype from = icaltime_null_time();
        from.year = horizon->first.year();
        from.month = horizon->first.month();
        from.day = horizon->first.dayOfMonth();
        from.is_date = start.is_date;
        from.hour = start.hour;
        from.minute = start.minute;
        from.second = start.second;
        icaltime_adjust(&from, -(icaldurationtype_as_int(length) / (24 * 3600) + 2), 0, 0, 0);
        from.zone = start.zone;
        icaltimetype until = icaltime_null_time();
        until.year = horizon->last.year();
        until.month = horizon->last.month();
        until.day = horizon->last.dayOfMonth();
        until.is_date = start.is_date;
        icaltime_adjust(&until, 2, 0, 0, 0);
        until.zone = start.zone;

        std::map<QString, icaltimetype> instances; // by InstanceId, in order of time
        std::vector<icaltimetype> times;
        for (icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
             rule; rule = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
            // The rule walks the wall clock of the series' zone, without it:
            // libical's walk with the zone carries an occurrence pushed out
            // of the hour the clocks skip into every later one. Its UNTIL is
            // read on that clock too.
            icaltimetype wall = start;
            wall.zone = nullptr;
            if (!icaltime_is_null_time(recurrence.until) && !recurrence.until.is_date &&
                start.zone && icaltime_is_utc(recurrence.until)) {
                recurrence.until = icaltime_convert_to_zone(recurrence.until,
                                                            const_cast<icaltimezone*>(start.zone));
                recurrence.until.zone = nullptr;
            }
            icalrecur_iterator* iterator = icalrecur_iterator_new(recurrence, wall);
            if (!iterator)
                continue;
            // A rule with a COUNT is walked from its start: libical will not
            // start it later, since the count runs from the first.
            icaltimetype wallFrom = from;
            wallFrom.zone = nullptr;
            if (recurrence.count == 0 && icaltime_compare(wallFrom, wall) > 0)
                icalrecur_iterator_set_start(iterator, wallFrom);
            for (int step = 0; step < kMostSteps; ++step) {
                icaltimetype next = icalrecur_iterator_next(iterator);
                if (icaltime_is_null_time(next))
                    break;
                next.zone = start.zone;
                if (icaltime_compare(next, until) > 0)
                    break;
                if (icaltime_compare(next, from) >= 0)
                    times.push_back(next);
            }
            icalrecur_iterator_free(iterator);
        }
        for (icalproperty* date = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
             date; date = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype value = icalproperty_get_rdate(date);
            icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
            if (icaltime_is_null_time(time))
                continue;
            time = Zoned(root.get(), date, time);
            // Without a zone of its own, an RDATE is in the series' zone.
            if (!time.is_date && !time.zone && !icaltime_is_utc(time))
                time.zone = start.zone;
            times.push_back(time);
        }
        QSet<QString> excluded = overridden[read.uid];
        for (icalproperty* date = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY);
             date; date = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            icaltimetype time = Zoned(root.get(), date, icalproperty_get_exdate(date));
            if (!time.is_date && !time.zone && !icaltime_is_utc(time))
                time.zone = start.zone;
            excluded.insert(InstanceId(time));
            // A date excludes the occurrences of its day.
            if (time.is_date && !start.is_date) {
                icaltimetype onDay = start;
                onDay.year = time.year;
                onDay.month = time.month;
                onDay.day = time.day;
                excluded.insert(InstanceId(onDay));
            }
        }
        for (const icaltimetype& time : times) {
            const QString id = InstanceId(time);
            if (!excluded.contains(id))
                instances.emplace(id, time);
        }
        for (const auto& [id, time] : instances) {
            ReadEvent occurrence;
            occurrence.uid = read.uid;
            occurrence.recurrenceId = id;
            occurrence.summary = read.summary;
            occurrence.occurrence = true;
            occurrence.start = UserStart(time, m->zone);
            if (!inHorizon(occurrence.start))
                continue;
            occurrence.end = UserStart(Plus(time, length), m->zone);
            calendar.events.push_back(std::move(occurrence));
        }
    }
    return calendar;
}

std::optional<QByteArray> AgendaZone::withSummary(const QByteArray& bytes, const QString& uid,
                                                  const QString& recurrenceId,
                                                  const QString& summary) const
{
    QMutexLocker locker(&IcalLock());
    Component root(icalparser_parse_string(bytes.constData()));
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
        return std::nullopt;
    const QByteArray wanted = uid.toUtf8();
    for (icalcomponent* event =
             icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        const char* eventUid = icalcomponent_get_uid(event);
        if (eventUid && wanted == eventUid && RecurrenceIdOf(event) == recurrenceId) {
            icalcomponent_set_summary(event, summary.toUtf8().constData());
            return Text(root.get());
        }
    }
    return std::nullopt;
}

long long AgendaZone::utcSeconds(Day day, int minutes) const
{
    QMutexLocker locker(&IcalLock());
    return icaltime_as_timet_with_zone(LocalTime(day, minutes), m->zone);
}
