// SPDX-License-Identifier: GPL-3.0-or-later
#include "agenda/CalendarFile.h"

#include "EventPlacing.h"
#include "ICalendar.h"
#include "agenda/Agenda.h"
#include "runtime/Cp1252.h"
#include "runtime/DateTime.h"
#include "storage/PageFileNames.h"
#include "storage/PageTexts.h"
#include "storage/SlotMerge.h"

#include <algorithm>
#include <map>
#include <optional>

namespace
{

// Turns a range of diary pages into one iCalendar file, and takes such a file into the pages. The
// export walks the days, makes an event of each slot that holds text and hands them together to
// AgendaZone for the bytes. The import sorts the events it read, gives each its places, and
// changes the pages in memory, saving at the end the halves that differ. A page that fails is told
// in the result, and the other days go on.
QString ZoneName(const QString& timeZone)
{
    return timeZone.isEmpty() ? UserTimeZoneName() : timeZone;
}

// A day's page while the file is taken in: each half read once when first
// needed, written once at the end.
struct OpenHalf {
    // Set before the load, so that an unreadable half is tried once and its failure told once,
    // however many events fall on it.
    bool read = false;
    bool readable = true;
    // Stays as loaded while texts is changed: the two are compared at the end, and save() is given
    // it as the state the change was made from.
    PageHalfSeen seen;
    PageHalfTexts texts;
};

struct OpenDay {
    OpenHalf slotHalf;
    OpenHalf memoHalf;
};

} // namespace

CalendarExport ExportCalendar(const PageStore& pages, Day first, Day last, const QString& timeZone)
{
    CalendarExport result;
    std::vector<SlotEvent> events;
    // Both ends are included, and a first day after the last gives a calendar without events.
    for (Day day = first; day <= last && day.inCalendar(); day = day + std::chrono::days{1}) {
        if (!HasPageFiles(day))
            continue;
        const PageHalfLoad load = pages.load(day, PageHalf::Slots);
        if (load.result == PageHalfLoad::Result::Unreadable) {
            result.failures << QStringLiteral("La page du %1 ne peut pas être lue : %2")
                                   .arg(DayInDigits(day), load.failure);
            continue;
        }
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const QString& text = load.seen.texts.slotTexts[std::size_t(slot)];
            if (text.trimmed().isEmpty())
                continue;
            // SlotStartMinute counts slots from 1, the texts from 0: index 3 asks for slot 4,
            // which starts at minute 510, and its UID ends in "-0830@quotidor". The UID holds the
            // day and time but not the text, so an edited slot keeps it from one export to the
            // next.
            const int minutes = SlotStartMinute(slot + 1);
            // The UID of the slot's own event in the vdir (its file's name).
            const QString uid =
                QString::asprintf("quotidor-%04d%02d%02d-%02d%02d@quotidor", day.year(),
                                  day.month(), day.dayOfMonth(), minutes / 60, minutes % 60);
            events.push_back(SlotEvent{uid, day, minutes, text});
        }
    }
    result.events = int(events.size());
    result.bytes = AgendaZone(ZoneName(timeZone)).calendarFile(events);
    return result;
}

CalendarImport ImportCalendar(const PageStore& pages, const QByteArray& bytes,
                              const QString& timeZone)
{
    CalendarImport result;
    const ReadCalendar calendar = AgendaZone(ZoneName(timeZone)).read(bytes);
    if (!calendar.valid)
        return result;
    result.valid = true;

    // Ordered by day, so pages are saved in date order. A map's nodes stay where they are, so a
    // pointer from openHalf outlives the opening of other days.
    std::map<Day, OpenDay> days;
    const auto openHalf = [&](Day day, PageHalf which) -> OpenHalf* {
        OpenDay& open = days[day];
        OpenHalf& half = which == PageHalf::Slots ? open.slotHalf : open.memoHalf;
        if (!half.read) {
            half.read = true;
            const PageHalfLoad load = pages.load(day, which);
            half.readable = load.result != PageHalfLoad::Result::Unreadable;
            half.seen = load.seen;
            half.texts = load.seen.texts;
            if (!half.readable)
                result.failures << QStringLiteral("La page du %1 ne peut pas être lue : %2 ; ses "
                                                  "rendez-vous ne sont pas repris")
                                       .arg(DayInDigits(day), load.failure);
        }
        return half.readable ? &half : nullptr;
    };

    // Each into its page as it is taken in, so that the texts of one slot,
    // and the lines added to a memo, come in the order of their starts.
    std::vector<const ReadEvent*> events;
    for (const ReadEvent& event : calendar.events)
        events.push_back(&event);
    // Stable, so events of the same start keep the file's order. A whole day sorts as -1, before
    // an event at 00:00. Events without a start need some key here too, though the loop below
    // drops them.
    std::stable_sort(events.begin(), events.end(), [](const ReadEvent* a, const ReadEvent* b) {
        const auto order = [](const ReadEvent* event) {
            return event->start ? std::pair{event->start->day, event->start->minutes.value_or(-1)}
                                : std::pair{Day{}, -1};
        };
        return order(a) < order(b);
    });
    // Placed on its day, and each day it goes on into after it.
    std::vector<std::pair<Placing, const ReadEvent*>> placings;
    for (const ReadEvent* event : events) {
        const QString summary = OneLine(event->summary);
        // Tested before the start, so a repeated event without a readable one gets a single note.
        if (event->repeated) {
            result.notes << QStringLiteral("les rendez-vous répétés ne sont pas repris : « %1 »")
                                .arg(summary);
            continue;
        }
        if (!event->start) {
            result.notes << QStringLiteral("« %1 » n'a pas de date lisible : il n'est pas repris")
                                .arg(summary);
            continue;
        }
        // The spaces a cut leaves are made single, as the file is taken in.
        placings.emplace_back(PlacingOf(*event->start, event->summary, CutSpacing::Single), event);
        for (Placing& following :
             FollowingDays(*event->start, event->end, event->summary, CutSpacing::Single))
            placings.emplace_back(std::move(following), event);
    }
    // A day's lines of the events that go on into it come before those of
    // the events that start on it, as they started before.
    std::stable_sort(placings.begin(), placings.end(), [](const auto& a, const auto& b) {
        // Compares the day alone and leaves the order within it to the stable sort.
        return a.first.place.day < b.first.place.day;
    });
    for (const auto& [placing, event] : placings) {
        const QString summary = OneLine(event->summary);
        const Day day = placing.place.day;
        // The start can be read without a test: events that have none got no placing.
        const bool following = day != event->start->day;
        if (!HasPageFiles(day)) {
            result.notes << QStringLiteral("« %1 » : le %2 n'a pas de page dans l'agenda, il "
                                           "n'est pas repris")
                                .arg(summary, DayInDigits(day));
            continue;
        }
        // Told on the first day only, since the following days repeat the same summary. It comes
        // before the blank test, so a summary that loses all its characters still gets its note.
        if (placing.unstorable && !following)
            result.notes << QStringLiteral("« %1 » (le %2) : ces caractères ne peuvent pas être "
                                           "enregistrés dans les pages et n'ont pas été repris : "
                                           "%3")
                                .arg(summary, DayInDigits(day), describeUnencodable(summary));
        if (placing.kept.trimmed().isEmpty())
            continue;
        const bool inSlots = placing.place.slot >= 0;
        OpenHalf* open = openHalf(day, inSlots ? PageHalf::Slots : PageHalf::Memo);
        if (!open)
            continue;
        // Taken before the tests for text already there, so an event the page already holds gives
        // its UID without being counted as added.
        if (!event->uid.isEmpty())
            result.uids << event->uid;
        if (inSlots) {
            QString& slot = open->texts.slotTexts[std::size_t(placing.place.slot)];
            const QString joined = JoinSlotTexts(slot, placing.text);
            if (joined == slot)
                continue;
            slot = joined;
        } else {
            QString& memo = open->texts.memo;
            // A whole line must match, time included. Taking the same file in twice adds no second
            // line, and two events with the same line on one day share it.
            if (MemoLines(memo).contains(placing.text))
                continue;
            memo = AppendMemoLine(memo, placing.text);
        }
        // Counts events, not days: one over three days adds one at most, and none when its first
        // day was skipped above.
        if (!following)
            ++result.added;
    }

    for (auto& [day, open] : days) {
        bool changed = false;
        for (auto [which, half] : {std::pair{PageHalf::Slots, &open.slotHalf},
                                   std::pair{PageHalf::Memo, &open.memoHalf}}) {
            // An unreadable half must not be saved, as its texts are not what the file holds. An
            // unchanged one is left alone, so its file is not rewritten for nothing.
            if (!half->read || !half->readable || half->texts == half->seen.texts)
                continue;
            const PageHalfSave save = pages.save(day, which, half->texts, true, half->seen);
            if (!save.keptCopy.isEmpty())
                result.notes << QStringLiteral("la page du %1 a changé pendant l'import ; "
                                               "l'autre version est gardée dans %2")
                                    .arg(DayInDigits(day), save.keptCopy);
            if (save.result == PageHalfSave::Result::Failed)
                result.failures << QStringLiteral("La page du %1 ne peut pas être écrite : %2")
                                       .arg(DayInDigits(day), save.failure);
            else
                changed = true;
        }
        // One half saved is enough, even when the other failed, and the day is listed once for
        // both.
        if (changed)
            result.changedDays << day;
    }
    return result;
}
