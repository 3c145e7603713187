// SPDX-License-Identifier: GPL-3.0-or-later
#include "ICalendar.h"

#include "Days.h"
#include "QtPrinters.h"
#include "RowName.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <libical/ical.h>

namespace
{

// Today 26/12/2026: occurrences from 25/11/2026 to 27/12/2027.
constexpr Day kToday = DayAt(2026, 12, 26);
// 26/12/2026 less 31 days is 25/11/2026, and plus 366 days is 27/12/2027. Libicals spells out the
// same bounds by hand, so a change here must be made there too.
const Horizon kHorizon{kToday - std::chrono::days{31}, kToday + std::chrono::days{366}};

// The VTIMEZONE of a zone, as a calendar program writes it into its file.
QByteArray ZoneOf(const char* name)
{
    const QByteArray file = AgendaZone(QString::fromLatin1(name)).calendarFile({});
    // Cuts from the opening line through the first closing line. The closing CRLF is part of the
    // cut, because Calendar joins the next component straight on to it.
    const qsizetype from = file.indexOf("BEGIN:VTIMEZONE");
    const QByteArray end = "END:VTIMEZONE\r\n";
    return file.mid(from, file.indexOf(end) + end.size() - from);
}

// Nothing is put between the pieces, so zones and events must each end in CRLF or be empty. Rows
// whose times are in UTC or are whole days pass no zone.
QByteArray Calendar(const QByteArray& zones, const QByteArray& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Ailleurs//FR\r\n" + zones + events +
           "END:VCALENDAR\r\n";
}

// Every event gets the same UID, which is what ties an event with a RECURRENCE-ID to the series
// beside it. The given lines must each end in CRLF.
QByteArray Event(const QByteArray& lines)
{
    return "BEGIN:VEVENT\r\nUID:serie@ailleurs\r\nDTSTAMP:20261201T120000Z\r\nSUMMARY:Yoga\r\n" +
           lines + "END:VEVENT\r\n";
}

// "JJ/MM/AAAA HH:MM" in Paris, or the day alone for a whole day.
QString Shown(const EventStart& start)
{
    QString text = QString::asprintf("%02d/%02d/%04d", start.day.dayOfMonth(), start.day.month(),
                                     start.day.year());
    // The minutes count from midnight, so 1110 gives 18:30. They are absent for a whole day, which
    // leaves the date alone.
    if (start.minutes)
        text += QString::asprintf(" %02d:%02d", *start.minutes / 60, *start.minutes % 60);
    return text;
}

QStringList Ours(const QByteArray& bytes)
{
    QStringList shown;
    for (const ReadEvent& event :
         AgendaZone(QStringLiteral("Europe/Paris")).read(bytes, kHorizon).events) {
        // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void.
        // An event without a start therefore fails here and is then skipped, so the empty optional
        // is never dereferenced.
        EXPECT_TRUE(event.occurrence);
        EXPECT_TRUE(event.start.has_value());
        if (event.start)
            shown << Shown(*event.start);
    }
    // Sorts as text with the day first, not by time: 02/02/2027 comes before 05/01/2027. Expected
    // lists must be written in that order.
    shown.sort();
    return shown;
}

// libical calls this once per occurrence; data is the vector that Libicals passed in. The span is
// copied, so nothing depends on the pointer after the call.
void Collect(icalcomponent*, icaltime_span* span, void* data)
{
    auto& spans = *static_cast<std::vector<icaltime_span>*>(data);
    spans.push_back(*span);
}

// What libical's own walk of the series' rule gives over the horizon.
QStringList Libicals(const QByteArray& bytes, bool wholeDays)
{
    icalcomponent* root = icalparser_parse_string(bytes.constData());
    std::vector<icaltime_span> spans;
    icaltimetype from = icaltime_from_string("20261125T000000Z");
    // Midnight at the end of 27/12/2027, so that the last day of the horizon is covered in full.
    icaltimetype to = icaltime_from_string("20271228T000000Z");
    // Events with a RECURRENCE-ID are skipped, so only the series itself is walked. That is why a
    // moved occurrence still shows at its original time in this list.
    for (icalcomponent* event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
        if (!icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
            icalcomponent_foreach_recurrence(event, from, to, Collect, &spans);
    // The parsed tree belongs to this function. The spans are plain values and outlive it.
    icalcomponent_free(root);
    QStringList shown;
    const QTimeZone paris("Europe/Paris");
    for (const icaltime_span& span : spans) {
        // A whole day starts at midnight UTC, so it is read back in UTC; timed occurrences are
        // shown on the Paris clock, as in Ours.
        const QDateTime at = wholeDays ? QDateTime::fromSecsSinceEpoch(span.start, QTimeZone::utc())
                                       : QDateTime::fromSecsSinceEpoch(span.start, paris);
        shown << at.toString(wholeDays ? QStringLiteral("dd/MM/yyyy")
                                       : QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    shown.sort();
    return shown;
}

struct RuleRow {
    const char* name;
    QByteArray file;
    // In the text order that Ours and Libicals sort into, not in order of time.
    QStringList ours;
    // Where libical's walk differs (an override at its original time, a
    // zoned RDATE read as UTC); empty when it gives ours.
    QStringList libicals;
    // Changes only how Libicals formats its spans; Shown decides for itself from the start's
    // minutes.
    bool wholeDays = false;
};

class RecurrenceTest : public ::testing::TestWithParam<RuleRow>
{
};

TEST_P(RecurrenceTest, PlacesEachOccurrenceOfTheHorizonWhereLibicalsWalkDoesSaveItsKnownFaults)
{
    // Both lists are pinned, so a row with its own libicals list also fails if libical's result
    // changes. Where both lists are empty, as in UntilInThePast, neither side may give an
    // occurrence.
    const RuleRow& row = GetParam();
    EXPECT_EQ(Ours(row.file), row.ours);
    EXPECT_EQ(Libicals(row.file, row.wholeDays), row.libicals.isEmpty() ? row.ours : row.libicals);
}

// Built during static initialisation, so ZoneOf runs before main and before any QCoreApplication
// made there.
const QByteArray kParis = ZoneOf("Europe/Paris");

// In the first row COUNT=4 yields 4, 11, 18 and 25 January. The EXDATE takes away the 11th, which
// still uses up one of the four, and the override moves the 18th to the 19th at 19:00, leaving
// three. In the daily row 07:30 UTC is 08:30 in Paris, still on winter time in early March.
INSTANTIATE_TEST_SUITE_P(
    Rules, RecurrenceTest,
    ::testing::Values(
        RuleRow{"WeeklyWithAnExdateAndAMovedOverride",
                Calendar(kParis, Event("DTSTART;TZID=Europe/Paris:20270104T183000\r\n"
                                       "DTEND;TZID=Europe/Paris:20270104T193000\r\n"
                                       "RRULE:FREQ=WEEKLY;COUNT=4\r\n"
                                       "EXDATE;TZID=Europe/Paris:20270111T183000\r\n") +
                                     Event("RECURRENCE-ID;TZID=Europe/Paris:20270118T183000\r\n"
                                           "DTSTART;TZID=Europe/Paris:20270119T190000\r\n"
                                           "DTEND;TZID=Europe/Paris:20270119T200000\r\n")),
                {"04/01/2027 18:30", "19/01/2027 19:00", "25/01/2027 18:30"},
                {"04/01/2027 18:30", "18/01/2027 18:30", "25/01/2027 18:30"}},
        RuleRow{"DailyWithACount",
                Calendar({}, Event("DTSTART:20270301T073000Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\n")),
                {"01/03/2027 08:30", "02/03/2027 08:30", "03/03/2027 08:30"},
                {}},
        RuleRow{"MonthlyByDay",
                Calendar(kParis, Event("DTSTART;TZID=Europe/Paris:20270105T120000\r\n"
                                       "RRULE:FREQ=MONTHLY;BYDAY=1TU;COUNT=3\r\n")),
                {"02/02/2027 12:00", "02/03/2027 12:00", "05/01/2027 12:00"},
                {}},
        // Started years ago: only the horizon's one.
        RuleRow{"YearlyWholeDay",
                Calendar({}, Event("DTSTART;VALUE=DATE:20200214\r\nDTEND;VALUE=DATE:20200215\r\n"
                                   "RRULE:FREQ=YEARLY\r\n")),
                {"14/02/2027"},
                {},
                true},
        RuleRow{"UntilInThePast",
                Calendar(kParis, Event("DTSTART;TZID=Europe/Paris:20250106T100000\r\n"
                                       "RRULE:FREQ=WEEKLY;UNTIL=20250301T000000Z\r\n")),
                {},
                {}},
        // Its own zone's clock: 10:00 in New York is 16:00 in Paris but 15:00 in
        // the two weeks their clocks change apart.
        RuleRow{"WeeklyInAnotherZoneAcrossBothChangesOfTheClocks",
                Calendar(ZoneOf("America/New_York"),
                         Event("DTSTART;TZID=America/New_York:20270301T100000\r\n"
                               "RRULE:FREQ=WEEKLY;COUNT=5\r\n")),
                {"01/03/2027 16:00", "08/03/2027 16:00", "15/03/2027 15:00", "22/03/2027 15:00",
                 "29/03/2027 16:00"},
                {}},
        // The day Paris goes from 02:00 to 03:00: the occurrence of 02:30 is
        // placed at 03:30, after the gap, and the next day's is at 02:30
        // again, where libical's walk keeps 03:30.
        RuleRow{"DailyOverTheDayTheClocksGoForwardInParis",
                Calendar(kParis, Event("DTSTART;TZID=Europe/Paris:20270327T023000\r\n"
                                       "RRULE:FREQ=DAILY;COUNT=3\r\n")),
                {"27/03/2027 02:30", "28/03/2027 03:30", "29/03/2027 02:30"},
                {"27/03/2027 02:30", "28/03/2027 03:30", "29/03/2027 03:30"}},
        RuleRow{"ZonedRdate",
                Calendar(kParis, Event("DTSTART;TZID=Europe/Paris:20270104T090000\r\n"
                                       "RRULE:FREQ=DAILY;COUNT=1\r\n"
                                       "RDATE;TZID=Europe/Paris:20270110T090000\r\n")),
                {"04/01/2027 09:00", "10/01/2027 09:00"},
                {"04/01/2027 09:00", "10/01/2027 10:00"}}),
    RowName());

// The rule's second occurrence is 11 January at 18:30 in Paris, which is 17:30 UTC, the instant
// the override names. Matching must go by instant, not by the written text; otherwise the override
// would stand beside that occurrence and give three events.
TEST(Recurrence, AnOverrideWrittenInUtcNamesTheSameOccurrenceAsTheRule)
{
    const QByteArray file =
        Calendar(kParis, Event("DTSTART;TZID=Europe/Paris:20270104T183000\r\n"
                               "RRULE:FREQ=WEEKLY;COUNT=2\r\n") +
                             Event("RECURRENCE-ID:20270111T173000Z\r\n"
                                   "DTSTART;TZID=Europe/Paris:20270112T183000\r\n"));
    const ReadCalendar read = AgendaZone(QStringLiteral("Europe/Paris")).read(file, kHorizon);
    // ASSERT stops the test here, since the lines below index both events.
    ASSERT_EQ(read.events.size(), 2u);
    EXPECT_TRUE(read.series);
    QStringList ids{read.events[0].recurrenceId, read.events[1].recurrenceId};
    // Sorted so that the test does not depend on the order in which read returns the events.
    ids.sort();
    // The first id comes from an occurrence the file gives no RECURRENCE-ID; it too is expected in
    // UTC form, 18:30 in Paris becoming 17:30.
    EXPECT_EQ(ids, (QStringList{"20270104T173000Z", "20270111T173000Z"}));
}

// The rule has neither COUNT nor UNTIL, so without a horizon nothing would bound its occurrences.
// The series is expected back as a single event, flagged as repeated and not as an occurrence.
TEST(Recurrence, WithoutAHorizonASeriesIsOneEventMarkedRepeated)
{
    const QByteArray file = Calendar(kParis, Event("DTSTART;TZID=Europe/Paris:20270104T183000\r\n"
                                                   "RRULE:FREQ=WEEKLY\r\n"));
    const ReadCalendar read = AgendaZone(QStringLiteral("Europe/Paris")).read(file);
    ASSERT_EQ(read.events.size(), 1u);
    EXPECT_TRUE(read.events[0].repeated);
    EXPECT_FALSE(read.events[0].occurrence);
}

} // namespace
