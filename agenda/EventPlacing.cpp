// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventPlacing.h"

#include "runtime/Cp1252.h"

// Works out where an event's text goes in the pages and what is left of it there. Each summary is
// put on one line, then cut to the characters a page can hold. The first day gets a slot or a memo
// line, the later days memo lines only. No page is read or written here: the caller applies the
// placings.
QString OneLine(QString text)
{
    for (QChar& ch : text)
        if (ch == u'\r' || ch == u'\n' || ch == u'\t')
            ch = u' ';
    return text;
}

QString Storable(const QString& text, CutSpacing spacing)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar ch : text)
        if (isCp1252Encodable(ch))
            kept += ch;
    // Characters are only dropped, never replaced, so an equal size means nothing was cut.
    if (kept.size() == text.size())
        return kept;
    // Equal once simplified means that only spaces went. A symbol cut between two words fails this
    // test, and the double space it leaves is made single below.
    if (spacing == CutSpacing::KeptWhenSpacesOnly && kept.simplified() == text.simplified())
        return kept;
    return kept.simplified();
}

Placing PlacingOf(const EventStart& start, const QString& rawSummary, CutSpacing spacing)
{
    Placing placing;
    placing.summary = OneLine(rawSummary);
    placing.kept = Storable(placing.summary, spacing);
    placing.unstorable = placing.kept != placing.summary;
    placing.place.day = start.day;
    placing.minutes = start.minutes.value_or(-1);
    // Slots are numbered from 1 here: 08:45 is minute 525, in slot 4, stored as index 3. Zero
    // sends the event to the memo.
    const int slot = start.minutes ? SlotAtMinute(*start.minutes) : 0;
    if (slot > 0) {
        placing.place.slot = slot - 1;
        placing.text = placing.kept;
    } else if (start.minutes) {
        placing.text = MinuteText(*start.minutes) + u' ' + placing.kept;
    } else {
        placing.text = placing.kept;
    }
    return placing;
}

std::vector<Placing> FollowingDays(const EventStart& start, const std::optional<EventStart>& end,
                                   const QString& rawSummary, CutSpacing spacing)
{
    std::vector<Placing> days;
    if (!end || end->day <= start.day)
        return days;
    // An end at midnight, or a whole day's end, is the day before's.
    const bool endsWithin = end->minutes && *end->minutes > 0;
    // A whole day from the 5th to the 6th ends on the 5th, so the loop gives nothing.
    const Day last = endsWithin ? end->day : end->day - std::chrono::days{1};
    for (Day day = start.day + std::chrono::days{1};
         day <= last && int(days.size()) < kMostFollowingDays; day = day + std::chrono::days{1}) {
        const QString note = endsWithin && day == last
                                 ? QStringLiteral(" (jusqu'à %1)").arg(MinuteText(*end->minutes))
                                 : QStringLiteral(" (suite)");
        Placing placing;
        placing.summary = OneLine(rawSummary) + note;
        // The note is added after the cut, so unstorable speaks of the summary's own characters.
        placing.kept = Storable(OneLine(rawSummary), spacing) + note;
        placing.unstorable = placing.kept != placing.summary;
        placing.place = {day, -1};
        placing.text = placing.kept;
        days.push_back(std::move(placing));
    }
    return days;
}
