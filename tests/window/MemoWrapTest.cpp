// SPDX-License-Identifier: GPL-3.0-or-later
// The memo's wrap mode follows its text: word wrap for notes, wrapping
// anywhere while the text holds a run too long for word wrap to lay out.
#include "window/MemoWrap.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>

namespace
{

using MemoWrapTest = WindowTest;

// This mode still cuts a run wider than the memo, so it breaks at blanks only while every word
// fits on a line.
constexpr auto WordWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
constexpr auto Anywhere = QTextOption::WrapAnywhere;
constexpr qsizetype Longest = MemoWordWrapLongestRun;

const QString Notes = QStringLiteral("Appeler le garagiste pour la révision, puis passer à la "
                                     "pharmacie avant midi ; réunion de quartier à 18 heures "
                                     "dans la salle municipale, apporter les comptes de l'année.");

// Every line the memo shows, but the last of each paragraph, ends at a blank.
bool BreaksOnlyAtBlanks(const QPlainTextEdit* memo)
{
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        // The last line of a paragraph is skipped because the paragraph's end closes it, not a
        // blank. A block with no lines laid out gives no turn of the loop.
        for (int n = 0; n + 1 < layout->lineCount(); ++n) {
            const QTextLine line = layout->lineAt(n);
            // textStart() counts from the start of the block, and textLength() includes the
            // trailing blank, so the character tested is the last one on the line.
            if (block.text().at(line.textStart() + line.textLength() - 1) != u' ')
                return false;
        }
    }
    return true;
}

TEST_F(MemoWrapTest, LoadedPageSetsTheModeAndAnOrdinaryPageBringsWordWrapBack)
{
    struct Row {
        const char* name;
        QString memo;
        QTextOption::WrapMode mode;
    };
    // The rows tell the length of a run from the length of the text. "ab" and a no-break space,
    // repeated Longest / 2 times, make one run of about 1.5 times Longest, while three runs of
    // exactly Longest split by line breaks or tabs stay in word wrap.
    const Row rows[] = {
        {"notes", Notes, WordWrap},
        {"run at the limit", QString(Longest, u'x'), WordWrap},
        {"run one past the limit", Notes + ' ' + QString(Longest + 1, u'x'), Anywhere},
        {"no-break spaces do not end a run", QStringLiteral("ab\u00A0").repeated(Longest / 2),
         Anywhere},
        {"line breaks end a run",
         QString(Longest, u'x') + '\n' + QString(Longest, u'x') + '\n' + QString(Longest, u'x'),
         WordWrap},
        {"tabs end a run", (QString(Longest, u'x') + '\t').repeated(3), WordWrap},
    };
    form.show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        folder.write("2024136.tx1", encodeCp1252(row.memo) + "\r\n");
        form.page().load(form.shownDate());
        // Without this check, a load that did nothing would leave the word wrap of the previous
        // turn and let the WordWrap rows pass.
        ASSERT_EQ(memoText().size(), row.memo.size()) << "the page is loaded";
        EXPECT_EQ(memo()->wordWrapMode(), row.mode);

        // The same window takes ordinary notes after each row, so a wrap mode left over from a
        // long run would show here.
        folder.write("2024136.tx1", encodeCp1252(Notes) + "\r\n");
        form.page().load(form.shownDate());
        EXPECT_EQ(memo()->wordWrapMode(), WordWrap);
        QCoreApplication::processEvents();
        // BreaksOnlyAtBlanks is true for a memo of one line. More than two lines give it at least
        // two breaks to test.
        ASSERT_GT(memo()->document()->firstBlock().layout()->lineCount(), 2);
        EXPECT_TRUE(BreaksOnlyAtBlanks(memo()));
    }

    // "Effacer" and a day without notes empty the memo: word wrap again.
    const std::function<void()> emptyings[] = {
        [&] { form.page().clear(); },
        [&] { display(DayAt(2024, 5, 16)); },
    };
    for (const auto& empty : emptyings) {
        // The file written next belongs to day 136, 15 May, so that day must be the one shown when
        // the page is loaded.
        display(DayAt(2024, 5, 15));
        folder.write("2024136.tx1", QByteArray(Longest + 1, 'x') + "\r\n");
        form.page().load(form.shownDate());
        // The memo must first have left word wrap, or finding it there after the emptying would
        // prove nothing.
        ASSERT_EQ(memo()->wordWrapMode(), Anywhere);
        empty();
        EXPECT_EQ(memoText(), "");
        EXPECT_EQ(memo()->wordWrapMode(), WordWrap);
    }
}

TEST_F(MemoWrapTest, EditsThatMakeALongRunSwitchToWrapAnywhere)
{
    struct Row {
        const char* name;
        QString before;
        std::function<void(QPlainTextEdit*)> edit;
        QTextOption::WrapMode mode;
    };
    const auto pasteAtEnd = [](const QString& text) {
        // The text is captured by value because the returned function runs later, when the string
        // passed in the table may be gone.
        return [text](QPlainTextEdit* memo) {
            memo->moveCursor(QTextCursor::End);
            QGuiApplication::clipboard()->setText(text);
            memo->paste();
        };
    };
    const auto moveTo = [](QPlainTextEdit* memo, int position) {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(position);
        // textCursor() returns a copy, so the move takes effect only once it is handed back.
        memo->setTextCursor(cursor);
    };
    // The row that uses this shows a switch only while Longest is from 3000 to 5999: each run is
    // then allowed and the joined 6000 is too long.
    const QString twoRuns = QString(3000, u'a') + ' ' + QString(3000, u'b');
    const Row rows[] = {
        {"paste of a long run", Notes, pasteAtEnd(QString(Longest + 1, u'p')), Anywhere},
        {"paste that lengthens the run before the cursor", QString(Longest - 10, u'x'),
         pasteAtEnd(QString(20, u'x')), Anywhere},
        {"paste of long notes", Notes, pasteAtEnd((Notes + '\n').repeated(100)), WordWrap},
        {"keystroke one past the limit", QString(Longest, u'k'),
         [](QPlainTextEdit* memo) {
             memo->moveCursor(QTextCursor::End);
             QTest::keyClicks(memo, "k");
         },
         Anywhere},
        {"deleted blank joins two runs", twoRuns,
         [&](QPlainTextEdit* memo) {
             // Position 3000 lies between the last "a" and the blank, so Delete removes the blank.
             moveTo(memo, 3000);
             QTest::keyClick(memo, Qt::Key_Delete);
         },
         Anywhere},
        {"undone paste of a long run", Notes,
         [&](QPlainTextEdit* memo) {
             pasteAtEnd(QString(2 * Longest, u'p'))(memo);
             memo->undo();
         },
         WordWrap},
        {"cut of the long run", Notes + ' ' + QString(Longest + 1, u'x'),
         [&](QPlainTextEdit* memo) {
             // The selection starts before the blank that follows the notes, so the cut leaves
             // exactly Notes.
             moveTo(memo, int(Notes.size()));
             QTextCursor cursor = memo->textCursor();
             cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
             memo->setTextCursor(cursor);
             memo->cut();
         },
         WordWrap},
    };
    form.show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        form.page().clear();
        // setPlainText also resets the undo history, so the undo in a row can take back only that
        // row's own edit.
        memo()->setPlainText(row.before);
        ASSERT_EQ(memo()->wordWrapMode(), HasLongUnbrokenRun(row.before) ? Anywhere : WordWrap);
        memo()->setFocus();
        row.edit(memo());
        EXPECT_EQ(memo()->wordWrapMode(), row.mode);
    }
}

} // namespace
