// SPDX-License-Identifier: GPL-3.0-or-later
// The files of the page shown, changed by someone else while the window is
// open: a sync engine bringing the other machine's page, another program.
#include "WindowFixture.h"

#include "storage/ConflictCopies.h"
#include "window/InstanceLock.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

const LocalMoment Start = MomentAt(2024, 5, 15, 9, 10);

struct DiskBench : TestWindow {
    DiskBench() : TestWindow(Start)
    {
        form.show();
        QCoreApplication::sendPostedEvents();
    }
    // Written by another program: a new file renamed over the old one, as
    // sync engines and atomic saves do.
    void writeElsewhere(const QString& name, const QByteArray& bytes)
    {
        const QString temporary = folder.filePath(name + ".elsewhere");
        QFile file(temporary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(),
                           QFile::encodeName(folder.filePath(name)).constData()),
                  0);
    }
    QStringList copies() const { return ConflictCopiesOf(folder.path(), "2024136"); }
    // The file shown as before, edited here, then rewritten elsewhere (or
    // deleted, when elsewhere is empty) before the page is saved; two ticks
    // save it and read it back.
    void editWhileChangedElsewhere(const QString& name, const QByteArray& before,
                                   void (*edit)(MainWindow&), const QByteArray& elsewhere)
    {
        writeElsewhere(name, before);
        tick();
        edit(form);
        if (elsewhere.isEmpty())
            ASSERT_TRUE(QFile::remove(folder.filePath(name)));
        else
            writeElsewhere(name, elsewhere);
        tick();
        tick();
    }
};

// The fault that lost pages on two machines: a page that arrives while the
// window shows the day empty is shown, and no save of the empty page deletes it.
TEST(DiskChanges, APageThatArrivesIsShownAndNeverDeleted)
{
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "seen by the watch" : "seen by the tick");
        DiskBench bench;
        const QByteArray slotBytes = SlotFileBytes({{3, "Réunion"}});
        bench.writeElsewhere("2024136.tx2", slotBytes);
        bench.writeElsewhere("2024136.tx1", "Notes d'ailleurs\r\n");
        if (watched) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !bench.form.slotColumn().slotEdit(3)->text().isEmpty(); }));
        } else {
            bench.tick();
        }
        EXPECT_EQ(bench.form.slotColumn().slotEdit(3)->text(), "Réunion");
        EXPECT_EQ(bench.form.page().memo()->toPlainText(), "Notes d'ailleurs");
        bench.tick();
        EXPECT_TRUE(bench.form.close());
        EXPECT_EQ(bench.folder.read("2024136.tx2"), slotBytes);
        EXPECT_EQ(bench.folder.read("2024136.tx1"), "Notes d'ailleurs\r\n");
        EXPECT_EQ(bench.boxes.notices(), QStringList());
        EXPECT_EQ(bench.copies(), QStringList());
    }
}

// A watch drops a file that is replaced by a rename: it is set again, so a
// second and a third change are followed too, without waiting for a tick.
TEST(DiskChanges, TheWatchFollowsFileAfterFileReplacement)
{
    DiskBench bench;
    for (const char* text : {"un", "deux", "trois"}) {
        bench.writeElsewhere("2024136.tx2", SlotFileBytes({{1, text}}));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return bench.form.slotColumn().slotEdit(1)->text() == text; }));
        EXPECT_EQ(bench.form.slotColumn().slotEdit(1)->text(), text);
    }
}

// Loaded again in place: the field being typed in keeps the keyboard.
TEST(DiskChanges, AnUneditedPageIsLoadedAgainWhereTheUserIs)
{
    DiskBench bench;
    bench.writeElsewhere("2024136.tx2", SlotFileBytes({{5, "avant"}}));
    bench.tick();
    QApplication::setActiveWindow(&bench.form);
    bench.form.slotColumn().slotEdit(5)->setFocus();
    bench.form.slotColumn().slotEdit(5)->setCursorPosition(2);
    bench.writeElsewhere("2024136.tx2", SlotFileBytes({{5, "après coup"}, {6, "suite"}}));
    bench.tick();
    EXPECT_EQ(bench.form.slotColumn().slotEdit(5)->text(), "après coup");
    EXPECT_EQ(bench.form.slotColumn().slotEdit(6)->text(), "suite");
    EXPECT_EQ(QApplication::focusWidget(), bench.form.slotColumn().slotEdit(5));
    EXPECT_EQ(bench.form.slotColumn().slotEdit(5)->cursorPosition(), 2);
    EXPECT_FALSE(bench.form.page().slotsChanged());
}

// Both sides changed the slots: each slot takes the side that changed it, a
// slot changed on both keeps both texts and is told in one notice, and the
// next save writes the merge. No copy: everything is in the page.
TEST(DiskChanges, WhenBothSidesChangedTheSlotsTheyAreMerged)
{
    struct Row {
        const char* name;
        const char* file;
        QByteArray before;
        QByteArray elsewhere; // empty: deleted elsewhere; all bytes as on disk
        void (*edit)(MainWindow&);
        QByteArray saved; // empty: the page's file is gone
        const char* told; // the slot times told, or none
    };
    const Row rows[] = {
        {"another slot typed", "2024136.tx2", SlotFileBytes({{1, "ici"}}),
         SlotFileBytes({{1, "là-bas"}}),
         [](MainWindow& form) { form.slotColumn().slotEdit(2)->setText("à moi"); },
         SlotFileBytes({{1, "là-bas"}, {2, "à moi"}}), nullptr},
        {"the same slot typed", "2024136.tx2", SlotFileBytes({{1, "ici"}}),
         SlotFileBytes({{1, "là-bas"}}),
         [](MainWindow& form) { form.slotColumn().slotEdit(1)->setText("ici et moi"); },
         SlotFileBytes({{1, "ici et moi ; là-bas"}}), "07:00"},
        // Changes that do not meet are taken together with no notice.
        {"a part added elsewhere to the slot typed", "2024136.tx2", SlotFileBytes({{1, "ici"}}),
         SlotFileBytes({{1, "ici ; là-bas"}}),
         [](MainWindow& form) { form.slotColumn().slotEdit(1)->setText("ici et moi"); },
         SlotFileBytes({{1, "ici et moi ; là-bas"}}), nullptr},
        {"page emptied: the text from elsewhere comes back", "2024136.tx2",
         SlotFileBytes({{1, "ici"}, {2, "aussi"}}), SlotFileBytes({{1, "là-bas"}, {2, "aussi"}}),
         [](MainWindow& form) { form.page().clear(); }, SlotFileBytes({{1, "là-bas"}}), "07:00"},
        {"slots deleted elsewhere: the one typed here stays",
         "2024136.tx2",
         SlotFileBytes({{1, "ici"}}),
         {},
         [](MainWindow& form) { form.slotColumn().slotEdit(2)->setText("à moi"); },
         SlotFileBytes({{2, "à moi"}}),
         nullptr},
        {"a note added elsewhere to notes typed", "2024136.tx1", "ici\r\n", "ici\r\nnote\r\n",
         [](MainWindow& form) { form.page().memo()->setPlainText("ici et moi"); },
         "ici et moi\r\nnote\r\n", nullptr},
        // quotidor-cli and the calendar import fill the empty last line.
        {"a note added elsewhere in the empty last line of the notes typed", "2024136.tx1",
         "ici\r\n\r\n", "ici\r\nnote\r\n",
         [](MainWindow& form) { form.page().memo()->setPlainText("ici\net moi"); },
         "ici\r\net moi\r\nnote\r\n", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DiskBench bench;
        ASSERT_NO_FATAL_FAILURE(
            bench.editWhileChangedElsewhere(row.file, row.before, row.edit, row.elsewhere));

        EXPECT_EQ(bench.folder.read(row.file), row.saved);
        EXPECT_EQ(bench.copies(), QStringList());
        if (!row.told) {
            EXPECT_EQ(bench.boxes.notices(), QStringList());
            continue;
        }
        ASSERT_EQ(bench.boxes.notices().size(), 1);
        EXPECT_EQ(bench.boxes.notices()[0],
                  QStringLiteral("La page du 15/05/2024 a été modifiée ici et ailleurs : les deux "
                                 "textes sont gardés à %1.")
                      .arg(row.told));
    }
}

// Merged as soon as the change is seen, by the watch or by a save that finds
// it first: the user sees the other text in the slot while typing in another,
// the field with the keyboard keeps its text and cursor, and the save writes
// the merge.
TEST(DiskChanges, AChangeOnDiskIsMergedIntoTheSlotsWhereTheUserIs)
{
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "seen by the watch" : "found by a save");
        DiskBench bench;
        bench.writeElsewhere("2024136.tx2",
                             SlotFileBytes({{1, "Yoga"}, {3, "Course"}, {5, "Dîner"}}));
        bench.tick();
        QApplication::setActiveWindow(&bench.form);
        QLineEdit* typed = bench.slot(3);
        typed->setFocus();
        typed->setCursorPosition(6);
        QTest::keyClicks(typed, " rapide");
        typed->setCursorPosition(2);
        bench.slot(5)->setText("Dîner chez Léa");
        const QByteArray elsewhere =
            SlotFileBytes({{1, "Piscine"}, {3, "Course"}, {5, "Dîner annulé"}, {7, "Réunion"}});
        bench.writeElsewhere("2024136.tx2", elsewhere);

        if (watched) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return bench.slot(1)->text() == "Piscine"; }));
            // Not written yet: the next save does.
            EXPECT_EQ(bench.folder.read("2024136.tx2"), elsewhere);
            EXPECT_TRUE(bench.form.page().slotsChanged());
        } else {
            bench.run([&] { bench.form.page().save(bench.form.shownDate()); });
        }
        QCoreApplication::sendPostedEvents();

        EXPECT_EQ(bench.slot(1)->text(), "Piscine");
        EXPECT_EQ(typed->text(), "Course rapide");
        EXPECT_EQ(QApplication::focusWidget(), typed);
        EXPECT_EQ(typed->cursorPosition(), 2);
        EXPECT_EQ(bench.slot(5)->text(), "Dîner chez Léa ; Dîner annulé");
        EXPECT_EQ(bench.slot(7)->text(), "Réunion");
        EXPECT_EQ(bench.boxes.notices(),
                  QStringList{"La page du 15/05/2024 a été modifiée ici et ailleurs : les deux "
                              "textes sont gardés à 09:00."});
        EXPECT_EQ(bench.boxes.messages(), QStringList());

        bench.tick();
        EXPECT_EQ(bench.folder.read("2024136.tx2"),
                  SlotFileBytes({{1, "Piscine"},
                                 {3, "Course rapide"},
                                 {5, "Dîner chez Léa ; Dîner annulé"},
                                 {7, "Réunion"}}));
        EXPECT_FALSE(bench.form.page().slotsChanged());
        EXPECT_EQ(bench.copies(), QStringList());
        EXPECT_EQ(bench.boxes.notices().size(), 1);
    }
}

// A note added elsewhere lands after the notes typed here; the user's
// cursor and selection stay where they were.
TEST(DiskChanges, ANoteAddedOnDiskComesAfterTheNotesBeingTyped)
{
    DiskBench bench;
    bench.writeElsewhere("2024136.tx1", "Courses\r\n");
    bench.tick();
    QApplication::setActiveWindow(&bench.form);
    QPlainTextEdit* memo = bench.memo();
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, " : pain");
    QTextCursor selection = memo->textCursor();
    selection.setPosition(2);
    selection.setPosition(4, QTextCursor::KeepAnchor);
    memo->setTextCursor(selection);
    bench.writeElsewhere("2024136.tx1", encodeCp1252(QStringLiteral("Courses\r\nAppeler Léa\r\n")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return bench.memoText().contains("Léa"); }));
    EXPECT_EQ(bench.memoText(), "Courses : pain\nAppeler Léa");
    EXPECT_EQ(memo->textCursor().anchor(), 2);
    EXPECT_EQ(memo->textCursor().position(), 4);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    bench.tick();
    EXPECT_EQ(bench.folder.read("2024136.tx1"),
              encodeCp1252(QStringLiteral("Courses : pain\r\nAppeler Léa\r\n")));
    EXPECT_EQ(bench.copies(), QStringList());
    EXPECT_EQ(bench.boxes.notices(), QStringList());
}

// What cannot be merged (notes changed otherwise than by lines added at
// their end, a file that cannot be read) loses nothing either: the user's
// text stays on screen and is saved; the other version is kept beside it,
// and the user is told once, with the day and the file.
TEST(DiskChanges, WhenAHalfCannotBeMergedBothVersionsAreKept)
{
    struct Row {
        const char* name;
        const char* file;
        QByteArray before;
        QByteArray elsewhere; // empty: deleted elsewhere; all bytes as on disk
        void (*edit)(MainWindow&);
        QByteArray saved;
    };
    const Row rows[] = {
        {"notes typed", "2024136.tx1", "ici\r\n", encodeCp1252(QStringLiteral("là-bas\r\n")),
         [](MainWindow& form) { form.page().memo()->setPlainText("ici et moi"); },
         "ici et moi\r\n"},
        {"slot file too large to read", "2024136.tx2", SlotFileBytes({{1, "ici"}}),
         QByteArray(SlotFileMaxBytes + 1, 'x'),
         [](MainWindow& form) { form.slotColumn().slotEdit(2)->setText("à moi"); },
         SlotFileBytes({{1, "ici"}, {2, "à moi"}})},
        {"deleted elsewhere",
         "2024136.tx1",
         "ici\r\n",
         {},
         [](MainWindow& form) { form.page().memo()->setPlainText("ici et moi"); },
         "ici et moi\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DiskBench bench;
        ASSERT_NO_FATAL_FAILURE(
            bench.editWhileChangedElsewhere(row.file, row.before, row.edit, row.elsewhere));

        EXPECT_EQ(bench.folder.read(row.file), row.saved);
        if (row.elsewhere.isEmpty()) {
            EXPECT_EQ(bench.copies(), QStringList());
            EXPECT_EQ(bench.boxes.notices(), QStringList());
            continue;
        }
        const QString copy = ConflictCopyName(row.file, Start, "quotidor");
        EXPECT_EQ(bench.copies(), QStringList{copy});
        EXPECT_EQ(bench.folder.read(copy), row.elsewhere);
        ASSERT_EQ(bench.boxes.notices().size(), 1);
        const QString told = bench.boxes.notices()[0];
        EXPECT_TRUE(told.contains("15/05/2024") && told.contains(copy)) << told.toStdString();
    }
}

// The notes kept elsewhere through a link, changed there while typed in
// here: the save copies the other version beside the link and writes the
// user's text through it, the link still a link to the same file.
TEST(DiskChanges, AConflictOnALinkedPageKeepsTheLink)
{
    TestWindow bench(Start);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("notes.tx1");
    const QString page = bench.folder.filePath("2024136.tx1");
    ASSERT_TRUE(WriteFile(target, "ici\r\n"));
    ASSERT_TRUE(QFile::link(target, page));
    bench.display(Start.day);
    ASSERT_EQ(bench.memoText(), "ici");
    bench.memo()->setPlainText("ici et moi");
    // The other machine's version, renamed over the file as a sync engine does.
    const QByteArray other = encodeCp1252(QStringLiteral("là-bas\r\n"));
    ASSERT_TRUE(WriteFile(elsewhere.filePath("incoming"), other));
    ASSERT_EQ(::rename(QFile::encodeName(elsewhere.filePath("incoming")).constData(),
                       QFile::encodeName(target).constData()),
              0);

    bench.run([&] { bench.form.page().save(bench.form.shownDate()); });
    bench.tick();

    const QString copy = ConflictCopyName("2024136.tx1", Start, "quotidor");
    EXPECT_EQ(ConflictCopiesOf(bench.folder.path(), "2024136"), QStringList{copy});
    EXPECT_EQ(bench.folder.read(copy), other);
    EXPECT_EQ(QFileInfo(page).symLinkTarget(), target);
    EXPECT_EQ(FileBytes(target), "ici et moi\r\n");
    EXPECT_EQ(FolderEntries(elsewhere.path()), QStringList{"notes.tx1"});
    EXPECT_EQ(bench.boxes.errors(), QStringList());
    EXPECT_EQ(bench.boxes.messages().size() + bench.boxes.notices().size(), 1);
}

// Conflict copies that a sync engine left of the page shown are told once
// with their names, again only when a new one comes; another day's are not.
TEST(DiskChanges, ConflictCopiesOfThePageShownAreToldOnce)
{
    TestWindow bench(Start);
    const QString first = "2024136.sync-conflict-20240515-091000-QZ76VMQ.tx2";
    const QString second = "2024136.sync-conflict-20240515-091500-QZ76VMQ.tx1";
    const QString third = "2024136.sync-conflict-20240515-092000-QZ76VMQ.tx2";
    bench.folder.write(first, SlotFileBytes({{1, "autre"}}));
    bench.folder.write("2024137.sync-conflict-20240515-091000-QZ76VMQ.tx2", "x\r\n");
    bench.form.show();
    // At start the folder is read once the window is on screen.
    EXPECT_TRUE(bench.boxes.notices().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bench.boxes.notices().isEmpty(); }));
    ASSERT_EQ(bench.boxes.notices().size(), 1);
    EXPECT_TRUE(bench.boxes.notices()[0].contains(first));
    EXPECT_FALSE(bench.boxes.notices()[0].contains("2024137"));
    bench.tick();
    EXPECT_EQ(bench.boxes.notices().size(), 1);

    // One that comes while the window is open is told at once, with the other.
    bench.folder.write(second, "autres notes\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bench.boxes.notices().size() == 2; }));
    EXPECT_TRUE(bench.boxes.notices()[1].contains(first) &&
                bench.boxes.notices()[1].contains(second));

    // Another day's, a folder by such a name, a copy gone: nothing to tell;
    // the page's own day again tells nothing new.
    bench.folder.write("2024137.sync-conflict-20240515-092000-QZ76VMQ.tx1", "y\r\n");
    ASSERT_TRUE(QDir(bench.folder.path()).mkdir(third));
    ASSERT_TRUE(QFile::remove(bench.folder.filePath(first)));
    bench.display(Start.day + std::chrono::days{2});
    bench.display(Start.day);
    QTest::qWait(400);
    bench.tick();
    EXPECT_EQ(bench.boxes.notices().size(), 2) << bench.boxes.notices().join('|').toStdString();
}

// A save that finds another version at its replace keeps it as a copy only
// while it merges it in: a copy gone within the moment is never told.
TEST(DiskChanges, ACopyGoneAtOnceIsNotTold)
{
    TestWindow bench(Start);
    bench.form.show();
    QTest::qWait(200);
    const QString copy = "2024136.sync-conflict-20240515-091000-quotidor.tx2";
    bench.folder.write(copy, SlotFileBytes({{1, "autre"}}));
    QTest::qWait(50);
    ASSERT_TRUE(QFile::remove(bench.folder.filePath(copy)));
    QTest::qWait(1500);
    EXPECT_EQ(bench.boxes.notices(), QStringList());
}

// The temporaries that killed saves leave are cleared only by the holder of
// the folder's lock, and only once old: without the lock, or young, one may
// be the save of another program open on the folder, under way. The user is told once that the
// folder is not held, and why.
TEST(DiskChanges, OnlyTheHolderOfTheLockClearsTheLeftoversOfSaves)
{
    const QString failure =
        "le verrou « /run/user/1000/quotidor-0.lock » n'a pas pu être créé : disque en "
        "lecture seule";
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "not held");
        TestWindow bench(Start);
        const QString leftover = ".syncthing.2024136.tx2.quotidor-a1B2c3.tmp";
        // Another program's save, under way: never taken for a leftover.
        const QString underWay = ".syncthing.2024136.tx1.quotidor-d4E5f6.tmp";
        const QString copy = "2024136.sync-conflict-20240515-091000-QZ76VMQ.tx2";
        bench.folder.write(leftover, SlotFileBytes({{1, "en cours"}}));
        {
            QFile old(bench.folder.filePath(leftover));
            ASSERT_TRUE(old.open(QIODevice::ReadWrite));
            ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-11 * 60),
                                        QFileDevice::FileModificationTime));
        }
        bench.folder.write(underWay, "en cours\r\n");
        // Told from the same reading of the folder: once it is, the reading
        // was taken in.
        bench.folder.write(copy, SlotFileBytes({{1, "autre"}}));
        bench.form.setFolderLock(held, failure);
        bench.form.show();
        const auto copyTold = [&] {
            const QStringList notices = bench.boxes.notices();
            return std::any_of(notices.begin(), notices.end(),
                               [&](const QString& notice) { return notice.contains(copy); });
        };
        ASSERT_TRUE(QTest::qWaitFor(copyTold));
        bench.form.hide();
        bench.form.show();
        QCoreApplication::sendPostedEvents();

        EXPECT_EQ(bench.folder.exists(leftover), !held);
        EXPECT_TRUE(bench.folder.exists(underWay));
        QStringList lockNotices = bench.boxes.notices();
        lockNotices.removeIf(
            [](const QString& notice) { return notice.contains("sync-conflict"); });
        EXPECT_EQ(lockNotices, held
                                   ? QStringList()
                                   : QStringList{UnheldFolderNotice(QDir::currentPath(), failure)});
    }
}

// A page among many conflict copies of other days, in a folder whose watch
// is only set after start: the copies of the day moved to are told from what
// the one reading found, and so are those of a day that comes later.
TEST(DiskChanges, CopiesOfAnotherDayAreToldWhenItIsShown)
{
    TestWindow bench(Start);
    const QString copy = "2024140.sync-conflict-20240519-100000-QZ76VMQ.tx2";
    bench.folder.write(copy, "x\r\n");
    bench.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bench.form));
    QTest::qWait(400);
    EXPECT_TRUE(bench.boxes.notices().isEmpty());
    bench.display(DayAt(2024, 5, 19));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(bench.boxes.notices().size(), 1);
    EXPECT_TRUE(bench.boxes.notices()[0].contains("19/05/2024") &&
                bench.boxes.notices()[0].contains(copy));
}

// The other machine's settings: its title, colour and lead time take effect;
// its window position does not move this window, and this close stores this
// machine's position.
TEST(DiskChanges, TheOtherMachinesSettingsTakeEffectButNotItsPosition)
{
    DiskBench bench;
    const QPoint before = bench.form.frameGeometry().topLeft();
    bench.writeElsewhere("quotidor.ini", "Agenda du bureau\r\n255\r\n5\r\n-3000\r\n-3000\r\n\r\n");
    bench.tick();
    EXPECT_EQ(bench.form.windowTitle(), "Agenda du bureau");
    EXPECT_EQ(bench.form.preferences().colour(), 255);
    EXPECT_EQ(bench.form.preferences().leadMinutes(), 5);
    EXPECT_EQ(bench.form.frameGeometry().topLeft(), before);
    EXPECT_TRUE(bench.form.close());
    EXPECT_EQ(bench.folder.read("quotidor.ini"), QByteArray("Agenda du bureau\r\n255\r\n5\r\n") +
                                                     QByteArray::number(before.x()) + "\r\n" +
                                                     QByteArray::number(before.y()) + "\r\n\r\n");
}

} // namespace
