// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/DayFiles.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// How a page edited here takes in a change another writer made to the same
// day's files meanwhile (a sync engine, a command line, an import): a
// three-way merge against the texts the page last saw, so that no word of
// either side is lost and the user finds the other writer's text in the page
// itself rather than in a copy beside it.

// What separates two texts kept in one slot.
inline constexpr char16_t kSlotTextSeparator[] = u" ; ";

// The texts a slot holds, split on kSlotTextSeparator; an empty slot has
// none.
QStringList SlotParts(const QString& slot);

// Both texts in one slot, first's first: "first ; second". An empty side
// gives the other. The parts of second (split on " ; ") that first already
// holds as one of its parts are not repeated, so joining a text with itself,
// or with one of its parts, gives it unchanged; and when second holds first
// as one of its parts, second is the answer.
QString JoinSlotTexts(const QString& first, const QString& second);

struct SlotMergeResult {
    SlotTexts slotTexts{};
    // The slots (0 to kSlotCount - 1, ascending) whose texts on both sides
    // could not be taken together part by part, now holding
    // JoinSlotTexts(mine, theirs). A slot merged cleanly (below) is not
    // named: it holds what the two writes would have given one after the
    // other, each change once, and the user has nothing to sort out there;
    // a notice is for a slot that now shows two versions of one text.
    std::vector<int> joined;
};

// Slot by slot, base being what the page last saw, mine the page now and
// theirs the file now: unchanged here takes theirs, unchanged there keeps
// mine, the same on both sides stays. A slot changed on both sides is taken
// part by part (its parts split on kSlotTextSeparator; an empty slot has
// none) when the changes do not meet:
// - one side only added parts after the base's, the other kept the number
//   of the base's parts and changed some of them: the changed text, then
//   the parts added ("Apéro" -> "Apéro chez Paul" here, "Apéro ; Appel"
//   there: "Apéro chez Paul ; Appel");
// - both only added parts: the base's parts, mine's added, then theirs'
//   added;
// in both, a part is never repeated (compared without the blanks around
// it). Any other change on both sides (the same part changed on both, a
// part taken out, the slot emptied) joins mine then theirs and is named in
// joined.
SlotMergeResult MergeSlots(const SlotTexts& base, const SlotTexts& mine, const SlotTexts& theirs);

// The notes, base being what the page last saw, mine the page now and
// theirs the file now, when theirs is base with lines added as
// AppendMemoLine (storage/PageTexts.h) adds them: after its last line, or
// the first of them in place of an empty last line. Those lines are added
// to mine the same way, but for the ones mine added after base too, which
// are not repeated. Unchanged on one side gives the other. Otherwise none,
// and the notes cannot be merged. Lines are split on "\n"; empty notes
// have no line.
std::optional<QString> MergeAppendedMemo(const QString& base, const QString& mine,
                                         const QString& theirs);
