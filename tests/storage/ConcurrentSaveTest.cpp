// SPDX-License-Identifier: GPL-3.0-or-later
// A save against another writer that takes no lock and acts in the one
// moment between the save's reading of the file and its replace: a sync
// engine renaming its version over the page, an editor, a writer without a
// runtime folder. Whatever lands there is merged in or kept, never lost.
#include "Days.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "SlotFileBytes.h"

#include "runtime/AtomicFileWriter.h"
#include "runtime/Clock.h"
#include "storage/DayFiles.h"
#include "storage/PageStore.h"

#include <QFile>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace
{

using Result = PageHalfSave::Result;

const Day May15 = DayAt(2024, 5, 15); // "2024136"
const LocalMoment Christmas = MomentAt(2024, 12, 25, 9, 5, 7);
const QString SlotFile = QStringLiteral("2024136.tx2");
const QString MemoFile = QStringLiteral("2024136.tx1");
const QString KeptMemo = QStringLiteral("2024136.sync-conflict-20241225-090507-quotidor.tx1");

// As a sync engine delivers a file: a temporary of its own renamed over the
// name, or the name removed.
void RenameOver(const QString& name, const std::optional<QByteArray>& bytes)
{
    if (!bytes) {
        QFile::remove(name);
        return;
    }
    const QString temporary = QStringLiteral(".syncthing.") + name + QStringLiteral(".tmp");
    ASSERT_TRUE(WriteFile(temporary, *bytes));
    ASSERT_EQ(std::rename(qPrintable(temporary), qPrintable(name)), 0);
}

QByteArray Slots(std::initializer_list<std::pair<int, const char*>> filled)
{
    QByteArray bytes;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        QString text;
        for (const auto& [n, each] : filled)
            if (n == slot)
                text = QString::fromUtf8(each);
        bytes += SlotFileBytes({{1, text}}).left(SlotFileBytes({{1, text}}).indexOf("\r\n") + 2);
    }
    return bytes;
}

struct Row {
    const char* name;
    PageHalf half;
    std::optional<QByteArray> before; // the file the page read
    PageHalfTexts typed;              // what the page holds when it saves
    std::optional<QByteArray> landed; // what the other writer puts there, at the replace
    std::optional<QByteArray> after;  // the file at the end
    Result result;
    bool copyKept; // the other version kept and told
};

PageHalfTexts SlotsTyped(std::initializer_list<std::pair<int, const char*>> filled)
{
    PageHalfTexts texts;
    for (const auto& [slot, text] : filled)
        texts.slotTexts[std::size_t(slot - 1)] = QString::fromUtf8(text);
    return texts;
}

PageHalfTexts MemoTyped(const char* memo)
{
    PageHalfTexts texts;
    texts.memo = QString::fromUtf8(memo);
    return texts;
}

const std::vector<Row> Rows = {
    {"another slot added at the replace is kept beside the one typed", PageHalf::Slots,
     Slots({{1, "Café"}}), SlotsTyped({{1, "Café avec Hélène"}}),
     Slots({{1, "Café"}, {6, "Appel maman"}}), Slots({{1, "Café avec Hélène"}, {6, "Appel maman"}}),
     Result::Written, false},
    {"a part added at the replace while the slot was edited here repeats nothing", PageHalf::Slots,
     Slots({{21, "Apéro"}}), SlotsTyped({{21, "Apéro chez Paul et Zoé"}}),
     Slots({{21, "Apéro ; Appel maman"}}), Slots({{21, "Apéro chez Paul et Zoé ; Appel maman"}}),
     Result::Written, false},
    {"a page made at the same moment is merged with the new one", PageHalf::Slots, std::nullopt,
     SlotsTyped({{1, "Café"}}), Slots({{3, "Dentiste"}}), Slots({{1, "Café"}, {3, "Dentiste"}}),
     Result::Written, false},
    {"a page removed at the replace keeps only what was typed", PageHalf::Slots,
     Slots({{1, "Café"}, {2, "Gym"}}), SlotsTyped({{1, "Café"}, {2, "Gym"}, {4, "Cinéma"}}),
     std::nullopt, Slots({{4, "Cinéma"}}), Result::Written, false},
    {"emptied here while a slot was added there keeps the added slot", PageHalf::Slots,
     Slots({{1, "Café"}}), SlotsTyped({}), Slots({{1, "Café"}, {5, "Banque"}}),
     Slots({{5, "Banque"}}), Result::Written, false},
    {"emptied here while the same page came back leaves no file", PageHalf::Slots,
     Slots({{1, "Café"}}), SlotsTyped({}), Slots({{1, "Café"}}), std::nullopt, Result::Deleted,
     false},
    {"a line added to the notes at the replace goes after the text typed", PageHalf::Memo,
     QByteArray("courses\r\n"), MemoTyped("courses\npain"),
     QByteArray("courses\r\nappeler Léa\r\n"), QByteArray("courses\r\npain\r\nappeler Léa\r\n"),
     Result::Written, false},
    {"notes rewritten otherwise at the replace are kept as a copy", PageHalf::Memo,
     QByteArray("courses\r\n"), MemoTyped("courses\npain"), QByteArray("tout autre\r\n"),
     QByteArray("courses\r\npain\r\n"), Result::Written, true},
};

class ConcurrentSaveTest : public ::testing::TestWithParam<Row>
{
protected:
    ScratchFolder folder;
    ScopedClock clock{Christmas};
    PageStore store;
};

TEST_P(ConcurrentSaveTest, NothingLandedAtTheReplaceIsLost)
{
    const Row& row = GetParam();
    const QString name = row.half == PageHalf::Slots ? SlotFile : MemoFile;
    if (row.before)
        folder.write(name, *row.before);
    const PageHalfSeen seen = store.load(May15, row.half).seen;
    PageHalfTexts typed = row.typed;
    if (row.half == PageHalf::Slots)
        typed.extraLines = seen.texts.extraLines;

    int acted = 0;
    const ScopedBeforeReplace other([&](const QString&) {
        if (acted++ == 0)
            RenameOver(name, row.landed);
    });
    const PageHalfSave save = store.save(May15, row.half, typed, true, seen);

    EXPECT_EQ(acted >= 1, true);
    EXPECT_EQ(save.result, row.result) << qPrintable(save.failure);
    if (row.after)
        EXPECT_EQ(folder.read(name), *row.after);
    else
        EXPECT_FALSE(folder.exists(name));
    const QStringList expected = [&] {
        QStringList names;
        if (row.after)
            names << name;
        if (row.copyKept)
            names << KeptMemo;
        names.sort();
        return names;
    }();
    // Nothing else is left beside the page: no temporary, no copy of a
    // version merged in.
    EXPECT_EQ(folder.entries(), expected);
    if (row.copyKept) {
        EXPECT_EQ(save.keptCopy, KeptMemo);
        EXPECT_EQ(folder.read(KeptMemo), *row.landed);
    } else {
        EXPECT_EQ(save.keptCopy, QString());
    }
    // The page is told what it holds now, and what it saw of the file.
    if (save.result == Result::Written) {
        EXPECT_EQ(save.seen.stamp, StampOf(name));
        if (save.merge) {
            EXPECT_EQ(save.merge->texts, save.seen.texts);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ConcurrentSaveTest, ::testing::ValuesIn(Rows), RowName());

// A writer that lands a new version at every replace never makes the save
// lose a word or loop for ever: it gives up, says so, and keeps the page's
// text for the next save.
TEST(ConcurrentSaveRounds, AWriterThatNeverStopsEndsTheSaveWithAFailure)
{
    ScratchFolder folder;
    const ScopedClock clock{Christmas};
    const PageStore store;
    folder.write(SlotFile, Slots({{1, "Café"}}));
    const PageHalfSeen seen = store.load(May15, PageHalf::Slots).seen;
    int round = 0;
    const ScopedBeforeReplace other([&](const QString& name) {
        ++round;
        RenameOver(name, Slots({{1, "Café"}, {2, qPrintable(QStringLiteral("mot%1").arg(round))}}));
    });
    const PageHalfSave save =
        store.save(May15, PageHalf::Slots, SlotsTyped({{1, "Café crème"}}), true, seen);
    EXPECT_EQ(save.result, Result::Failed);
    EXPECT_FALSE(save.failure.isEmpty());
    EXPECT_LT(round, 100);
}

} // namespace
