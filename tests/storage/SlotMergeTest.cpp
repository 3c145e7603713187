// SPDX-License-Identifier: GPL-3.0-or-later
// The merge of a page edited here with a change made on disk meanwhile: no
// word of either side is lost, and a slot changed on both sides is named.
#include "QtPrinters.h"

#include "storage/SlotMerge.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// Runs the merge functions over tables that hold the inputs and the expected text of each case as
// UTF-16 literals. JoinSlotTexts is tested alone first, because the joined slots expected from
// MergeSlots have the same form: parts set apart by " ; ", the first side's parts leading, shared
// parts once. MergeSlots and MergeAppendedMemo take three versions, in the order base, mine,
// theirs. The slot merge reports the slots it joined, while the memo merge gives nullopt when it
// cannot merge.
TEST(JoinSlotTextsTest, KeepsEveryPartOnceFirstsFirst)
{
    struct Row {
        const char* name;
        const char16_t* first;
        const char16_t* second;
        const char16_t* joined;
    };
    // Parts are split at " ; " and compared without outer blanks, but the first text is kept as it
    // stands: "a ; b " joined with "b" keeps its trailing blank. In the last row the three blanks
    // of the first text are followed by " ; x", hence four blanks before the semicolon.
    const Row rows[] = {
        {"two texts", u"Dentiste", u"Réunion", u"Dentiste ; Réunion"},
        {"the same text", u"Dentiste", u"Dentiste", u"Dentiste"},
        {"empty first", u"", u"Réunion", u"Réunion"},
        {"empty second", u"Dentiste", u"", u"Dentiste"},
        {"both empty", u"", u"", u""},
        {"second is a part of first", u"Dentiste ; Réunion", u"Réunion", u"Dentiste ; Réunion"},
        {"first is a part of second", u"Réunion", u"Dentiste ; Réunion", u"Dentiste ; Réunion"},
        {"shared parts once", u"a ; b", u"b ; c", u"a ; b ; c"},
        {"parts compared without blanks", u"a ; b ", u"b", u"a ; b "},
        {"a part is the whole text between separators", u"Réunion du matin", u"Réunion",
         u"Réunion du matin ; Réunion"},
        {"semicolon without blanks is no separator", u"a;b", u"b", u"a;b ; b"},
        {"blank texts are words too", u"   ", u"x", u"    ; x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(JoinSlotTexts(QString::fromUtf16(row.first), QString::fromUtf16(row.second)),
                  QString::fromUtf16(row.joined));
    }
}

// Puts the cases side by side in one page and merges once. A side equal to the base counts as
// unchanged, so the other side's text is taken, even when it is empty. When both sides differ from
// the base and from each other, the slot is joined and its number reported, also where one side is
// empty and the merged text is just the other side's.
TEST(MergeSlotsTest, EachSlotTakesTheSideThatChangedAndJoinsBoth)
{
    struct Row {
        const char* name;
        const char16_t* base;
        const char16_t* mine;
        const char16_t* theirs;
        const char16_t* merged;
        bool joined;
    };
    // One row a slot, so that every case goes through one merge and a slot
    // cannot take its neighbour's text.
    const Row rows[] = {
        {"unchanged on both sides", u"Yoga", u"Yoga", u"Yoga", u"Yoga", false},
        {"changed on disk only", u"Yoga", u"Yoga", u"Piscine", u"Piscine", false},
        {"changed here only", u"Yoga", u"Course", u"Yoga", u"Course", false},
        {"added on disk to an empty slot", u"", u"", u"Réunion", u"Réunion", false},
        {"same change on both sides", u"Yoga", u"Piscine", u"Piscine", u"Piscine", false},
        {"changed on both sides", u"Yoga", u"Course", u"Piscine", u"Course ; Piscine", true},
        {"added on both sides", u"", u"Dentiste", u"Réunion", u"Dentiste ; Réunion", true},
        {"both added to a taken slot: its text once", u"Dentiste", u"Dentiste ; Appel",
         u"Dentiste ; Réunion", u"Dentiste ; Appel ; Réunion", true},
        {"disk added to the text here", u"", u"Dentiste", u"Dentiste ; Réunion",
         u"Dentiste ; Réunion", true},
        {"emptied here, changed on disk: the disk's text stays", u"Yoga", u"", u"Piscine",
         u"Piscine", true},
        {"emptied on disk, changed here: the text here stays", u"Yoga", u"Course", u"", u"Course",
         true},
        {"emptied on disk only", u"Yoga", u"Yoga", u"", u"", false},
        {"emptied here only", u"Yoga", u"", u"Yoga", u"", false},
    };
    // A row's index is its slot number, so a table longer than the page would have rows without a
    // slot.
    static_assert(std::size(rows) <= kSlotCount);
    // Slots that get no row stay empty in all three versions and have to come out empty.
    SlotTexts base, mine, theirs;
    for (std::size_t slot = 0; slot < std::size(rows); ++slot) {
        base[slot] = QString::fromUtf16(rows[slot].base);
        mine[slot] = QString::fromUtf16(rows[slot].mine);
        theirs[slot] = QString::fromUtf16(rows[slot].theirs);
    }
    // The last slot, changed on both sides, is named too.
    base[kSlotCount - 1] = QStringLiteral("Dîner");
    // Both texts begin with "Dîner", but as whole parts they differ, so both are kept in full.
    mine[kSlotCount - 1] = QStringLiteral("Dîner chez Léa");
    theirs[kSlotCount - 1] = QStringLiteral("Dîner annulé");

    const SlotMergeResult result = MergeSlots(base, mine, theirs);

    // Collects the expected slot numbers in ascending order: 5 to 10 from the table, then the last
    // slot. The whole vector is compared at the end, so a missing, extra, repeated or misplaced
    // number fails.
    std::vector<int> joined;
    for (std::size_t slot = 0; slot < std::size(rows); ++slot) {
        SCOPED_TRACE(rows[slot].name);
        EXPECT_EQ(result.slotTexts[slot], QString::fromUtf16(rows[slot].merged));
        if (rows[slot].joined)
            joined.push_back(int(slot));
    }
    // Stops one short of the last slot, which was filled by hand and is checked separately below.
    for (std::size_t slot = std::size(rows); slot + 1 < kSlotCount; ++slot)
        EXPECT_EQ(result.slotTexts[slot], QString()) << "slot " << slot;
    EXPECT_EQ(result.slotTexts[kSlotCount - 1], QStringLiteral("Dîner chez Léa ; Dîner annulé"));
    joined.push_back(kSlotCount - 1);
    EXPECT_EQ(result.joined, joined);
}

// The disk's memo can be merged if it is the base itself, or the base followed by a line break and
// more lines. Those added lines then go below the memo edited here.
TEST(MergeAppendedMemoTest, TakesLinesAddedAtTheEndOnly)
{
    struct Row {
        const char* name;
        const char16_t* base;
        const char16_t* mine;
        const char16_t* theirs;
        const char16_t* merged; // nullptr: cannot be merged
    };
    // With base "a" and disk "a\nx\ny", the added lines are "x\ny", and "b" becomes "b\nx\ny". An
    // empty memo here gets no line break in front, so the result is "note". Base "a\n" needs a
    // further line break before the addition: "a\n\nnote" merges, but "a\nnote" is refused because
    // it fills the blank last line.
    const Row rows[] = {
        {"a line added on disk", u"courses", u"courses\npain", u"courses\nnote",
         u"courses\npain\nnote"},
        {"two lines added on disk", u"a", u"b", u"a\nx\ny", u"b\nx\ny"},
        {"added to an empty memo", u"", u"ici", u"note", u"ici\nnote"},
        {"added while the memo was emptied here", u"a", u"", u"a\nnote", u"note"},
        {"a blank line added", u"a", u"b", u"a\n", u"b\n"},
        {"unchanged on disk", u"a", u"b", u"a", u"b"},
        {"after a memo ending in a blank line", u"a\n", u"b", u"a\n\nnote", u"b\nnote"},
        {"a line added at the start", u"a", u"b", u"note\na", nullptr},
        {"text added to the last line", u"a", u"b", u"a et plus", nullptr},
        {"a line changed", u"a\nb", u"c", u"a\nB\nnote", nullptr},
        {"emptied on disk", u"a", u"b", u"", nullptr},
        {"line added after a memo ending in a blank line, in its place", u"a\n", u"b", u"a\nnote",
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<QString> merged =
            MergeAppendedMemo(QString::fromUtf16(row.base), QString::fromUtf16(row.mine),
                              QString::fromUtf16(row.theirs));
        // A refusal is not the same as an empty merged memo, so a null pointer selects the
        // comparison with nullopt and is not converted to a text.
        if (row.merged)
            EXPECT_EQ(merged, QString::fromUtf16(row.merged));
        else
            EXPECT_EQ(merged, std::nullopt);
    }
}

} // namespace
