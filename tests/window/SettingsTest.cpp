// SPDX-License-Identifier: GPL-3.0-or-later
// quotidor.ini through the window: its lines, the lead time and the position.
#include "TextLines.h"
#include "WindowFixture.h"

#include "runtime/Errors.h"
#include "storage/SettingsFile.h"
#include "window/WindowPlacement.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <functional>

namespace
{

using SettingsTest = WindowTest;

// Five lines, each ended by CR LF: title, colour, lead time, left and top. A read creates exactly
// this, while a write adds an empty sixth line, so a comparison with these bytes also proves that
// nothing was written since. The write table below copies it while being initialised, so it has to
// stay above that table.
const QByteArray DefaultFile = "Quotidedor\r\n7112127\r\n0\r\n150\r\n150\r\n";

TEST_F(SettingsTest, FirstReadCreatesTheDefaultFileAndMovesTheWindow)
{
    // Lead time and place start away from the stored 0 and 150, so the checks below pass only if
    // the stored values were really applied.
    form.preferences().setLeadMinutes(9);
    form.move(400, 300);
    // With no file in the folder, the read itself creates it. It only returns the values: the lead
    // time and the place change in the two calls after it.
    const Settings stored = form.settings().read();
    EXPECT_EQ(folder.read("quotidor.ini"), DefaultFile);
    form.preferences().takeLeadTime(stored);
    form.placement().restore(stored);
    EXPECT_EQ(form.preferences().leadMinutes(), 0);
    EXPECT_EQ(form.frameGeometry().left(), 150);
    EXPECT_EQ(form.frameGeometry().top(), 150);

    EXPECT_EQ(stored.title, "Quotidedor");
    EXPECT_EQ(stored.colour, "7112127");
}

// What a reading of the file does: the part that reads takes its line, the
// lead time follows, and only the placement moves the window.
enum class Reader { Title, Colour, LeadTime, Placement };

// One file and what a single reader makes of it. An expected lead of 5, or a place of 300, 320,
// means the value was left alone.
struct ReadCase {
    const char* name;
    QByteArray file;
    Reader reader;
    QString value; // the line the reader takes; nothing for the placement
    int lead;      // the lead time afterwards; it is 5 before
    int left;      // the window is at 300, 320 before
    int top;
};

// A number that cannot be parsed leaves its value unchanged, but left and top are not equal: "200"
// with "x" moves the window to 200, 320, while "x" with "200" moves nothing. The title and colour
// readers load the lead time too, so "12" on the third line gives 12 after the colour is read. A
// file cut short before that line keeps 5.
const ReadCase ReadCases[] = {
    {"lead_letters_keep_lead", CrLfLines({"T", "1", "abc", "1", "2"}), Reader::LeadTime, "abc", 5,
     300, 320},
    {"lead_empty_keeps_lead", CrLfLines({"T", "1", "", "1", "2"}), Reader::LeadTime, "", 5, 300,
     320},
    {"lead_minus_one", CrLfLines({"T", "1", "-1", "1", "2"}), Reader::LeadTime, "-1", -1, 300, 320},
    {"lead_loaded_by_the_colour", CrLfLines({"T", "1", "12"}), Reader::Colour, "1", 12, 300, 320},
    {"lead_loaded_by_the_title", CrLfLines({"T", "1", "7"}), Reader::Title, "T", 7, 300, 320},
    {"place_good_left_bad_top_moves_left_only", CrLfLines({"T", "1", "0", "200", "x"}),
     Reader::Placement, "", 0, 200, 320},
    {"place_bad_left_does_not_move", CrLfLines({"T", "1", "0", "x", "200"}), Reader::Placement, "",
     0, 300, 320},
    // Read, then the frame brought wholly onto the screen.
    {"place_negative", CrLfLines({"T", "1", "0", "-8", "40"}), Reader::Placement, "", 0, 0, 40},
    {"place_lines_missing", CrLfLines({"T", "1", "0"}), Reader::Placement, "", 0, 300, 320},
    {"lines_over_thirty_cut", CrLfLines({"0123456789012345678901234567890123456789"}),
     Reader::Title, "012345678901234567890123456789", 5, 300, 320},
    {"lone_line_feeds", "Titre\n1\n3\n10\n20\n", Reader::Title, "Titre", 3, 300, 320},
};

TEST_F(SettingsTest, ReadSettingTakesItsLineAndTheLeadTime)
{
    // The rows share one window and one folder, so file, lead time and place are set again before
    // each reading.
    for (const ReadCase& row : ReadCases) {
        SCOPED_TRACE(row.name);
        folder.write("quotidor.ini", row.file);
        form.preferences().setLeadMinutes(5);
        form.move(300, 320);
        switch (row.reader) {
        case Reader::Title:
            form.preferences().restoreTitle();
            EXPECT_EQ(form.windowTitle(), row.value);
            break;
        case Reader::Colour:
            form.preferences().restoreColour();
            EXPECT_EQ(form.preferences().colour(), row.value.toInt());
            break;
        case Reader::LeadTime:
            form.preferences().restoreLeadTime();
            // The text is compared through a separate read, because the lead time alone cannot
            // show it: "abc" stays in the file while the lead time stays 5.
            EXPECT_EQ(form.settings().read().leadTime, row.value);
            break;
        case Reader::Placement: {
            const Settings stored = form.settings().read();
            // Restoring the placement only moves the window, so the lead time is taken here by
            // hand; without this call the placement rows would end at 5 instead of 0.
            form.preferences().takeLeadTime(stored);
            form.placement().restore(stored);
            break;
        }
        }
        EXPECT_EQ(form.preferences().leadMinutes(), row.lead);
        EXPECT_EQ(form.frameGeometry().left(), row.left);
        EXPECT_EQ(form.frameGeometry().top(), row.top);
        // Byte for byte, so a reading may not repair short files, cut long lines or change lone
        // line feeds on the disk.
        EXPECT_EQ(folder.read("quotidor.ini"), row.file) << "a read never writes";
    }
}

// Builds the step for a table row. The title is captured by value because the step runs long after
// this function has returned, and the answer is queued first because the question is asked inside
// askTitle().
std::function<void(TestWindow&)> Title(QString title)
{
    return [title](TestWindow& window) {
        window.boxes.answerText(title);
        window.form.preferences().askTitle();
    };
}
// The colour ends up on the second line as a decimal number: 255 is stored as "255".
std::function<void(TestWindow&)> Colour(TColor colour)
{
    return [colour](TestWindow& window) {
        window.boxes.answerColor(colour);
        window.form.preferences().askColour();
    };
}
// The minutes are answered as text, so "-1" can be checked in the file just as it was typed.
std::function<void(TestWindow&)> LeadTime(QString minutes)
{
    return [minutes](TestWindow& window) {
        window.boxes.answerText(minutes);
        window.form.preferences().askLeadTime();
    };
}
// Unchecked first, so the toggle starts from a known state and puts "hasard" on the colour line.
// It needs no argument and goes into the table as it is.
void RandomColours(TestWindow& window)
{
    Child<QAction>(window.form, "Couleurauhazard1")->setChecked(false);
    window.form.preferences().toggleRandomColours();
}

// A row's starting file, the command run on it and the exact bytes expected afterwards.
struct WriteCase {
    const char* name;
    QByteArray before; // empty: no file
    // Stores a setting as its command does.
    std::function<void(TestWindow&)> store;
    QByteArray after;
};

// Each command changes its own line and the whole file comes back as six lines of at most 30
// characters. The row of eight lines loses "g" and "h", has "b" replaced by "255", and its first
// and sixth lines are cut. Accented text is stored in Windows-1252, one byte per character: É is
// C9 and € is 80. A CR LF pair inside a title becomes one blank, not two.
const WriteCase WriteCases[] = {
    {"first_write_adds_empty_sixth_line",
     {},
     Title("Mon agenda"),
     CrLfLines({"Mon agenda", "7112127", "0", "150", "150", ""})},
    {"title_cut_to_thirty", DefaultFile, Title("0123456789012345678901234567890123456789"),
     CrLfLines({"012345678901234567890123456789", "7112127", "0", "150", "150", ""})},
    {"accented_title", DefaultFile, Title("Agenda d'Élodie — œuvre €"),
     CrLfLines({"Agenda d'\xC9lodie \x97 \x9C"
                "uvre \x80",
                "7112127", "0", "150", "150", ""})},
    {"line_breaks_become_blanks", DefaultFile, Title("Mon\r\nagenda\nà moi"),
     CrLfLines({"Mon agenda \xE0 moi", "7112127", "0", "150", "150", ""})},
    {"colour_hasard", DefaultFile, RandomColours,
     CrLfLines({"Quotidedor", "hasard", "0", "150", "150", ""})},
    {"lead_as_typed", DefaultFile, LeadTime("-1"),
     CrLfLines({"Quotidedor", "7112127", "-1", "150", "150", ""})},
    {"eight_long_lines_come_back_six_short",
     CrLfLines({"a123456789012345678901234567890123", "b", "c", "d", "e",
                "f123456789012345678901234567890123", "g", "h"}),
     Colour(255),
     CrLfLines({"a12345678901234567890123456789", "255", "c", "d", "e",
                "f12345678901234567890123456789"})},
};

TEST_F(SettingsTest, WriteSettingRewritesSixLines)
{
    for (const WriteCase& row : WriteCases) {
        SCOPED_TRACE(row.name);
        // The window keeps its folder: each row starts it afresh.
        QFile::remove(folder.filePath("quotidor.ini"));
        // Without a starting file the command has to supply the other lines from the defaults.
        if (!row.before.isEmpty())
            folder.write("quotidor.ini", row.before);
        row.store(*this);
        EXPECT_EQ(folder.read("quotidor.ini"), row.after);
    }
}

// Storing and restoring treat an off-screen place differently: -8 is written as it is, and only
// the restore brings the frame back, to 0. A place that already fits, 20, 40, comes back
// unchanged.
TEST_F(SettingsTest, PositionIsStoredWhateverTheValueAndReadBack)
{
    form.move(-8, 40);
    form.placement().store();
    EXPECT_EQ(folder.read("quotidor.ini"),
              CrLfLines({"Quotidedor", "7112127", "0", "-8", "40", ""}));

    // Read back, the frame wholly on the screen.
    form.move(500, 500);
    form.placement().restore(form.settings().read());
    EXPECT_EQ(form.frameGeometry().left(), 0);
    EXPECT_EQ(form.frameGeometry().top(), 40);
    folder.write("quotidor.ini", CrLfLines({"Quotidedor", "7112127", "0", "20", "40", ""}));
    form.placement().restore(form.settings().read());
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(20, 40));
}

// A character the file cannot store would come back as another one at the
// next start: the setting is refused with a message and the file kept.
TEST_F(SettingsTest, UnstorableTextIsRefusedAndTheFileKept)
{
    folder.write("quotidor.ini", DefaultFile);
    // Neither character exists in Windows-1252. The second one also lies beyond the 16-bit range,
    // so QString holds it as two units.
    for (const QString& title :
         {QString("Agenda →"), QString::fromUtf8("Agenda \xF0\x9F\x99\x82")}) {
        SCOPED_TRACE(title.toStdString());
        boxes.answerText(title);
        // The refusal comes back as false from the guard and as an error box, which has to quote
        // the title.
        EXPECT_FALSE(RunGuarded([&] { form.preferences().askTitle(); }));
        // Fatal on purpose: last() must not be called on an empty list.
        ASSERT_FALSE(boxes.errors().isEmpty());
        EXPECT_TRUE(boxes.errors().last().contains(title)) << boxes.errors().last().toStdString();
        EXPECT_EQ(folder.read("quotidor.ini"), DefaultFile);
    }
}

// A settings file that cannot be read or written is an error for the caller;
// the window, its title and the lead time stay as they were.
TEST_F(SettingsTest, UnusableFileIsAnErrorThatChangesNothing)
{
    // A folder under the file's name cannot be opened as a file, whatever the user's rights, so
    // reading and writing both fail.
    ASSERT_TRUE(QDir(folder.path()).mkdir("quotidor.ini"));
    form.preferences().setLeadMinutes(5);
    form.move(300, 320);
    form.setWindowTitle("before");
    EXPECT_THROW(form.settings().read(), EInOutError);
    EXPECT_THROW(form.preferences().restoreTitle(), EInOutError);
    EXPECT_THROW(form.preferences().restoreLeadTime(), EInOutError);
    // The question gets its answer, so the exception comes from the file and not from the box. The
    // title must still be "before": it may not change ahead of a failed store.
    boxes.answerText("Nouveau");
    EXPECT_THROW(form.preferences().askTitle(), EInOutError);
    EXPECT_EQ(form.windowTitle(), "before");
    EXPECT_EQ(form.preferences().leadMinutes(), 5);
    EXPECT_EQ(form.frameGeometry().left(), 300);
    EXPECT_EQ(form.frameGeometry().top(), 320);
}

} // namespace
