// SPDX-License-Identifier: GPL-3.0-or-later
// What the page fields let in: only what the day files can store.
#include "RowName.h"
#include "WindowFixture.h"
#include "window/DrawableText.h"
#include "window/TypingPause.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>

namespace
{

using PageInputTest = WindowTest;

enum class Field { Slot, Memo };
enum class How { Type, Paste, InputMethod };

struct InputCase {
    const char* name;
    Field field;
    How how;
    QString input;
    QString shown; // the field's text afterwards
};

// Characters one at a time, as a keyboard gives them.
void TypeCharacters(QWidget* widget, const QString& text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void TypeText(QWidget* widget, const QString& text)
{
    // An emoji is two UTF-16 units that a keyboard sends as one text.
    if (std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isHighSurrogate(); })) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text, Qt::NoModifier);
        return;
    }
    TypeCharacters(widget, text);
}

// Gives the field the text as the row says it arrives: typed, pasted or
// committed by an input method.
void Enter(QWidget* widget, How how, const QString& text)
{
    switch (how) {
    case How::Type:
        TypeText(widget, text);
        break;
    case How::Paste:
        QGuiApplication::clipboard()->setText(text);
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            line->paste();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
            memo->paste();
        break;
    case How::InputMethod: {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(widget, &event);
        break;
    }
    }
}

const QString Emoji = QString::fromUtf8("\xF0\x9F\x99\x82"); // U+1F642

const InputCase InputCases[] = {
    {"slot_accents_typed", Field::Slot, How::Type, "é à ç œ € Ÿ", "é à ç œ € Ÿ"},
    {"slot_arrow_typed", Field::Slot, How::Type, "→", ""},
    {"slot_emoji_typed", Field::Slot, How::Type, Emoji, ""},
    {"slot_line_breaks_pasted", Field::Slot, How::Paste, "un\r\ndeux\ntrois\rquatre",
     "un deux trois quatre"},
    {"slot_unicode_separators_pasted", Field::Slot, How::Paste,
     QString("a") + QChar::LineSeparator + "b" + QChar::ParagraphSeparator + "c", "a b c"},
    {"slot_mixed_text_pasted", Field::Slot, How::Paste, "Réunion → salle " + Emoji + " 3",
     "Réunion salle 3"},
    {"slot_line_break_from_input_method", Field::Slot, How::InputMethod, "x\ny→", "x y"},
    {"memo_accents_typed", Field::Memo, How::Type, "é à ç œ €", "é à ç œ €"},
    {"memo_arrow_typed", Field::Memo, How::Type, "→", ""},
    {"memo_emoji_typed", Field::Memo, How::Type, Emoji, ""},
    {"memo_mixed_text_pasted_keeps_line_breaks", Field::Memo, How::Paste,
     "ligne 1\r\nligne → 2 " + Emoji + "\nfin", "ligne 1\nligne 2\nfin"},
    {"memo_input_method", Field::Memo, How::InputMethod, "ça→va", "çava"},
};

// Each row in a fresh window: nothing typed before, nothing changed yet.
class FieldInputTest : public WindowTest, public ::testing::WithParamInterface<InputCase>
{
};

TEST_P(FieldInputTest, FieldsTakeOnlyStorableText)
{
    const InputCase& row = GetParam();
    QWidget* widget = row.field == Field::Slot ? static_cast<QWidget*>(slot(5)) : memo();
    widget->setFocus();
    Enter(widget, row.how, row.input);
    if (row.field == Field::Slot) {
        EXPECT_EQ(slot(5)->text(), row.shown);
        EXPECT_EQ(slot(5)->cursorPosition(), row.shown.size());
    } else {
        EXPECT_EQ(memoText(), row.shown);
        EXPECT_EQ(memo()->textCursor().position(), row.shown.size());
        // Nothing shown, nothing changed.
        EXPECT_EQ(form.page().memoChanged(), !row.shown.isEmpty());
    }

    // What is shown is what the file gets.
    form.page().save(form.shownDate());
    if (row.shown.isEmpty())
        return;
    if (row.field == Field::Slot) {
        EXPECT_EQ(folder.read("2024136.tx2"), SlotFileBytes({{5, row.shown}}));
    } else {
        QString lines = row.shown;
        lines.replace("\n", "\r\n");
        EXPECT_EQ(folder.read("2024136.tx1"), encodeCp1252(lines + "\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(, FieldInputTest, ::testing::ValuesIn(InputCases), RowName());

// What the files cannot store is never dropped without a word: the user is
// told once which characters were not taken, whether typed, pasted or given
// by an input method; an accent typed after its letter is composed with it.
TEST_F(PageInputTest, CharactersTheFilesCannotStoreAreToldOnce)
{
    const QString acute = QString(QChar(0x0301));
    const struct {
        const char* name;
        Field field;
        How how;
        QString input;
        QString shown;
        QStringList told; // the one message's characters, or none
    } rows[] = {
        {"slot emoji typed", Field::Slot, How::Type, Emoji, "", {"« 🙂 » (U+1F642)"}},
        {"slot CJK pasted",
         Field::Slot,
         How::Paste,
         "réunion 会議",
         "réunion",
         {"« 会 » (U+4F1A)", "« 議 » (U+8B70)"}},
        {"slot accent typed after its letter", Field::Slot, How::Type, "e" + acute, "é", {}},
        {"memo accent pasted after its letter",
         Field::Memo,
         How::Paste,
         "Noe" + acute + "l",
         "Noél",
         {}},
        {"memo accent that no letter of the code page holds",
         Field::Memo,
         How::Paste,
         "q" + acute,
         "q",
         {"« \u00A0" + acute + " » (U+0301)"}},
        {"memo emoji and CJK from an input method",
         Field::Memo,
         How::InputMethod,
         "ça " + Emoji + " 日",
         "ça",
         {"« 🙂 » (U+1F642)", "« 日 » (U+65E5)"}},
        // Key by key, each refused at its own key: still one blank between
        // the words, and one notice for the burst.
        {"slot words and refused characters typed",
         Field::Slot,
         How::Type,
         "Fête 🎉 chez 中 Zoé ",
         "Fête chez Zoé ",
         {"« 🎉 » (U+1F389)", "« 中 » (U+4E2D)"}},
        {"memo words and refused characters pasted",
         Field::Memo,
         How::Paste,
         "Fête 🎉 chez 中\n中 Zoé",
         "Fête chez\nZoé",
         {"« 🎉 » (U+1F389)", "« 中 » (U+4E2D)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedBoxes rowBoxes;
        ScopedSteadyClock steady;
        MainWindow window(rowBoxes);
        window.showDay(DayAt(2024, 5, 15));
        QLineEdit* slotField = window.slotColumn().slotEdit(5);
        QPlainTextEdit* memoField = window.page().memo();
        QWidget* widget = row.field == Field::Slot ? static_cast<QWidget*>(slotField) : memoField;
        widget->setFocus();
        for (int time = 0; time < 2; ++time) {
            Enter(widget, row.how, row.input);
            QCoreApplication::sendPostedEvents();
            const QString shown =
                row.field == Field::Slot ? slotField->text() : memoField->toPlainText();
            EXPECT_EQ(shown, row.shown.repeated(time + 1));
        }
        // The notice comes once the typing pauses.
        steady.advance(TypingPause::kPause);
        window.typingPause().check();
        // Told at the first edit only.
        if (row.told.isEmpty()) {
            EXPECT_EQ(rowBoxes.notices(), QStringList());
            continue;
        }
        ASSERT_EQ(rowBoxes.notices().size(), 1) << rowBoxes.notices().join('\n').toStdString();
        const QString message = rowBoxes.notices()[0];
        EXPECT_TRUE(message.startsWith("Ces caractères ne peuvent pas être enregistrés"))
            << message.toStdString();
        for (const QString& named : row.told) {
            // "« 🙂 » (U+1F642)", or "U+1F642" alone where the notice's font
            // has no glyph for it (no colour emoji font installed).
            const QString code = named.mid(named.indexOf("(U+") + 1).chopped(1);
            const char32_t character = code.mid(2).toUInt(nullptr, 16);
            const bool drawn = FontDraws(QApplication::font(), character);
            EXPECT_TRUE(message.contains(drawn ? named : code)) << message.toStdString();
            if (!drawn) {
                EXPECT_FALSE(message.contains(QString::fromUcs4(&character, 1)))
                    << message.toStdString();
            }
        }
    }
}

// A paste of a megabyte into the notes, a few emoji in it: all the rest is
// taken, the user is told once, and the notes file gets every byte.
TEST_F(PageInputTest, AMegabytePasteIntoTheNotesIsKeptWholeButWhatCannotBeStored)
{
    QString line = QString("une ligne de notes collée, assez longue pour peser ").repeated(2);
    QString pasted;
    while (pasted.size() < 1'000'000)
        pasted += line + Emoji + "\n";
    QGuiApplication::clipboard()->setText(pasted);
    memo()->setFocus();
    memo()->paste();
    QCoreApplication::sendPostedEvents();

    QString expected = pasted;
    // Each emoji with the blank before it, which would end its line.
    expected.remove(" " + Emoji);
    EXPECT_EQ(memoText(), expected);
    EXPECT_EQ(boxes.notices().size(), 1);
    form.page().save(form.shownDate());
    QString lines = expected;
    lines.replace("\n", "\r\n");
    EXPECT_EQ(folder.read("2024136.tx1"), encodeCp1252(lines + "\r\n"));
}

TEST_F(PageInputTest, PasteInsideASlotKeepsTheCursorAfterWhatWasKept)
{
    form.page().load(form.shownDate());
    slot(2)->setText("abcd");
    slot(2)->setCursorPosition(2);
    QGuiApplication::clipboard()->setText("x→\ny");
    slot(2)->paste();
    EXPECT_EQ(slot(2)->text(), "abx ycd");
    EXPECT_EQ(slot(2)->cursorPosition(), 5);
}

TEST_F(PageInputTest, MemoPasteIsOneUndoStepWithItsRemovals)
{
    form.page().load(form.shownDate());
    memo()->setPlainText("abc");
    memo()->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText("→d" + Emoji + "e");
    memo()->paste();
    EXPECT_EQ(memoText(), "abcde");
    memo()->undo();
    EXPECT_EQ(memoText(), "abc");
}

// Shift+Enter gives a line separator inside a paragraph; it is a line break
// like any other and is stored as one.
TEST_F(PageInputTest, MemoLineSeparatorIsSavedAsALineBreak)
{
    form.page().load(form.shownDate());
    memo()->setFocus();
    QTest::keyClicks(memo(), "a");
    QTest::keyClick(memo(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(memo(), "b");
    form.page().save(form.shownDate());
    EXPECT_EQ(folder.read("2024136.tx1"), "a\r\nb\r\n");
}

} // namespace
