// SPDX-License-Identifier: GPL-3.0-or-later
// The "Rechercher" window over a real index of a scratch diary.
#include "window/SearchWindow.h"
#include "Days.h"
#include "QtPrinters.h"
#include "ScratchFolder.h"

#include "runtime/DateTime.h"
#include "search/DiaryIndex.h"
#include "search/IndexLocation.h"
#include "storage/DayFiles.h"
#include "window/MarkedTextDelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace
{

// The search window alone, with a plain widget in place of the main one. SetUp writes the pages
// and waits for them to be indexed, so the tests start from three lines that match "eleve", on two
// days.
class SearchWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SlotTexts slotTexts;
        slotTexts[2] = QStringLiteral("Élève en retard <b>sic</b>");
        WriteSlotFile(SlotFileName(DayAt(2024, 5, 15)), slotTexts);
        WriteMemoFile(MemoFileName(DayAt(2024, 5, 15)),
                      QStringLiteral("Courses\nRéunion des élèves à 18h"));
        // The word stands in the middle of a line over 600 characters long, to show how a long
        // line is cut.
        WriteMemoFile(MemoFileName(DayAt(2023, 8, 15)),
                      QString(300, u'x') + QStringLiteral(" les élèves ") + QString(300, u'y'));
        QSignalSpy progress(&index, &DiaryIndex::progress);
        index.refresh();
        // The index reports pages done and pages in total; the two are equal once it has read them
        // all. A search made sooner could miss pages.
        while (progress.isEmpty() || progress.last().at(0) != progress.last().at(1))
            ASSERT_TRUE(progress.wait(30000));
    }

    QTreeView* results() const { return window.findChild<QTreeView*>("searchResults"); }
    int rowCount() const { return results()->model()->rowCount(); }
    QModelIndex at(int row, int column = 0) const { return results()->model()->index(row, column); }
    QLineEdit* field() const { return window.findChild<QLineEdit*>("searchField"); }
    QLabel* label(const char* name) const { return window.findChild<QLabel*>(name); }

    // Types the words and waits for their answer.
    void type(const char* words)
    {
        QSignalSpy answered(&index, &DiaryIndex::found);
        field()->clear();
        QTest::keyClicks(field(), QString::fromLatin1(words));
        // Each key may bring an answer of its own, so earlier ones are passed over until one
        // carries the field's whole text.
        while (answered.isEmpty() || answered.last().at(0).toString() != field()->text())
            ASSERT_TRUE(answered.wait(30000));
        QCoreApplication::processEvents();
    }

    // One column from top to bottom, as the text shown or, with another role, as other data of the
    // same cells.
    QStringList rows(int column, int role = Qt::DisplayRole) const
    {
        QStringList texts;
        for (int row = 0; row < rowCount(); ++row)
            texts.append(at(row, column).data(role).toString());
        return texts;
    }

    ScratchFolder diary;
    QTemporaryDir cache;
    DiaryIndex index{diary.path(), IndexFilePath(diary.path(), cache.path())};
    QWidget main;
    // Last, because it is given both index and main: it is built after them and destroyed before
    // them.
    SearchWindow window{index, &main};
};

TEST_F(SearchWindowTest, ShowsEachLineFoundWithItsDayAndPlaceLatestFirst)
{
    window.present();
    EXPECT_EQ(window.windowTitle(), "Rechercher");
    // Where the platform activates no window, no widget has the focus at all; that is accepted
    // too.
    EXPECT_TRUE(field()->hasFocus() || !QApplication::focusWidget());
    type("eleve");
    // Within one day the slot comes before the notes. Index 2 of the slots shows as 08:00.
    EXPECT_EQ(rows(0),
              (QStringList{"Mercredi 15 Mai 2024", "Mercredi 15 Mai 2024", "Mardi 15 Aout 2023"}));
    EXPECT_EQ(rows(1), (QStringList{"08:00", "Notes", "Notes"}));
    EXPECT_EQ(rows(2).first(), "Élève en retard <b>sic</b>");
    // The words found in bold, the page's own text as text; a long line
    // shown from a little before the word.
    const QStringList marked = rows(2, MarkedTextDelegate::HtmlRole);
    EXPECT_EQ(marked.at(0), "<b>Élève</b> en retard &lt;b&gt;sic&lt;/b&gt;");
    EXPECT_EQ(marked.at(1), "Réunion des <b>élèves</b> à 18h");
    // The cut keeps 30 characters before the word (25 x and " les "), then the word, a space and
    // 163 y: 200 characters in all, not counting the ellipses and the tags.
    EXPECT_EQ(marked.at(2),
              "…" + QString(25, u'x') + " les <b>élèves</b> " + QString(163, u'y') + "…");
    // Days are counted, not lines: two of the three lines are on 15 May 2024.
    EXPECT_EQ(label("searchStatus")->text(), "2 jours trouvés");

    // Every word must be found: "eleve" alone has three lines, but no page holds "piscine".
    type("eleve piscine");
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(label("searchStatus")->text(), "Aucune page ne contient ces mots");
}

TEST_F(SearchWindowTest, EnterOrADoubleClickChoosesALine)
{
    window.present();
    type("reunion");
    QSignalSpy chosen(&window, &SearchWindow::lineChosen);
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    auto hit = chosen.last().at(0).value<SearchHit>();
    EXPECT_EQ(hit.day, DayAt(2024, 5, 15));
    // Slots count from 1 in a hit, and 0 means a line of the notes; memoLine counts from 0, so 1
    // is the line after "Courses".
    EXPECT_EQ(hit.slot, 0);
    EXPECT_EQ(hit.memoLine, 1);

    // Down in the field moves to the next line, Enter in the list chooses it.
    type("eleve");
    // The first line is already current when the answer comes, so two steps down reach the third,
    // of 2023. The keys all go to the field, which never has to give up the focus.
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 2);
    hit = chosen.last().at(0).value<SearchHit>();
    EXPECT_EQ(hit.day, DayAt(2023, 8, 15));

    const QRect first = results()->visualRect(at(0));
    // A double click is a click and a second press at once.
    QTest::mouseClick(results()->viewport(), Qt::LeftButton, {}, first.center());
    // The count goes from 2 to 3 over both calls: a single click chooses nothing, and the double
    // click chooses once.
    QTest::mouseDClick(results()->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(chosen.size(), 3);
    hit = chosen.last().at(0).value<SearchHit>();
    EXPECT_EQ(hit.slot, 3);
}

TEST_F(SearchWindowTest, PagesReadLaterComeInAndTheLineChosenStays)
{
    window.present();
    type("eleve");
    // The line of 2023 is in row 2 now and moves to row 3 when a later day comes in above it. The
    // selection must follow the line, not the row number.
    results()->setCurrentIndex(at(2));

    SlotTexts slotTexts;
    slotTexts[0] = QStringLiteral("Nouvel élève");
    WriteSlotFile(SlotFileName(DayAt(2025, 1, 6)), slotTexts);
    QSignalSpy answered(&index, &DiaryIndex::found);
    // Nothing is typed after this: the answer awaited must come by itself once the new page is
    // read.
    index.refresh();
    ASSERT_TRUE(answered.wait(30000));
    QCoreApplication::processEvents();
    ASSERT_EQ(rowCount(), 4);
    EXPECT_EQ(at(0).data().toString(), "Lundi 6 Janvier 2025");
    EXPECT_EQ(results()->currentIndex().siblingAtColumn(0).data().toString(), "Mardi 15 Aout 2023");
}

// The index follows the folder's watch: opening the window, and leaving it
// open, never has it read the folder again.
TEST_F(SearchWindowTest, OpenTheWindowLeavesTheFolderUnread)
{
    // Made after SetUp's own refresh, so any signal it records would be a new reading of the
    // folder.
    QSignalSpy progress(&index, &DiaryIndex::progress);
    window.present();
    type("eleve");
    window.hide();
    window.present();
    type("reunion");
    EXPECT_TRUE(progress.isEmpty());
    // Looks at every depth, so the timers of the field and the list count as well as the window's
    // own.
    for (const QTimer* timer : window.findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
}

TEST_F(SearchWindowTest, TellsHowFarTheIndexHasCome)
{
    window.present();
    QLabel* progress = label("searchProgress");
    // Sent by the test itself, with no such number of pages behind it. The label can be visible
    // only because the window was shown first.
    emit index.progress(12000, 100000);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->text(), "Indexation : 12\u202F000 pages sur 100\u202F000");
    // Equal numbers mean the index has caught up, and the label goes away.
    emit index.progress(100000, 100000);
    EXPECT_FALSE(progress->isVisible());
}

} // namespace
