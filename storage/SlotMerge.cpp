// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SlotMerge.h"

#include "storage/PageTexts.h"

#include <QStringList>
#include <QStringView>

namespace
{

const QString kSeparator = QString::fromUtf16(kSlotTextSeparator);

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

// The parts after the base's when text is the base's parts followed by at
// least one more; none otherwise.
std::optional<QStringList> AddedParts(const QStringList& baseParts, const QString& text)
{
    const QStringList parts = SlotParts(text);
    if (parts.size() <= baseParts.size() || parts.mid(0, baseParts.size()) != baseParts)
        return std::nullopt;
    return parts.mid(baseParts.size());
}

// Some of the base's parts changed, none added or taken out: as many parts
// as the base. An emptied slot is not one: it took everything out.
bool ChangedPartsOnly(const QStringList& baseParts, const QString& text)
{
    return !baseParts.isEmpty() && SlotParts(text).size() == baseParts.size();
}

// text, then each of the parts it does not hold yet.
QString WithParts(const QString& text, const QStringList& added)
{
    QString merged = text;
    QStringList held = SlotParts(text);
    for (const QString& part : added) {
        if (HoldsPart(held, part))
            continue;
        merged += kSeparator + part;
        held << part;
    }
    return merged;
}

// Both sides' changes of a slot, taken together when they do not meet.
std::optional<QString> MergeParts(const QString& base, const QString& mine, const QString& theirs)
{
    const QStringList baseParts = SlotParts(base);
    const std::optional<QStringList> mineAdded = AddedParts(baseParts, mine);
    const std::optional<QStringList> theirsAdded = AddedParts(baseParts, theirs);
    if (theirsAdded && (mineAdded || ChangedPartsOnly(baseParts, mine)))
        return WithParts(mine, *theirsAdded);
    if (mineAdded && ChangedPartsOnly(baseParts, theirs))
        return WithParts(theirs, *mineAdded);
    return std::nullopt;
}

// The lines AppendMemoLine put after base's to make text; none when text is
// not base with lines added that way.
std::optional<QStringList> AddedLines(const QString& base, const QString& text)
{
    const QStringList baseLines = LinesOf(base);
    const QStringList lines = LinesOf(text);
    if (lines.size() >= baseLines.size() && lines.mid(0, baseLines.size()) == baseLines)
        return lines.mid(baseLines.size());
    // The first line added took the place of the empty last line.
    if (!baseLines.isEmpty() && baseLines.last().isEmpty()) {
        const QStringList kept = baseLines.mid(0, baseLines.size() - 1);
        if (lines.size() > kept.size() && lines.mid(0, kept.size()) == kept)
            return lines.mid(kept.size());
    }
    return std::nullopt;
}

} // namespace

QStringList SlotParts(const QString& slot)
{
    return slot.isEmpty() ? QStringList{} : slot.split(kSeparator);
}

QString JoinSlotTexts(const QString& first, const QString& second)
{
    if (second.isEmpty() || first == second)
        return first;
    if (first.isEmpty())
        return second;
    const QStringList secondParts = second.split(kSeparator);
    if (HoldsPart(secondParts, first))
        return second;
    return WithParts(first, secondParts);
}

SlotMergeResult MergeSlots(const SlotTexts& base, const SlotTexts& mine, const SlotTexts& theirs)
{
    SlotMergeResult result;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const QString& was = base[slot];
        const QString& here = mine[slot];
        const QString& there = theirs[slot];
        QString& merged = result.slotTexts[slot];
        if (here == was || here == there) {
            merged = there;
        } else if (there == was) {
            merged = here;
        } else if (std::optional<QString> byParts = MergeParts(was, here, there)) {
            merged = std::move(*byParts);
        } else {
            merged = JoinSlotTexts(here, there);
            result.joined.push_back(slot);
        }
    }
    return result;
}

std::optional<QString> MergeAppendedMemo(const QString& base, const QString& mine,
                                         const QString& theirs)
{
    if (theirs == base)
        return mine;
    if (mine == base || mine == theirs)
        return theirs;
    const std::optional<QStringList> theirsAdded = AddedLines(base, theirs);
    if (!theirsAdded)
        return std::nullopt;
    QStringList added = *theirsAdded;
    // A line both sides added is taken once.
    if (const std::optional<QStringList> mineAdded = AddedLines(base, mine)) {
        for (const QString& line : *mineAdded)
            added.removeOne(line);
    }
    if (added.isEmpty())
        return mine;
    // All at once: one by one, a blank line added would be filled by the next.
    return AppendMemoLine(mine, added.join(u'\n'));
}
