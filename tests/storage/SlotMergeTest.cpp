// SPDX-License-Identifier: GPL-3.0-or-later
// The merge of a page edited here with a change made on disk meanwhile: no
// word of either side is lost, no part is doubled, and a slot whose changes
// met is named.
#include "QtPrinters.h"
#include "RowName.h"

#include "storage/PageTexts.h"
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

// One row a case of a slot changed on one side or both. Each row's slot is
// the last, merged beside a slot changed here only and one changed there
// only, so that a slot cannot take its neighbour's text nor be named for it.
struct SlotRow {
    const char* name;
    const char16_t* base;
    const char16_t* mine;
    const char16_t* theirs;
    const char16_t* merged;
    bool joined; // named as holding both versions
};

void PrintTo(const SlotRow& row, std::ostream* out)
{
    *out << row.name;
}

class MergeSlotsTest : public ::testing::TestWithParam<SlotRow>
{
};

TEST_P(MergeSlotsTest, TakesEachChangeOnce)
{
    const SlotRow& row = GetParam();
    constexpr std::size_t kRowSlot = kSlotCount - 1;
    SlotTexts base, mine, theirs;
    base[0] = mine[0] = QStringLiteral("Yoga");
    theirs[0] = QStringLiteral("Piscine");
    base[kRowSlot - 1] = theirs[kRowSlot - 1] = QStringLiteral("Course");
    mine[kRowSlot - 1] = QStringLiteral("Course rapide");
    base[kRowSlot] = QString::fromUtf16(row.base);
    mine[kRowSlot] = QString::fromUtf16(row.mine);
    theirs[kRowSlot] = QString::fromUtf16(row.theirs);

    const SlotMergeResult result = MergeSlots(base, mine, theirs);

    SlotTexts expected;
    expected[0] = QStringLiteral("Piscine");
    expected[kRowSlot - 1] = QStringLiteral("Course rapide");
    expected[kRowSlot] = QString::fromUtf16(row.merged);
    for (std::size_t slot = 0; slot < kSlotCount; ++slot)
        EXPECT_EQ(result.slotTexts[slot], expected[slot]) << "slot " << slot;
    EXPECT_EQ(result.joined, row.joined ? std::vector<int>{int(kRowSlot)} : std::vector<int>{});
}

const SlotRow SlotRows[] = {
    {"unchanged on both sides", u"Yoga", u"Yoga", u"Yoga", u"Yoga", false},
    {"changed on disk only", u"Yoga", u"Yoga", u"Piscine", u"Piscine", false},
    {"changed here only", u"Yoga", u"Course", u"Yoga", u"Course", false},
    {"added on disk to an empty slot", u"", u"", u"Réunion", u"Réunion", false},
    {"same change on both sides", u"Yoga", u"Piscine", u"Piscine", u"Piscine", false},
    {"emptied on disk only", u"Yoga", u"Yoga", u"", u"", false},
    {"emptied here only", u"Yoga", u"", u"Yoga", u"", false},
    // One side added parts, the other changed the base's: both changes.
    {"a part added on disk, the text changed here", u"Apéro", u"Apéro chez Paul et Zoé",
     u"Apéro ; Appel maman", u"Apéro chez Paul et Zoé ; Appel maman", false},
    {"a part added here, the text changed on disk", u"Apéro", u"Apéro ; Appel maman",
     u"Apéro chez Paul et Zoé", u"Apéro chez Paul et Zoé ; Appel maman", false},
    {"parts changed here, one added on disk", u"Yoga ; Dentiste", u"Yoga à 8 h ; Orthodontiste",
     u"Yoga ; Dentiste ; Pain", u"Yoga à 8 h ; Orthodontiste ; Pain", false},
    {"changed here into the part added on disk", u"Apéro", u"Appel maman", u"Apéro ; Appel maman",
     u"Appel maman", false},
    // Both sides added parts: the base's, mine's, then theirs'.
    {"added on both sides to an empty slot", u"", u"Dentiste", u"Réunion", u"Dentiste ; Réunion",
     false},
    {"added on both sides to a taken slot: its text once", u"Dentiste", u"Dentiste ; Appel",
     u"Dentiste ; Réunion", u"Dentiste ; Appel ; Réunion", false},
    {"a part added on both sides is kept once", u"a", u"a ; b ; c", u"a ; c ; d", u"a ; b ; c ; d",
     false},
    {"the same part added on both sides, blanks aside", u"a", u"a ; b", u"a ;  b", u"a ; b", false},
    {"disk added to the text here", u"", u"Dentiste", u"Dentiste ; Réunion", u"Dentiste ; Réunion",
     false},
    // Changes that meet: both texts, named.
    {"changed on both sides", u"Yoga", u"Course", u"Piscine", u"Course ; Piscine", true},
    {"the same text changed on both sides", u"Dîner", u"Dîner chez Léa", u"Dîner annulé",
     u"Dîner chez Léa ; Dîner annulé", true},
    {"a part taken out here, one added on disk", u"a ; b", u"a", u"a ; b ; c", u"a ; b ; c", true},
    {"the text changed into two parts here, one added on disk", u"a", u"x ; y", u"a ; z",
     u"x ; y ; a ; z", true},
    {"emptied here, a part added on disk", u"Yoga", u"", u"Yoga ; Réunion", u"Yoga ; Réunion",
     true},
    {"emptied here, changed on disk: the disk's text stays", u"Yoga", u"", u"Piscine", u"Piscine",
     true},
    {"emptied on disk, changed here: the text here stays", u"Yoga", u"Course", u"", u"Course",
     true},
    {"emptied on disk, a part added here", u"Yoga", u"Yoga ; Réunion", u"", u"Yoga ; Réunion",
     true},
};

INSTANTIATE_TEST_SUITE_P(Rows, MergeSlotsTest, ::testing::ValuesIn(SlotRows), RowName());

struct MemoRow {
    const char* name;
    const char16_t* base;
    const char16_t* mine;
    const char16_t* theirs;
    const char16_t* merged; // nullptr: cannot be merged
};

void PrintTo(const MemoRow& row, std::ostream* out)
{
    *out << row.name;
}

class MergeAppendedMemoTest : public ::testing::TestWithParam<MemoRow>
{
};

TEST_P(MergeAppendedMemoTest, TakesLinesAddedAtTheEndOnly)
{
    const MemoRow& row = GetParam();
    const std::optional<QString> merged = MergeAppendedMemo(
        QString::fromUtf16(row.base), QString::fromUtf16(row.mine), QString::fromUtf16(row.theirs));
    if (row.merged)
        EXPECT_EQ(merged, QString::fromUtf16(row.merged));
    else
        EXPECT_EQ(merged, std::nullopt);
}

const MemoRow MemoRows[] = {
    {"a line added on disk", u"courses", u"courses\npain", u"courses\nnote",
     u"courses\npain\nnote"},
    {"two lines added on disk", u"a", u"b", u"a\nx\ny", u"b\nx\ny"},
    {"added to an empty memo", u"", u"ici", u"note", u"ici\nnote"},
    {"added while the memo was emptied here", u"a", u"", u"a\nnote", u"note"},
    {"a blank line added", u"a", u"b", u"a\n", u"b\n"},
    {"a blank line and a note added: the blank line stays", u"a", u"b", u"a\n\nnote", u"b\n\nnote"},
    {"unchanged on disk", u"a", u"b", u"a", u"b"},
    {"unchanged here", u"a\n", u"a\n", u"a\nnote", u"a\nnote"},
    {"after a memo ending in a blank line", u"a\n", u"b", u"a\n\nnote", u"b\nnote"},
    // What AppendMemoLine writes into notes that end with a line break.
    {"a note in the empty last line", u"a\n", u"a\nici", u"a\nnote", u"a\nici\nnote"},
    {"a note in the empty last line of notes changed here", u"a\n", u"b", u"a\nnote", u"b\nnote"},
    {"a note after blank lines, the blank lines kept", u"a\n\n\n", u"A\n\n\n", u"a\n\n\nnote",
     u"A\n\n\nnote"},
    {"the note fills the empty last line here, as it would in the file", u"a", u"a\nici\n",
     u"a\nnote", u"a\nici\nnote"},
    // Lines added on both sides: each once.
    {"the same note added on both sides", u"a", u"a\nnote", u"a\nnote", u"a\nnote"},
    {"a note added on both sides is kept once", u"a", u"a\nx\ny", u"a\nx\nz", u"a\nx\ny\nz"},
    {"the same note in the empty last line on both sides, then one more there", u"a\n", u"a\nx",
     u"a\nx\ny", u"a\nx\ny"},
    // Not an addition at the end.
    {"a line added at the start", u"a", u"b", u"note\na", nullptr},
    {"text added to the last line", u"a", u"b", u"a et plus", nullptr},
    {"a line changed", u"a\nb", u"c", u"a\nB\nnote", nullptr},
    {"emptied on disk", u"a", u"b", u"", nullptr},
    {"the empty last line taken out on disk", u"a\n", u"b", u"a", nullptr},
    {"a blank line filled on disk", u"a\n\nb", u"c", u"a\nx\nb", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Rows, MergeAppendedMemoTest, ::testing::ValuesIn(MemoRows), RowName());

// Whatever the notes end with, what the one appender writes into them is
// taken in, and lands after the notes here as it would have in the file.
TEST(MergeAppendedMemoTest, TakesInWhatTheAppenderWrites)
{
    const char16_t* const bases[] = {u"", u"a", u"a\n", u"a\n\n", u"\n", u"a\n  ", u"a\n\nb"};
    for (const char16_t* text : bases) {
        const QString base = QString::fromUtf16(text);
        SCOPED_TRACE(base.toStdString());
        const QString once = AppendMemoLine(base, QStringLiteral("X"));
        const QString twice = AppendMemoLine(once, QStringLiteral("Y"));
        EXPECT_EQ(MergeAppendedMemo(base, QStringLiteral("ici"), once), QStringLiteral("ici\nX"));
        EXPECT_EQ(MergeAppendedMemo(base, QStringLiteral("ici"), twice),
                  QStringLiteral("ici\nX\nY"));
        // Added here the same way too: the note added on both sides once.
        EXPECT_EQ(
            MergeAppendedMemo(base, AppendMemoLine(base, QStringLiteral("ici")), twice),
            AppendMemoLine(AppendMemoLine(base, QStringLiteral("ici")), QStringLiteral("X\nY")));
        EXPECT_EQ(MergeAppendedMemo(base, once, twice), twice);
    }
}

} // namespace
