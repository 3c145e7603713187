// SPDX-License-Identifier: GPL-3.0-or-later
// The search in the diary: Ctrl+F or the menu item, and the day of the line
// chosen shown with the cursor at the words.
#include "WindowFixture.h"
#include "window/SearchWindow.h"

#include "search/DiaryIndex.h"
#include "search/IndexLocation.h"
#include "storage/DayFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeView>

namespace
{

// The main window with a real index attached, over two pages that hold "dentiste": a slot of 2
// January 2023 and the second line of the notes of 1 June 2022. The later day comes first in the
// results, so row 0 is the slot and row 1 the note.
class SearchCommandTest : public WindowTest
{
protected:
    SearchCommandTest()
    {
        SlotTexts slotTexts;
        // The array counts from 0 and the form's slot() from 1: this text is shown in slot(5).
        slotTexts[4] = QStringLiteral("Rendez-vous chez le dentiste");
        WriteSlotFile(SlotFileName(DayAt(2023, 1, 2)), slotTexts);
        WriteMemoFile(MemoFileName(DayAt(2022, 6, 1)),
                      QStringLiteral("Courses\nRappeler le dentiste demain"));
        form.attachSearch(index);
        form.show();
    }

    // Null while the form has no such child, so a test runs form.search() before it calls
    // search(), resultCount() or chooseResult().
    SearchWindow* searchWindow() const { return form.findChild<SearchWindow*>("SearchWindow"); }

    // Types the words into the search window and waits for their answer.
    void search(const char* words)
    {
        // The spy is there before the first key, so no answer can slip by.
        QSignalSpy answered(&index, &DiaryIndex::found);
        auto* field = searchWindow()->findChild<QLineEdit*>("searchField");
        field->clear();
        // Read as Latin-1 from a UTF-8 source: keep the words to plain ASCII, as an accent would
        // be typed as two wrong characters.
        QTest::keyClicks(field, QString::fromLatin1(words));
        // An answer may come for words half typed, so only the one that carries the whole text of
        // the field ends the wait. After 30 s without an answer the ASSERT leaves this helper, not
        // the test that called it.
        while (answered.isEmpty() || answered.last().at(0).toString() != field->text())
            ASSERT_TRUE(answered.wait(30000));
        QCoreApplication::processEvents();
    }

    int resultCount() const
    {
        return searchWindow()->findChild<QTreeView*>("searchResults")->model()->rowCount();
    }

    void chooseResult(int row)
    {
        auto* results = searchWindow()->findChild<QTreeView*>("searchResults");
        results->setCurrentIndex(results->model()->index(row, 0));
        QTest::keyClick(results, Qt::Key_Return);
    }

    QTemporaryDir cache;
    // Declared after cache because it takes that folder's path while being built; it is also
    // destroyed first, while the folder still exists.
    DiaryIndex index{folder.path(), IndexFilePath(folder.path(), cache.path())};
};

TEST_F(SearchCommandTest, IsTheLastItemOfTheMenuBarOnTheSameRowAndCtrlFOpensIt)
{
    const QList<QAction*> items = form.menuBar()->actions();
    ASSERT_EQ(items.last(), Child<QAction>(form, "Rechercher1"));
    EXPECT_EQ(Child<QAction>(form, "Rechercher1")->shortcut(), QKeySequence("Ctrl+F"));
    EXPECT_TRUE(Child<QAction>(form, "Rechercher1")->isEnabled());
    // No item moves: the bar keeps its one row.
    const int row = form.menuBar()->actionGeometry(items.first()).top();
    // An item wrapped to a second row would have a greater top than the first.
    for (QAction* item : items) {
        SCOPED_TRACE(item->text().toStdString());
        EXPECT_EQ(form.menuBar()->actionGeometry(item).top(), row);
    }

    form.activateWindow();
    // A window's shortcut works only while that window is active, so the key must wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    slot(3)->setFocus();
    // Sent to a slot's field and not to the form: the shortcut must work while the user is typing
    // in the page.
    QTest::keyClick(slot(3), Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(searchWindow(), nullptr);
    EXPECT_TRUE(searchWindow()->isVisible());
    EXPECT_EQ(searchWindow()->windowTitle(), "Rechercher");
}

TEST_F(SearchCommandTest, WithoutAnIndexTheCommandIsOff)
{
    // This window never gets attachSearch(), which is what turns the command on.
    MainWindow bare(boxes);
    EXPECT_FALSE(Child<QAction>(bare, "Rechercher1")->isEnabled());
}

TEST_F(SearchCommandTest, ThePageOnScreenIsSavedAndFoundAtOnce)
{
    // Only the field holds this text so far. Opening the search has to write 2024136.tx2 (15 May
    // is day 136 of 2024) and have it indexed; "zoe" then finds "Zoé", with case and accent
    // ignored.
    slot(3)->setText(QStringLiteral("Piscine avec Zoé"));
    run([this] { form.search(); });
    EXPECT_TRUE(folder.exists("2024136.tx2"));
    search("zoe");
    EXPECT_EQ(resultCount(), 1);
}

// Pages that another program (a sync engine) writes or removes while the
// window is open are found, or no longer found, at the next search: each is
// read again as the folder's watch sees it.
TEST_F(SearchCommandTest, PagesChangedElsewhereAreFoundAtTheNextSearch)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    run([this] { form.search(); });
    search("dentiste");
    ASSERT_EQ(resultCount(), 2);
    // The first build's last reports may still be on their way from the
    // index's thread on a slow machine: only what comes after them counts.
    QSignalSpy progress(&index, &DiaryIndex::progress);
    for (int quietRounds = 0, rounds = 0; quietRounds < 3 && rounds < 50; ++rounds) {
        progress.clear();
        QTest::qWait(100);
        quietRounds = progress.isEmpty() ? quietRounds + 1 : 0;
    }
    progress.clear();

    const QString arrived = MemoFileName(DayAt(2021, 3, 4));
    folder.write(arrived + ".tmp", "Vaccin du chat\r\n");
    ASSERT_TRUE(QFile::rename(folder.filePath(arrived + ".tmp"), folder.filePath(arrived)));
    ASSERT_TRUE(QFile::remove(folder.filePath(SlotFileName(DayAt(2023, 1, 2)))));
    bool seen = false;
    for (int wait = 0; wait < 50 && !seen; ++wait) {
        QTest::qWait(100);
        search("chat");
        seen = resultCount() == 1;
    }
    EXPECT_TRUE(seen);
    search("dentiste");
    EXPECT_EQ(resultCount(), 1);
    // Read one by one: the folder was not looked at again.
    EXPECT_TRUE(progress.isEmpty());
}

TEST_F(SearchCommandTest, ChoosingASlotShowsItsDayWithTheCursorAtTheWord)
{
    // Gives the page something to save when the choice leaves it.
    slot(1)->setText(QStringLiteral("Tapé avant la recherche"));
    run([this] { form.search(); });
    search("dentiste");
    ASSERT_EQ(resultCount(), 2);
    chooseResult(0);

    EXPECT_EQ(DateText(form.shownDate()), "2023-01-02");
    EXPECT_EQ(caption("Label1"), "2");
    EXPECT_EQ(caption("Label4"), "Janvier");
    EXPECT_EQ(caption("Label3"), "2023");
    EXPECT_EQ(slot(5)->text(), "Rendez-vous chez le dentiste");
    EXPECT_EQ(form.focusWidget(), slot(5));
    // "Rendez-vous chez le " is 20 characters long, so the cursor stands just before "dentiste".
    EXPECT_EQ(slot(5)->cursorPosition(), 20);
    // The page left was saved on the way.
    EXPECT_TRUE(folder.exists("2024136.tx2"));
    EXPECT_EQ(boxes.errors(), QStringList());
}

TEST_F(SearchCommandTest, ChoosingALineOfNotesPutsTheCursorInThatLine)
{
    run([this] { form.search(); });
    search("dentiste");
    ASSERT_EQ(resultCount(), 2);
    chooseResult(1);

    EXPECT_EQ(DateText(form.shownDate()), "2022-06-01");
    EXPECT_EQ(form.focusWidget(), memo());
    const QTextCursor cursor = memo()->textCursor();
    // Lines count from 0, so this is the second one; "Rappeler le " takes 12 characters.
    EXPECT_EQ(cursor.blockNumber(), 1);
    EXPECT_EQ(cursor.positionInBlock(), 12);
}

TEST_F(SearchCommandTest, ALineGoneSinceItWasFoundStillShowsItsDay)
{
    run([this] { form.search(); });
    search("rappeler");
    ASSERT_EQ(resultCount(), 1);
    // The result still points at a second line, but the file now has one. Choosing it must show
    // the day and focus the notes, without an error box.
    WriteMemoFile(MemoFileName(DayAt(2022, 6, 1)), QStringLiteral("Court"));
    chooseResult(0);
    EXPECT_EQ(DateText(form.shownDate()), "2022-06-01");
    EXPECT_EQ(memo()->toPlainText(), "Court");
    EXPECT_EQ(form.focusWidget(), memo());
    EXPECT_EQ(boxes.errors(), QStringList());
}

} // namespace
