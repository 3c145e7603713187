// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/DayFiles.h"

#include <QString>
#include <optional>
#include <vector>

// How a page edited here takes in a change another writer made to the same
// day's files meanwhile (a sync engine, a command line, an import): a
// three-way merge against the texts the page last saw, so that no word of
// either side is lost and the user finds the other writer's text in the page
// itself rather than in a copy beside it.

// What separates two texts kept in one slot.
inline constexpr char16_t kSlotTextSeparator[] = u" ; ";

// Both texts in one slot, first's first: "first ; second". An empty side
// gives the other. The parts of second (split on " ; ") that first already
// holds as one of its parts are not repeated, so joining a text with itself,
// or with one of its parts, gives it unchanged; and when second holds first
// as one of its parts, second is the answer.
QString JoinSlotTexts(const QString& first, const QString& second);

struct SlotMergeResult {
    SlotTexts slotTexts{};
    // The slots (0 to kSlotCount - 1, ascending) changed on both sides to
    // different texts, now holding JoinSlotTexts(mine, theirs).
    std::vector<int> joined;
};

// Slot by slot, base being what the page last saw, mine the page now and
// theirs the file now: unchanged here takes theirs, unchanged there keeps
// mine, the same on both sides stays, changed on both sides joins mine
// then theirs.
SlotMergeResult MergeSlots(const SlotTexts& base, const SlotTexts& mine, const SlotTexts& theirs);

// When theirs is base with lines added at its end (what adding a note does),
// mine with those lines added at its end; otherwise none, and the memo
// cannot be merged. Lines are split on "\n"; an empty memo has no line.
std::optional<QString> MergeAppendedMemo(const QString& base, const QString& mine,
                                         const QString& theirs);
