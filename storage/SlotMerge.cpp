// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SlotMerge.h"

#include <QStringList>
#include <QStringView>

namespace
{

// An empty memo has no line at all, not one empty line.
QStringList LinesOf(const QString& memo)
{
    // Splitting an empty text would give one empty line, and a line added to an empty memo would
    // then fail the prefix test in MergeAppendedMemo.
    return memo.isEmpty() ? QStringList{} : memo.split(u'\n');
}

// Parts are compared without the blanks around them, so "a ; b" and
// "a ;  b" hold the same "b".
bool HoldsPart(const QStringList& parts, const QString& part)
{
    const QString wanted = part.trimmed();
    for (const QString& each : parts) {
        if (each.trimmed() == wanted)
            return true;
    }
    return false;
}

} // namespace

QString JoinSlotTexts(const QString& first, const QString& second)
{
    if (second.isEmpty() || first == second)
        return first;
    if (first.isEmpty())
        return second;
    const QString separator = QString::fromUtf16(kSlotTextSeparator);
    const QStringList secondParts = second.split(separator);
    // The whole of first is already one part of second, so joining again adds nothing. Whole parts
    // are compared: "dent" is not found in "dentist".
    if (HoldsPart(secondParts, first))
        return second;
    const QStringList firstParts = first.split(separator);
    QString joined = first;
    for (const QString& part : secondParts) {
        // Parts a, b joined with b, c give a, b, c: first keeps its text and order, and only what
        // it lacks follows.
        if (!HoldsPart(firstParts, part))
            joined += separator + part;
    }
    return joined;
}

SlotMergeResult MergeSlots(const SlotTexts& base, const SlotTexts& mine, const SlotTexts& theirs)
{
    SlotMergeResult result;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const QString& was = base[slot];
        const QString& here = mine[slot];
        const QString& there = theirs[slot];
        QString& merged = result.slotTexts[slot];
        // Emptying a slot counts as a change: was "x", here "x", there "" gives "".
        if (here == was || here == there) {
            merged = there;
        } else if (there == was) {
            merged = here;
        } else {
            // When one side emptied the slot and the other rewrote it, the rewritten text wins,
            // and the slot is still listed as joined.
            merged = JoinSlotTexts(here, there);
            result.joined.push_back(slot);
        }
    }
    return result;
}

std::optional<QString> MergeAppendedMemo(const QString& base, const QString& mine,
                                         const QString& theirs)
{
    const QStringList baseLines = LinesOf(base);
    const QStringList theirLines = LinesOf(theirs);
    // The base must open their memo line for line: from "a\nb", "a\nb\nc" adds "c", but "a\nbc"
    // alters a line and gives nothing.
    if (theirLines.size() < baseLines.size() || theirLines.mid(0, baseLines.size()) != baseLines)
        return std::nullopt;
    const QStringList added = theirLines.mid(baseLines.size());
    if (added.isEmpty())
        return mine;
    // Their added lines go after all of mine, whatever was edited there: mine "x\nb" becomes
    // "x\nb\nc".
    QStringList merged = LinesOf(mine);
    merged += added;
    return merged.join(u'\n');
}
