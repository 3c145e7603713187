// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventPlacing.h"

#include "runtime/Cp1252.h"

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
    if (kept.size() == text.size())
        return kept;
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
