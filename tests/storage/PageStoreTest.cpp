// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of a page half on disk: what a save does with the half as the
// page holds it, against the file as the page last saw it and as it is now.
#include "Days.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "SlotFileBytes.h"

#include "runtime/Clock.h"
#include "storage/DayFiles.h"
#include "storage/PageStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

namespace
{

using Result = PageHalfSave::Result;

const Day May15 = DayAt(2024, 5, 15); // "2024136"
const LocalMoment Christmas = MomentAt(2024, 12, 25, 9, 5, 7);

// One half holding text: the notes, or the first slot.
PageHalfTexts TextsOf(PageHalf half, const QString& text)
{
    PageHalfTexts texts;
    if (half == PageHalf::Memo)
        texts.memo = text;
    else
        texts.slotTexts[0] = text;
    return texts;
}

QString TextOf(PageHalf half, const PageHalfTexts& texts)
{
    return half == PageHalf::Memo ? texts.memo : texts.slotTexts[0];
}

class PageStoreTest : public ::testing::Test
{
protected:
    // The half's file holding text, as the program writes it; none removes it.
    void put(PageHalf half, const std::optional<QString>& text) const
    {
        const QString path = store.fileName(May15, half);
        QFile::remove(path);
        if (!text)
            return;
        if (half == PageHalf::Memo)
            WriteMemoFile(path, *text);
        else
            WriteSlotFile(path, TextsOf(half, *text).slotTexts);
    }

    // The text of the half's file now; none when there is no file.
    std::optional<QString> onDisk(PageHalf half) const
    {
        const PageHalfLoad load = store.load(May15, half);
        EXPECT_NE(load.result, PageHalfLoad::Result::Unreadable) << qPrintable(load.failure);
        if (load.result == PageHalfLoad::Result::NoFile)
            return std::nullopt;
        return TextOf(half, load.seen.texts);
    }

    ScratchFolder folder;
    ScopedClock clock{Christmas};
    PageStore store;
};

struct SaveRow {
    const char* name;
    PageHalf half;
    // The file as the page last read or wrote it, and as it is at the save
    // (another program's change); none: no file.
    std::optional<QString> seen;
    std::optional<QString> now;
    // The half as the page holds it, and whether it was edited since.
    QString here;
    bool changed;

    Result result;
    bool keptCopy;
    // The file after the save; none: no file.
    std::optional<QString> after;
};

void PrintTo(const SaveRow& row, std::ostream* out)
{
    *out << row.name;
}

class PageStoreSave : public PageStoreTest, public ::testing::WithParamInterface<SaveRow>
{
};

TEST_P(PageStoreSave, DoesWhatTheFileAndThePageCallFor)
{
    const SaveRow& row = GetParam();
    put(row.half, row.seen);
    PageHalfSeen lastSeen = store.load(May15, row.half).seen;
    put(row.half, row.now);
    const QStringList filesBefore = folder.files();
    const QByteArray otherVersion = row.now ? folder.read(store.fileName(May15, row.half)) : "";

    const PageHalfSave save =
        store.save(May15, row.half, TextsOf(row.half, row.here), row.changed, lastSeen);

    EXPECT_EQ(save.result, row.result);
    EXPECT_EQ(save.failure, QString());
    EXPECT_EQ(onDisk(row.half), row.after);
    const QString copyName = QStringLiteral("2024136.sync-conflict-20241225-090507-quotidor") +
                             (row.half == PageHalf::Memo ? ".tx1" : ".tx2");
    if (row.keptCopy) {
        EXPECT_EQ(save.keptCopy, copyName);
        EXPECT_EQ(folder.read(copyName), otherVersion);
    } else {
        EXPECT_EQ(save.keptCopy, QString());
        EXPECT_FALSE(folder.exists(copyName));
    }

    // What the page is to see of the file from now on.
    const PageHalfSeen fileNow = store.load(May15, row.half).seen;
    switch (row.result) {
    case Result::Written:
    case Result::Deleted:
        EXPECT_EQ(save.seen, fileNow);
        break;
    case Result::Reloaded:
        EXPECT_EQ(save.reload.seen, fileNow);
        EXPECT_EQ(save.reload.result,
                  row.now ? PageHalfLoad::Result::Read : PageHalfLoad::Result::NoFile);
        break;
    case Result::Nothing:
        EXPECT_EQ(folder.files(), filesBefore);
        break;
    case Result::Failed:
    case Result::Kept:
        break;
    }
}

const SaveRow SaveRows[] = {
    {"writes edited notes", PageHalf::Memo, "avant", "avant", "après", true, Result::Written, false,
     "après"},
    {"writes a first slot file",
     PageHalf::Slots,
     {},
     {},
     "rendez-vous",
     true,
     Result::Written,
     false,
     "rendez-vous"},
    {"deletes emptied notes",
     PageHalf::Memo,
     "avant",
     "avant",
     "",
     true,
     Result::Deleted,
     false,
     {}},
    {"deletes emptied slots",
     PageHalf::Slots,
     "rendez-vous",
     "rendez-vous",
     "",
     true,
     Result::Deleted,
     false,
     {}},
    {"nothing when unedited", PageHalf::Memo, "avant", "avant", "avant", false, Result::Nothing,
     false, "avant"},
    {"nothing for an empty half without file",
     PageHalf::Slots,
     {},
     {},
     "",
     true,
     Result::Nothing,
     false,
     {}},
    {"nothing when unedited though changed elsewhere", PageHalf::Memo, "avant", "ailleurs", "avant",
     false, Result::Nothing, false, "ailleurs"},
    {"reloads a half typed back as it was and changed elsewhere", PageHalf::Memo, "avant",
     "ailleurs", "avant", true, Result::Reloaded, false, "ailleurs"},
    {"reloads a half unedited here and gone elsewhere",
     PageHalf::Slots,
     "rendez-vous",
     {},
     "rendez-vous",
     true,
     Result::Reloaded,
     false,
     {}},
    {"keeps the other version then writes", PageHalf::Memo, "avant", "ailleurs", "ici", true,
     Result::Written, true, "ici"},
    {"keeps the other version then deletes",
     PageHalf::Memo,
     "avant",
     "ailleurs",
     "",
     true,
     Result::Deleted,
     true,
     {}},
    {"keeps notes that came elsewhere over a line then writes", PageHalf::Memo, "avant",
     "avant et ailleurs", "ici", true, Result::Written, true, "ici"},
    {"writes an edited half whose file went elsewhere",
     PageHalf::Memo,
     "avant",
     {},
     "ici",
     true,
     Result::Written,
     false,
     "ici"},
};

INSTANTIATE_TEST_SUITE_P(Rows, PageStoreSave, ::testing::ValuesIn(SaveRows), RowName());

// An edited half whose file changed elsewhere too, in a way the merge takes:
// the save writes the merge, keeps no copy, and gives the page what to show.
struct MergeRow {
    const char* name;
    PageHalf half;
    std::optional<QString> seen;
    QString now;
    QString here;

    Result result;
    QString merged; // what the page shows and the file holds after the save
    std::vector<int> joined;
};

void PrintTo(const MergeRow& row, std::ostream* out)
{
    *out << row.name;
}

class PageStoreMerge : public PageStoreTest, public ::testing::WithParamInterface<MergeRow>
{
};

TEST_P(PageStoreMerge, WritesTheMergeAndKeepsNoCopy)
{
    const MergeRow& row = GetParam();
    put(row.half, row.seen);
    const PageHalfSeen lastSeen = store.load(May15, row.half).seen;
    put(row.half, row.now);

    const PageHalfSave save =
        store.save(May15, row.half, TextsOf(row.half, row.here), true, lastSeen);

    EXPECT_EQ(save.result, row.result);
    EXPECT_EQ(save.keptCopy, QString());
    EXPECT_EQ(folder.entries(), QStringList{store.fileName(May15, row.half)});
    EXPECT_EQ(onDisk(row.half), row.merged);
    ASSERT_TRUE(save.merge.has_value());
    EXPECT_EQ(TextOf(row.half, save.merge->texts), row.merged);
    EXPECT_EQ(save.merge->joinedSlots, row.joined);
    // What the page is to see of the file from now on: the write's, or the
    // file found when the merge was all it holds.
    const PageHalfSeen fileNow = store.load(May15, row.half).seen;
    EXPECT_EQ(row.result == Result::Written ? save.seen : save.merge->seen, fileNow);
}

const MergeRow MergeRows[] = {
    {"slot changed on both sides",
     PageHalf::Slots,
     "avant",
     "ailleurs",
     "ici",
     Result::Written,
     "ici ; ailleurs",
     {0}},
    // Both added to an empty slot: each once, nothing to sort out.
    {"slot file that came elsewhere",
     PageHalf::Slots,
     {},
     "ailleurs",
     "ici",
     Result::Written,
     "ici ; ailleurs",
     {}},
    {"a part added elsewhere to the slot's text changed here",
     PageHalf::Slots,
     "Apéro",
     "Apéro ; Appel maman",
     "Apéro chez Paul et Zoé",
     Result::Written,
     "Apéro chez Paul et Zoé ; Appel maman",
     {}},
    {"slot emptied here, changed elsewhere: the file holds the merge already",
     PageHalf::Slots,
     "avant",
     "ailleurs",
     "",
     Result::Nothing,
     "ailleurs",
     {0}},
    {"a note added elsewhere",
     PageHalf::Memo,
     "avant",
     "avant\nnote",
     "ici",
     Result::Written,
     "ici\nnote",
     {}},
    {"a note added elsewhere into the empty last line",
     PageHalf::Memo,
     "avant\n",
     "avant\nnote",
     "avant\nici",
     Result::Written,
     "avant\nici\nnote",
     {}},
    {"the same note added elsewhere: the file holds the merge already",
     PageHalf::Memo,
     "avant",
     "avant\nnote",
     "avant\nnote",
     Result::Nothing,
     "avant\nnote",
     {}},
    {"a note added elsewhere to notes emptied here",
     PageHalf::Memo,
     "avant",
     "avant\nnote",
     "",
     Result::Written,
     "note",
     {}},
    {"notes that came elsewhere",
     PageHalf::Memo,
     {},
     "ailleurs",
     "ici",
     Result::Written,
     "ici\nailleurs",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, PageStoreMerge, ::testing::ValuesIn(MergeRows), RowName());

// The lines after the 26th are never edited here: a merge takes the file's.
TEST_F(PageStoreTest, AMergeTakesTheLinesAfterThe26thOfTheFile)
{
    folder.write("2024136.tx2", SlotFileBytes({{1, "rendez-vous"}}) + "ligne 27\r\n");
    const PageHalfSeen lastSeen = store.load(May15, PageHalf::Slots).seen;
    folder.write("2024136.tx2", SlotFileBytes({{1, "rendez-vous"}}) + "ligne 27 bis\r\n");
    PageHalfTexts here = lastSeen.texts;
    here.slotTexts[1] = "ici";

    const PageHalfSave save = store.save(May15, PageHalf::Slots, here, true, lastSeen);

    EXPECT_EQ(save.result, Result::Written);
    EXPECT_EQ(folder.read("2024136.tx2"),
              SlotFileBytes({{1, "rendez-vous"}, {2, "ici"}}) + "ligne 27 bis\r\n");
    ASSERT_TRUE(save.merge.has_value());
    EXPECT_EQ(save.merge->texts.extraLines, "ligne 27 bis\r\n");
}

// A failure comes back with its reason and leaves the file as it was; an
// other version kept before it is still named, so that the user hears of it.
TEST_F(PageStoreTest, AFailureSaysWhyAndStillNamesTheCopyKept)
{
    ASSERT_TRUE(QFile::link("nulle-part.tx1", "2024136.tx1"));
    PageHalfSave save = store.save(May15, PageHalf::Memo, TextsOf(PageHalf::Memo, "ici"), true, {});
    EXPECT_EQ(save.result, Result::Failed);
    EXPECT_TRUE(save.failure.contains("2024136.tx1")) << qPrintable(save.failure);
    EXPECT_EQ(save.keptCopy, QString());
    EXPECT_EQ(folder.entries(), QStringList{"2024136.tx1"});

    QFile::remove("2024136.tx1");
    put(PageHalf::Memo, "avant");
    const PageHalfSeen lastSeen = store.load(May15, PageHalf::Memo).seen;
    put(PageHalf::Memo, "ailleurs");
    const QString tooLong(MemoFileMaxBytes + 1, u'x');
    save = store.save(May15, PageHalf::Memo, TextsOf(PageHalf::Memo, tooLong), true, lastSeen);
    EXPECT_EQ(save.result, Result::Failed);
    EXPECT_FALSE(save.failure.isEmpty());
    EXPECT_EQ(save.keptCopy, "2024136.sync-conflict-20241225-090507-quotidor.tx1");
    EXPECT_EQ(folder.read(save.keptCopy), "ailleurs\r\n");
}

// The lines after the 26th come with the slots and go back after them; an
// emptied column that carries them still keeps its file.
TEST_F(PageStoreTest, TheSlotFileKeepsItsLinesAfterThe26th)
{
    const QByteArray extra = "ligne 27\r\nligne 28";
    folder.write("2024136.tx2", SlotFileBytes({{1, "rendez-vous"}}) + extra);
    const PageHalfLoad load = store.load(May15, PageHalf::Slots);
    ASSERT_EQ(load.result, PageHalfLoad::Result::Read);
    EXPECT_EQ(load.seen.texts.slotTexts[0], "rendez-vous");
    EXPECT_EQ(load.seen.texts.extraLines, extra);

    PageHalfTexts emptied = load.seen.texts;
    emptied.slotTexts = {};
    const PageHalfSave save = store.save(May15, PageHalf::Slots, emptied, true, load.seen);
    EXPECT_EQ(save.result, Result::Written);
    EXPECT_EQ(folder.read("2024136.tx2"), SlotFileBytes({}) + extra);
}

// Anything by a page file's name is read or refused, never taken for no file.
TEST_F(PageStoreTest, ALoadRefusesWhatIsNoPageFile)
{
    EXPECT_EQ(store.load(May15, PageHalf::Memo).result, PageHalfLoad::Result::NoFile);
    ASSERT_TRUE(QDir().mkdir("2024136.tx1"));
    const PageHalfLoad load = store.load(May15, PageHalf::Memo);
    EXPECT_EQ(load.result, PageHalfLoad::Result::Unreadable);
    EXPECT_TRUE(load.failure.contains("2024136.tx1")) << qPrintable(load.failure);
}

TEST_F(PageStoreTest, ChangedSinceTellsTheSameBytesFromOthers)
{
    put(PageHalf::Memo, "avant");
    const FileStamp seen = store.load(May15, PageHalf::Memo).seen.stamp;
    EXPECT_EQ(store.changedSince(May15, PageHalf::Memo, seen).result,
              PageHalfChange::Result::Unchanged);

    // Written again, the same bytes at another time.
    QFile file("2024136.tx1");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-3),
                                 QFileDevice::FileModificationTime));
    file.close();
    const PageHalfChange same = store.changedSince(May15, PageHalf::Memo, seen);
    EXPECT_EQ(same.result, PageHalfChange::Result::SameBytes);
    EXPECT_NE(same.stamp.modifiedNs, seen.modifiedNs);
    EXPECT_EQ(store.changedSince(May15, PageHalf::Memo, same.stamp).result,
              PageHalfChange::Result::Unchanged);

    put(PageHalf::Memo, "ailleurs");
    EXPECT_EQ(store.changedSince(May15, PageHalf::Memo, seen).result,
              PageHalfChange::Result::Changed);
    put(PageHalf::Memo, {});
    EXPECT_EQ(store.changedSince(May15, PageHalf::Memo, seen).result,
              PageHalfChange::Result::Changed);
}

// Another folder than the working directory holds the files by their names.
TEST_F(PageStoreTest, AnotherFolderHoldsThePages)
{
    ASSERT_TRUE(QDir().mkdir("ailleurs"));
    const PageStore elsewhere(DiaryFolder::open(QStringLiteral("ailleurs")));
    const PageHalfSave save =
        elsewhere.save(May15, PageHalf::Memo, TextsOf(PageHalf::Memo, "ici"), true, {});
    EXPECT_EQ(save.result, Result::Written);
    EXPECT_EQ(folder.read("ailleurs/2024136.tx1"), "ici\r\n");
    EXPECT_EQ(elsewhere.load(May15, PageHalf::Memo).seen, save.seen);
    EXPECT_FALSE(folder.exists("2024136.tx1"));
}

} // namespace
