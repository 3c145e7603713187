// SPDX-License-Identifier: GPL-3.0-or-later
// "Effacer" undone: the item "Annuler l'effacement" and Ctrl+Z bring the page
// back until the user leaves the day, types in it or the page is read again.
#include "WindowFixture.h"

#include "storage/DayFiles.h"
#include "window/StorableText.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace
{

// A day of the clock's week, with both files once the page is saved.
const Day May15 = DayAt(2024, 5, 15);
// Lines, blank lines, leading and trailing spaces, a tab, a no-break space
// and a final line break: the notes come back character for character.
const QString Notes = QString::fromUtf8("Première ligne\n\n  retrait\tet\u00a0insécable  \nfin\n");

// The window on screen and active, so that its shortcuts run.
class EraseUndoTest : public WindowTest
{
protected:
    void SetUp() override
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QAction* item() const { return Child<QAction>(form, "Annulerleffacement1"); }
    bool offered() const { return form.menuBar()->actions().contains(item()); }
    QToolButton* overflow() const { return form.menuBar()->findChild<QToolButton*>(); }
    QString notes() const { return plainTextOf(memo()); }
    void erase()
    {
        run([this] { Child<QAction>(form, "Effacer1")->trigger(); });
    }
    void fillPage()
    {
        for (int n = 1; n <= kSlotCount; ++n)
            slot(n)->setText(QString::fromUtf8("Rendez-vous n° %1 ").arg(n));
        memo()->setPlainText(Notes);
    }
    SlotTexts filled() const
    {
        SlotTexts texts;
        for (int n = 1; n <= kSlotCount; ++n)
            texts[n - 1] = QString::fromUtf8("Rendez-vous n° %1 ").arg(n);
        return texts;
    }
    void pressUndo(QWidget* where)
    {
        where->setFocus();
        QTest::keyClick(where, Qt::Key_Z, Qt::ControlModifier);
    }
};

TEST_F(EraseUndoTest, TheItemComesLastOnlyOnceTheEraseTookSomething)
{
    EXPECT_FALSE(offered());
    EXPECT_EQ(form.menuBar()->actions().last(), Child<QAction>(form, "Rechercher1"));
    erase();
    EXPECT_FALSE(offered()) << "an empty page gives nothing to put back";

    slot(4)->setText("Dentiste");
    erase();
    ASSERT_TRUE(offered());
    EXPECT_EQ(form.menuBar()->actions().last(), item());
    EXPECT_EQ(QString(item()->text()).remove(u'&'), "Annuler l'effacement");
    EXPECT_EQ(item()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The bar has no room left for it: it waits behind the bar's overflow
    // button, which shows only then, and Alt+N runs it as well.
    ASSERT_NE(overflow(), nullptr);
    EXPECT_TRUE(overflow()->isVisible());
    EXPECT_EQ(overflow()->menu()->actions(), QList<QAction*>{item()});
    QSignalSpy ran(item(), &QAction::triggered);
    QTest::keyClick(slot(4), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(ran.count(), 1);
    EXPECT_EQ(slot(4)->text(), "Dentiste");
    EXPECT_FALSE(offered());
    EXPECT_FALSE(overflow()->isVisible());

    // A second "Effacer" over the emptied page keeps what the first one took.
    erase();
    erase();
    ASSERT_TRUE(offered());
    run([this] { item()->trigger(); });
    EXPECT_EQ(slot(4)->text(), "Dentiste");
    EXPECT_FALSE(offered());
}

TEST_F(EraseUndoTest, AClickOnTheItemPutsBackEverySlotAndTheNotes)
{
    fillPage();
    erase();
    EXPECT_EQ(form.slotColumn().texts(), SlotTexts{});
    EXPECT_EQ(notes(), "");

    // Chosen in the overflow's menu, as a click opens it.
    QMenu* menu = overflow()->menu();
    QTimer::singleShot(0, menu, [menu, this] {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item()).center());
    });
    QTest::mouseClick(overflow(), Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(form.slotColumn().texts(), filled());
    EXPECT_EQ(notes(), Notes);
    EXPECT_TRUE(form.page().slotsChanged());
    EXPECT_TRUE(form.page().memoChanged());
    EXPECT_FALSE(offered());
    EXPECT_TRUE(boxes.errors().isEmpty());
}

// The tick deletes the files of the emptied page; Ctrl+Z from wherever the
// focus is puts the page back, and the next tick writes the same files again.
TEST_F(EraseUndoTest, CtrlZAfterTheFilesWereDeletedWritesThemBackByteForByte)
{
    const struct {
        const char* name;
        std::function<QWidget*(EraseUndoTest&)> focus;
    } rows[] = {
        {"slot", [](EraseUndoTest& t) -> QWidget* { return t.slot(5); }},
        {"notes", [](EraseUndoTest& t) -> QWidget* { return t.memo(); }},
        {"menu bar", [](EraseUndoTest& t) -> QWidget* { return t.form.menuBar(); }},
    };
    const QString slotFile = SlotFileName(May15), memoFile = MemoFileName(May15);
    fillPage();
    tick();
    const QByteArray slotBytes = folder.read(slotFile), memoBytes = folder.read(memoFile);
    ASSERT_FALSE(slotBytes.isEmpty());
    ASSERT_FALSE(memoBytes.isEmpty());

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        erase();
        tick();
        ASSERT_FALSE(folder.exists(slotFile));
        ASSERT_FALSE(folder.exists(memoFile));

        pressUndo(row.focus(*this));
        EXPECT_EQ(form.slotColumn().texts(), filled());
        EXPECT_EQ(notes(), Notes);
        EXPECT_FALSE(offered());
        tick();
        EXPECT_EQ(folder.read(slotFile), slotBytes);
        EXPECT_EQ(folder.read(memoFile), memoBytes);
    }
    EXPECT_TRUE(boxes.errors().isEmpty());
}

// Whatever replaces the emptied page drops what was erased: the item goes,
// Ctrl+Z brings nothing back, and what replaced it stays.
TEST_F(EraseUndoTest, LeavingTheDayTypingOrAReadOfTheFilesDropsTheErase)
{
    const struct {
        const char* name;
        std::function<void(EraseUndoTest&)> step;
        const char* slot3After;
        const char* notesAfter;
    } rows[] = {
        {"the next day and back",
         [](EraseUndoTest& t) {
             t.run([&] { t.form.nextDay(); });
             t.run([&] { t.form.previousDay(); });
         },
         "", ""},
        {"the same day again", [](EraseUndoTest& t) { t.run([&] { t.form.today(); }); }, "", ""},
        {"typing in a slot",
         [](EraseUndoTest& t) {
             t.slot(3)->setFocus();
             QTest::keyClicks(t.slot(3), "Banque");
         },
         "Banque", ""},
        {"typing in the notes",
         [](EraseUndoTest& t) {
             t.memo()->setFocus();
             QTest::keyClicks(t.memo(), "Appeler");
         },
         "", "Appeler"},
        // The notes were empty before "Effacer": the other program's are read in.
        {"notes written elsewhere",
         [](EraseUndoTest& t) {
             WriteMemoFile(MemoFileName(May15), "D'ailleurs");
             t.run([&] { t.form.followDisk(); });
         },
         "", "D'ailleurs"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        display(May15 - std::chrono::days{1});
        display(May15);
        slot(3)->setText("Dentiste");
        erase();
        ASSERT_TRUE(offered());

        row.step(*this);
        EXPECT_FALSE(offered());
        EXPECT_EQ(slot(3)->text(), row.slot3After);
        EXPECT_EQ(notes(), row.notesAfter);
        QTest::keyClick(form.menuBar(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(slot(3)->text(), row.slot3After);
        EXPECT_EQ(notes(), row.notesAfter);

        run([this] { form.page().clear(); });
        tick();
    }
    EXPECT_TRUE(boxes.errors().isEmpty());
}

// With no erase to undo, and once typing dropped one, Ctrl+Z is the field's.
TEST_F(EraseUndoTest, CtrlZOtherwiseUndoesTheTypingOfTheField)
{
    QTest::keyClicks(slot(2), "Reunion");
    memo()->setFocus();
    QTest::keyClicks(memo(), "Note");
    pressUndo(memo());
    EXPECT_EQ(notes(), "");
    pressUndo(slot(2));
    EXPECT_EQ(slot(2)->text(), "");

    slot(2)->setText("Reunion");
    erase();
    slot(7)->setFocus();
    QTest::keyClicks(slot(7), "Plus tard");
    pressUndo(slot(7));
    EXPECT_EQ(slot(7)->text(), "");
    EXPECT_EQ(slot(2)->text(), "") << "the erase was dropped by the typing";
    EXPECT_TRUE(boxes.errors().isEmpty());
}

} // namespace

// After the day is left (or the program closed), what "Effacer" took is in
// the desktop's trash, where a file manager puts it back: the files byte for
// byte, each with the info the freedesktop.org trash asks for.
class ErasedPageTrashTest : public EraseUndoTest
{
protected:
    QString trash() const { return dataHome.path() + "/Trash"; }
    QByteArray trashed(const QString& name) const
    {
        QFile file(trash() + "/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    void fillAndSave()
    {
        fillPage();
        tick();
        slotBytes = folder.read(SlotFileName(May15));
        memoBytes = folder.read(MemoFileName(May15));
        ASSERT_FALSE(slotBytes.isEmpty());
        ASSERT_FALSE(memoBytes.isEmpty());
    }
    QByteArray slotBytes, memoBytes;
};

TEST_F(ErasedPageTrashTest, ADayChangeAfterEffacerPutsThePageInTheTrash)
{
    fillAndSave();
    erase();
    clock.set(MomentAt(2024, 5, 15, 10, 30, 5));
    run([this] { QTest::keyClick(slot(3), Qt::Key_PageDown, Qt::ControlModifier); });
    EXPECT_EQ(form.shownDate(), DayAt(2024, 5, 16));
    EXPECT_FALSE(folder.exists(SlotFileName(May15)));
    EXPECT_FALSE(folder.exists(MemoFileName(May15)));

    EXPECT_EQ(trashed("files/2024136.tx2"), slotBytes);
    EXPECT_EQ(trashed("files/2024136.tx1"), memoBytes);
    const QString path = QString::fromUtf8(QUrl::toPercentEncoding(folder.path(), "/"));
    EXPECT_EQ(trashed("info/2024136.tx2.trashinfo"),
              "[Trash Info]\nPath=" + path.toUtf8() +
                  "/2024136.tx2\nDeletionDate=2024-05-15T10:30:05\n");
    EXPECT_TRUE(boxes.notices().isEmpty()) << boxes.notices().join('\n').toStdString();
    EXPECT_TRUE(boxes.errors().isEmpty());

    // Erased again another time: the names in the trash stay apart.
    run([this] { QTest::keyClick(slot(3), Qt::Key_PageUp, Qt::ControlModifier); });
    fillAndSave();
    erase();
    tick();
    EXPECT_EQ(trashed("files/2024136.2.tx2"), slotBytes);
    EXPECT_TRUE(QFile::exists(trash() + "/info/2024136.2.tx2.trashinfo"));
}

TEST_F(ErasedPageTrashTest, APageEmptiedByHandIsDeletedAsBefore)
{
    fillAndSave();
    for (int n = 1; n <= kSlotCount; ++n)
        slot(n)->clear();
    tick();
    EXPECT_FALSE(folder.exists(SlotFileName(May15)));
    EXPECT_FALSE(QFile::exists(trash() + "/files/2024136.tx2"));
}

// Without a data home to hold a trash, or with one inside the diary, the
// files stay where they are, the page shows them again, a notice says why,
// and no files/ or info/ is made in the diary.
TEST_F(ErasedPageTrashTest, WithoutATrashOutsideTheDiaryThePageStays)
{
    const struct {
        const char* name;
        QString dataHome;
        QString home;
    } rows[] = {
        {"a data home that cannot be made", "/dev/null/share", folder.path()},
        {"a trash inside the diary", folder.path() + "/.local/share", "/nowhere"},
        {"no data home and no home", "relative/share", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fillAndSave();
        const ScopedVariable data("XDG_DATA_HOME", row.dataHome);
        const ScopedVariable home("HOME", row.home);
        erase();
        tick();
        EXPECT_EQ(folder.read(SlotFileName(May15)), slotBytes);
        EXPECT_EQ(folder.read(MemoFileName(May15)), memoBytes);
        EXPECT_EQ(form.slotColumn().texts(), filled());
        EXPECT_FALSE(folder.exists("files"));
        EXPECT_FALSE(folder.exists("info"));
        EXPECT_FALSE(folder.exists(".local/share/Trash"));
        ASSERT_FALSE(boxes.notices().isEmpty());
        EXPECT_TRUE(boxes.notices().last().startsWith("La page du 15/05/2024 n'a pas été effacée."))
            << boxes.notices().last().toStdString();
        EXPECT_TRUE(boxes.errors().isEmpty());
    }
}

// A data home not made yet (a new account) is made, with the trash in it.
TEST_F(ErasedPageTrashTest, AMissingDataHomeIsMadeForTheTrash)
{
    fillAndSave();
    const ScopedVariable data("XDG_DATA_HOME", dataHome.path() + "/new/share");
    erase();
    tick();
    EXPECT_FALSE(folder.exists(SlotFileName(May15)));
    QFile inTrash(dataHome.path() + "/new/share/Trash/files/2024136.tx2");
    ASSERT_TRUE(inTrash.open(QIODevice::ReadOnly));
    EXPECT_EQ(inTrash.readAll(), slotBytes);
    EXPECT_FALSE(folder.exists("files"));
}
