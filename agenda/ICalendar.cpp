// SPDX-License-Identifier: GPL-3.0-or-later
#include "ICalendar.h"

#include "storage/PageTexts.h"

#include <QMutex>
#include <QMutexLocker>
#include <libical/ical.h>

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

ReadCalendar AgendaZone::read(const QByteArray& bytes) const
{
    QMutexLocker locker(&IcalLock());
    ReadCalendar calendar;
    Component root(icalparser_parse_string(bytes.constData()));
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
        return calendar;
    calendar.valid = true;
    for (icalcomponent* event =
             icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        ReadEvent read;
        if (const char* uid = icalcomponent_get_uid(event))
            read.uid = QString::fromUtf8(uid);
        read.recurrenceId = RecurrenceIdOf(event);
        if (const char* summary = icalcomponent_get_summary(event))
            read.summary = QString::fromUtf8(summary);
        read.repeated = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
                        icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
        if (icalproperty* property =
                icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY)) {
            icaltimetype start = icalcomponent_get_dtstart(event);
            if (!icaltime_is_null_time(start) && icaltime_is_valid_time(start)) {
                if (!start.zone && !icaltime_is_utc(start)) {
                    // A TZID without its VTIMEZONE in the file: the zone of
                    // that name in tzdata, when there is one.
                    if (icalparameter* tzid =
                            icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
                        if (icaltimezone* zone =
                                icaltimezone_get_builtin_timezone(icalparameter_get_tzid(tzid)))
                            start = icaltime_set_timezone(&start, zone);
                    }
                }
                if (start.is_date) {
                    if (const std::optional<Day> day = DayOfTime(start))
                        read.start = EventStart{*day, std::nullopt};
                } else {
                    // A floating time is the user's own local time.
                    if (start.zone || icaltime_is_utc(start))
                        start = icaltime_convert_to_zone(start, m->zone);
                    if (const std::optional<Day> day = DayOfTime(start))
                        read.start = EventStart{*day, start.hour * 60 + start.minute};
                }
            }
        }
        calendar.events.push_back(std::move(read));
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
