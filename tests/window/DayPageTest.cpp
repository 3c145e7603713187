// SPDX-License-Identifier: GPL-3.0-or-later
// The day page through the window: change flags, the bytes of the two files,
// and what a save or a load does when a file cannot be written or read.
#include "ChildProcess.h"
#include "RowName.h"
#include "WindowFixture.h"

#include "runtime/Errors.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

namespace
{

using DayPageTest = WindowTest;

// --- Change flags -------------------------------------------------------------

enum class Step { Load, Effacer };

struct FlagCase {
    const char* name;
    Step step;
    bool slotFile;    // the new day has a slot file (Load)
    bool memoFile;    // the new day has a memo file (Load)
    bool pageHasText; // the page shown before the step holds text in both halves
    bool flagsBefore; // SlotsChanged and MemoChanged before the step
    bool slotsAfter;
    bool memoAfter;
};

const FlagCase FlagCases[] = {
    {"load_both_files_over_text", Step::Load, true, true, true, true, false, false},
    {"load_both_files_over_empty_page", Step::Load, true, true, false, true, false, false},
    {"load_no_files_over_text", Step::Load, false, false, true, false, true, true},
    {"load_no_files_over_empty_page_keeps_false", Step::Load, false, false, false, false, false,
     false},
    {"load_no_files_over_empty_page_keeps_true", Step::Load, false, false, false, true, true, true},
    {"load_slot_file_only_over_text", Step::Load, true, false, true, false, false, true},
    {"load_memo_file_only_over_text", Step::Load, false, true, true, false, true, false},
    {"load_slot_file_only_over_empty_page", Step::Load, true, false, false, true, false, true},
    {"effacer_over_text", Step::Effacer, false, false, true, false, true, true},
    {"effacer_over_empty_page_keeps_false", Step::Effacer, false, false, false, false, false,
     false},
    {"effacer_over_empty_page_keeps_true", Step::Effacer, false, false, false, true, true, true},
};

// Each row in a fresh window, whose page has changed or not before the step.
class FlagTest : public WindowTest, public ::testing::WithParamInterface<FlagCase>
{
};

TEST_P(FlagTest, FlagsAfterLoadAndEffacerFollowTheirTable)
{
    const FlagCase& row = GetParam();
    display(DayAt(2024, 3, 1));
    if (row.pageHasText) {
        slot(3)->setText("Dentiste");
        memo()->setPlainText("Appeler Paul");
    }
    if (row.flagsBefore) {
        // An edit undone is still a change.
        slot(20)->setText("x");
        slot(20)->clear();
        const QString notes = memoText();
        memo()->setPlainText(notes + "x");
        memo()->setPlainText(notes);
    } else {
        // A save leaves no change behind, in the halves that hold text.
        form.page().save(form.shownDate());
    }
    ASSERT_EQ(form.page().slotsChanged(), row.flagsBefore);
    ASSERT_EQ(form.page().memoChanged(), row.flagsBefore);

    if (row.step == Step::Load) {
        if (row.slotFile)
            folder.write("202462.tx2", SlotFileBytes({{5, "Réunion"}}));
        if (row.memoFile)
            folder.write("202462.tx1", encodeCp1252(QString("Notes du jour\r\n")));
        display(DayAt(2024, 3, 2));
        EXPECT_EQ(slot(5)->text(), row.slotFile ? "Réunion" : "");
        EXPECT_EQ(slot(3)->text(), "");
        EXPECT_EQ(memoText(), row.memoFile ? "Notes du jour" : "");
    } else {
        form.page().clear();
        EXPECT_FALSE(form.slotColumn().anyFilled());
        EXPECT_EQ(memoText(), "");
    }
    EXPECT_EQ(form.page().slotsChanged(), row.slotsAfter);
    EXPECT_EQ(form.page().memoChanged(), row.memoAfter);
    EXPECT_TRUE(boxes.errors().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(, FlagTest, ::testing::ValuesIn(FlagCases), RowName());

TEST_F(DayPageTest, TypingSetsOnlyItsOwnFlag)
{
    form.page().load(form.shownDate());
    QTest::keyClicks(slot(26), "Bilan");
    EXPECT_TRUE(form.page().slotsChanged());
    EXPECT_FALSE(form.page().memoChanged());

    form.page().save(form.shownDate()); // no change left
    QTest::keyClicks(memo(), "x");
    EXPECT_TRUE(form.page().memoChanged());
    EXPECT_FALSE(form.page().slotsChanged());

    // The same memo text set again is no change.
    form.page().save(form.shownDate());
    memo()->setPlainText(memo()->toPlainText());
    EXPECT_FALSE(form.page().memoChanged());
}

// A field emptied by hand is not changed by the load of an empty page, so
// only a cleared undo history keeps the day before out of the new page.
TEST_F(DayPageTest, UndoAfterAChangeOfDayBringsBackNothingOfTheDayBefore)
{
    const struct {
        const char* name;
        bool inMemo;
    } rows[] = {{"slot", false}, {"memo", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder rowFolder;
        display(DayAt(2024, 2, 9));
        QWidget* widget = row.inMemo ? static_cast<QWidget*>(memo()) : slot(3);
        QTest::keyClicks(widget, "Veille");
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(widget, Qt::Key_Delete);
        form.page().save(form.shownDate());

        display(DayAt(2024, 2, 10));
        QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(row.inMemo ? memoText() : slot(3)->text(), "");
        form.page().save(form.shownDate());
        EXPECT_TRUE(rowFolder.files().isEmpty()) << rowFolder.files().join(", ").toStdString();
    }
}

// Each save replaces a file it writes, so a file changed behind the program's
// back shows whether a save wrote it again.
TEST_F(DayPageTest, SaveWritesAFileOnlyAfterAChangeOfItsHalf)
{
    display(DayAt(2024, 5, 15));
    QTest::keyClicks(slot(3), "Train");
    QTest::keyClicks(memo(), "Billets");
    form.page().save(form.shownDate());
    EXPECT_EQ(folder.read("2024136.tx2"), SlotFileBytes({{3, "Train"}}));
    EXPECT_EQ(folder.read("2024136.tx1"), "Billets\r\n");

    folder.write("2024136.tx2", "behind\r\n");
    folder.write("2024136.tx1", "behind\r\n");
    form.page().save(form.shownDate());
    EXPECT_EQ(folder.read("2024136.tx2"), "behind\r\n") << "second save wrote the slot file";
    EXPECT_EQ(folder.read("2024136.tx1"), "behind\r\n") << "second save wrote the memo file";

    // Right after a load nothing is written either.
    form.page().load(form.shownDate());
    ASSERT_EQ(slot(1)->text(), "behind");
    folder.write("2024136.tx2", SlotFileBytes({{1, "changed"}}));
    form.page().save(form.shownDate());
    EXPECT_EQ(folder.read("2024136.tx2"), SlotFileBytes({{1, "changed"}}));

    // A change of one slot rewrites all 26 lines, the other half untouched;
    // the slot changed on disk alone keeps the disk's text.
    QTest::keyClicks(slot(2), "!");
    form.page().save(form.shownDate());
    EXPECT_EQ(folder.read("2024136.tx2"), SlotFileBytes({{1, "changed"}, {2, "!"}}));
    EXPECT_EQ(slot(1)->text(), "changed");
    EXPECT_EQ(folder.read("2024136.tx1"), "behind\r\n");
}

// --- The files byte for byte ------------------------------------------------

TEST_F(DayPageTest, PageIsSavedUnderItsDayKeyByteForByte)
{
    display(DayAt(2024, 12, 31));
    slot(1)->setText("Réveil à 7h");
    slot(26)->setText("Œuvre : 20 € ç");
    memo()->setPlainText("Première ligne  \n\nfin");
    form.page().save(form.shownDate());

    EXPECT_EQ(folder.files(), QStringList({"2024366.tx1", "2024366.tx2"}));
    EXPECT_EQ(folder.read("2024366.tx2"),
              SlotFileBytes({{1, "Réveil à 7h"}, {26, "Œuvre : 20 € ç"}}));
    EXPECT_EQ(folder.read("2024366.tx1"), encodeCp1252(QString("Première ligne  \r\n\r\nfin\r\n")));

    // A fresh window reads back exactly what was shown.
    ScriptedBoxes otherBoxes;
    MainWindow other(otherBoxes);
    other.showDay(form.shownDate());
    EXPECT_EQ(other.slotColumn().slotEdit(1)->text(), "Réveil à 7h");
    EXPECT_EQ(other.slotColumn().slotEdit(26)->text(), "Œuvre : 20 € ç");
    EXPECT_EQ(other.page().memo()->toPlainText(), "Première ligne  \n\nfin");
}

TEST_F(DayPageTest, SlotTwentySixAloneGivesTwentyFiveEmptyLinesFirst)
{
    display(DayAt(2024, 1, 1));
    QTest::keyClicks(slot(26), "Soir");
    form.page().save(form.shownDate());
    EXPECT_EQ(folder.read("20241.tx2"), QByteArray("\r\n").repeated(25) + "Soir\r\n");
    EXPECT_FALSE(folder.exists("20241.tx1"));
}

// Blanks and a lone line break are text: their files are written and kept.
TEST_F(DayPageTest, BlankSlotAndLineBreakMemoAreKept)
{
    display(DayAt(2024, 2, 9));
    slot(4)->setText("   ");
    memo()->setPlainText("\n");
    form.page().save(form.shownDate());
    EXPECT_EQ(folder.read("202440.tx2"), SlotFileBytes({{4, "   "}}));
    EXPECT_EQ(folder.read("202440.tx1"), "\r\n\r\n");

    form.page().save(form.shownDate());
    form.page().load(form.shownDate());
    EXPECT_EQ(slot(4)->text(), "   ");
    EXPECT_EQ(memoText(), "\n");
    form.page().save(form.shownDate());
    EXPECT_EQ(folder.files(), QStringList({"202440.tx1", "202440.tx2"}));
}

TEST_F(DayPageTest, MovingToADayWithoutFilesEmptiesThePageAndTouchesNoFile)
{
    folder.write("202440.tx2", SlotFileBytes({{7, "Cours"}}));
    folder.write("202440.tx1", "Notes\r\n");
    display(DayAt(2024, 2, 9));
    form.page().save(form.shownDate());

    display(DayAt(2024, 2, 10));
    EXPECT_FALSE(form.slotColumn().anyFilled());
    EXPECT_EQ(memoText(), "");
    EXPECT_TRUE(form.page().slotsChanged());
    form.page().save(form.shownDate());
    EXPECT_EQ(folder.files(), QStringList({"202440.tx1", "202440.tx2"}));
    EXPECT_EQ(folder.read("202440.tx2"), SlotFileBytes({{7, "Cours"}}));
}

TEST_F(DayPageTest, EffacerThenSaveDeletesBothFiles)
{
    folder.write("202440.tx2", SlotFileBytes({{7, "Cours"}}));
    folder.write("202440.tx1", "Notes\r\n");
    folder.write("202441.tx2", SlotFileBytes({{1, "autre jour"}}));
    display(DayAt(2024, 2, 9));
    form.page().clear();
    EXPECT_EQ(folder.files().size(), 3) << "Effacer alone deletes nothing";
    form.page().save(form.shownDate());
    EXPECT_EQ(folder.files(), QStringList({"202441.tx2"}));

    // An empty page with nothing on disk stays so.
    form.page().clear();
    form.page().save(form.shownDate());
    EXPECT_EQ(folder.files(), QStringList({"202441.tx2"}));
}

// --- Files that cannot be written -------------------------------------------

enum class Cause { ReadOnlyFile, ReadOnlyFolder, FolderInPlace };
enum class Half { Slots, Memo };

struct SaveFaultCase {
    const char* name;
    Cause cause;
    Half half;
    bool emptyHalf; // the half was emptied, so the save deletes its file
};

std::ostream& operator<<(std::ostream& os, const SaveFaultCase& row)
{
    return os << row.name;
}

class SaveFaultTest : public WindowTest, public ::testing::WithParamInterface<SaveFaultCase>
{
};

const QString SlotName = "202440.tx2";
const QString MemoName = "202440.tx1";
const QByteArray OldSlots = SlotFileBytes({{7, "Ancien"}});
const QByteArray OldMemo = "Ancien\r\n";

void SetMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

TEST_P(SaveFaultTest, FailureReachesTheUserAndTheNextSaveRetries)
{
    if (!RunHereUnprivileged())
        return;
    const SaveFaultCase& row = GetParam();
    const QString name = row.half == Half::Slots ? SlotName : MemoName;

    // The page of 9 February with both files on disk, then an edit of the half.
    if (row.cause != Cause::FolderInPlace) {
        folder.write(SlotName, OldSlots);
        folder.write(MemoName, OldMemo);
    }
    display(DayAt(2024, 2, 9));
    if (row.half == Half::Slots)
        slot(7)->setText(row.emptyHalf ? "" : "Nouveau");
    else
        memo()->setPlainText(row.emptyHalf ? "" : "Nouveau");
    const QByteArray otherBytes = row.half == Half::Slots ? OldMemo : OldSlots;

    switch (row.cause) {
    case Cause::ReadOnlyFile:
        SetMode(folder.filePath(name), 0444);
        break;
    case Cause::ReadOnlyFolder:
        SetMode(folder.path(), 0555);
        break;
    case Cause::FolderInPlace:
        ASSERT_TRUE(QDir(folder.path()).mkdir(name));
        break;
    }

    // The error leaves the save, so a change of day stops with the page shown.
    const Day shown = form.shownDate();
    EXPECT_FALSE(RunGuarded([&] { form.nextDay(); }));
    EXPECT_EQ(form.shownDate(), shown);
    ASSERT_EQ(boxes.errors().size(), 1);
    EXPECT_TRUE(boxes.errors()[0].contains(name)) << boxes.errors()[0].toStdString();
    EXPECT_EQ(row.half == Half::Slots ? slot(7)->text() : memoText(),
              row.emptyHalf ? "" : "Nouveau");
    EXPECT_TRUE(row.half == Half::Slots ? form.page().slotsChanged() : form.page().memoChanged());
    if (row.cause != Cause::FolderInPlace) {
        EXPECT_EQ(folder.read(name), row.half == Half::Slots ? OldSlots : OldMemo);
        EXPECT_EQ(folder.read(row.half == Half::Slots ? MemoName : SlotName), otherBytes);
    }

    // Same failure, same message, at every save while the cause lasts.
    EXPECT_THROW(form.page().save(form.shownDate()), EInOutError);
    EXPECT_FALSE(RunGuarded([&] { form.page().save(form.shownDate()); }));
    EXPECT_EQ(boxes.errors().size(), 2);
    EXPECT_EQ(boxes.errors().value(1), boxes.errors().value(0));

    switch (row.cause) {
    case Cause::ReadOnlyFile:
        SetMode(folder.filePath(name), 0644);
        break;
    case Cause::ReadOnlyFolder:
        SetMode(folder.path(), 0755);
        break;
    case Cause::FolderInPlace:
        ASSERT_TRUE(QDir(folder.path()).rmdir(name));
        break;
    }
    EXPECT_NO_THROW(form.page().save(form.shownDate()));
    if (row.emptyHalf) {
        EXPECT_FALSE(folder.exists(name));
    } else {
        EXPECT_FALSE(row.half == Half::Slots ? form.page().slotsChanged()
                                             : form.page().memoChanged());
        EXPECT_EQ(folder.read(name), row.half == Half::Slots ? SlotFileBytes({{7, "Nouveau"}})
                                                             : QByteArray("Nouveau\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, SaveFaultTest,
    ::testing::Values(
        SaveFaultCase{"slot_file_read_only", Cause::ReadOnlyFile, Half::Slots, false},
        SaveFaultCase{"memo_file_read_only", Cause::ReadOnlyFile, Half::Memo, false},
        SaveFaultCase{"folder_read_only_slot_write", Cause::ReadOnlyFolder, Half::Slots, false},
        SaveFaultCase{"folder_read_only_memo_write", Cause::ReadOnlyFolder, Half::Memo, false},
        SaveFaultCase{"folder_read_only_slot_delete", Cause::ReadOnlyFolder, Half::Slots, true},
        SaveFaultCase{"folder_read_only_memo_delete", Cause::ReadOnlyFolder, Half::Memo, true},
        SaveFaultCase{"folder_in_place_of_slot_file", Cause::FolderInPlace, Half::Slots, false},
        SaveFaultCase{"folder_in_place_of_memo_file", Cause::FolderInPlace, Half::Memo, false}),
    RowName());

// A slot file that fails does not keep the memo from being saved, and the
// other way round: nothing typed is held back by the other half's failure.
TEST_F(DayPageTest, OneHalfFailingStillSavesTheOther)
{
    display(DayAt(2024, 2, 9));
    ASSERT_TRUE(QDir(folder.path()).mkdir(SlotName));
    slot(1)->setText("Rendez-vous");
    memo()->setPlainText("Notes");
    EXPECT_THROW(form.page().save(form.shownDate()), EInOutError);
    EXPECT_TRUE(form.page().slotsChanged());
    EXPECT_FALSE(form.page().memoChanged());
    EXPECT_EQ(folder.read(MemoName), "Notes\r\n");
}

// --- Files that cannot be read ------------------------------------------------

enum class ReadCause { FolderInPlace, Unreadable };

struct LoadFaultCase {
    const char* name;
    ReadCause cause;
    Half half;
};

std::ostream& operator<<(std::ostream& os, const LoadFaultCase& row)
{
    return os << row.name;
}

class LoadFaultTest : public WindowTest, public ::testing::WithParamInterface<LoadFaultCase>
{
};

TEST_P(LoadFaultTest, NoSaveDeletesOrOverwritesAFileThatFailedToLoad)
{
    if (!RunHereUnprivileged())
        return;
    const LoadFaultCase& row = GetParam();
    const QString failing = row.half == Half::Slots ? SlotName : MemoName;
    const QString readable = row.half == Half::Slots ? MemoName : SlotName;
    const QByteArray oldBytes = row.half == Half::Slots ? OldSlots : OldMemo;

    // The page of 8 February is shown with text in both halves.
    display(DayAt(2024, 2, 8));
    slot(7)->setText("Veille");
    memo()->setPlainText("Veille");
    form.page().save(form.shownDate());

    folder.write(readable, row.half == Half::Slots ? OldMemo : OldSlots);
    if (row.cause == ReadCause::FolderInPlace) {
        ASSERT_TRUE(QDir(folder.path()).mkdir(failing));
    } else {
        folder.write(failing, oldBytes);
        SetMode(folder.filePath(failing), 0000);
    }

    // Going to 9 February: its page cannot be read, and the user is told.
    EXPECT_FALSE(RunGuarded([&] { form.nextDay(); }));
    EXPECT_EQ(form.shownDate(), DayAt(2024, 2, 9));
    ASSERT_EQ(boxes.errors().size(), 1);
    EXPECT_TRUE(boxes.errors()[0].contains("La page du 09/02/2024 n'a pas pu être lue"))
        << boxes.errors()[0].toStdString();
    EXPECT_TRUE(boxes.errors()[0].contains(failing)) << boxes.errors()[0].toStdString();

    // The failing half shows nothing of the day before and takes no typing;
    // the other half is loaded and usable.
    if (row.half == Half::Slots) {
        EXPECT_FALSE(form.slotColumn().anyFilled());
        QTest::keyClicks(slot(7), "tape");
        EXPECT_EQ(slot(7)->text(), "");
        EXPECT_EQ(memoText(), "Ancien");
        memo()->setPlainText("");
    } else {
        EXPECT_EQ(memoText(), "");
        QTest::keyClicks(memo(), "tape");
        EXPECT_EQ(memoText(), "");
        EXPECT_EQ(slot(7)->text(), "Ancien");
        slot(7)->setText("");
    }

    // Saves, an "Effacer" and the move to the next day: the file stays as it was.
    form.page().save(form.shownDate());
    form.page().clear();
    form.page().save(form.shownDate());
    EXPECT_TRUE(RunGuarded([&] { form.nextDay(); }));
    EXPECT_FALSE(folder.exists(readable)) << "the emptied readable half is deleted";
    if (row.cause == ReadCause::FolderInPlace) {
        EXPECT_TRUE(QFileInfo(folder.filePath(failing)).isDir());
    } else {
        SetMode(folder.filePath(failing), 0644);
        EXPECT_EQ(folder.read(failing), oldBytes);
    }

    // Once the file can be read, the page comes back and is saved again.
    if (row.cause == ReadCause::FolderInPlace) {
        ASSERT_TRUE(QDir(folder.path()).rmdir(failing));
        folder.write(failing, oldBytes);
    }
    display(DayAt(2024, 2, 9));
    if (row.half == Half::Slots) {
        EXPECT_EQ(slot(7)->text(), "Ancien");
        slot(7)->end(false);
        QTest::keyClicks(slot(7), "+");
        form.page().save(form.shownDate());
        EXPECT_EQ(folder.read(failing), SlotFileBytes({{7, "Ancien+"}}));
    } else {
        EXPECT_EQ(memoText(), "Ancien");
        memo()->setPlainText("Ancien+");
        form.page().save(form.shownDate());
        EXPECT_EQ(folder.read(failing), "Ancien+\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, LoadFaultTest,
    ::testing::Values(
        LoadFaultCase{"folder_in_place_of_slot_file", ReadCause::FolderInPlace, Half::Slots},
        LoadFaultCase{"folder_in_place_of_memo_file", ReadCause::FolderInPlace, Half::Memo},
        LoadFaultCase{"slot_file_unreadable", ReadCause::Unreadable, Half::Slots},
        LoadFaultCase{"memo_file_unreadable", ReadCause::Unreadable, Half::Memo}),
    RowName());

} // namespace
