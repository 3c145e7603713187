// SPDX-License-Identifier: GPL-3.0-or-later
// quotidor.ini through the window: the keys, the lead time and the position.
#include "TextLines.h"
#include "WindowFixture.h"

#include "runtime/Errors.h"

#include <QDir>

namespace
{

using SettingsTest = WindowTest;

const QByteArray DefaultFile = "Quotidedor\r\n7112127\r\n0\r\n150\r\n150\r\n";

TEST_F(SettingsTest, FirstReadCreatesTheDefaultFileAndMovesTheWindow)
{
    form.preferences().setLeadMinutes(9);
    form.move(400, 300);
    QString value = form.settings().read("posi");
    EXPECT_EQ(folder.read("quotidor.ini"), DefaultFile);
    EXPECT_EQ(value, "");
    EXPECT_EQ(form.preferences().leadMinutes(), 0);
    EXPECT_EQ(form.frameGeometry().left(), 150);
    EXPECT_EQ(form.frameGeometry().top(), 150);

    value = form.settings().read("titre");
    EXPECT_EQ(value, "Quotidedor");
    value = form.settings().read("couleur");
    EXPECT_EQ(value, "7112127");
}

struct ReadCase {
    const char* name;
    QByteArray file;
    QString key;
    QString value; // what the read gives: nothing for "posi" and for an unknown key
    int lead;      // the lead time afterwards; it is 5 before
    int left;      // the window is at 300, 320 before
    int top;
};

const ReadCase ReadCases[] = {
    {"lead_letters_keep_lead", CrLfLines({"T", "1", "abc", "1", "2"}), "prea", "abc", 5, 300, 320},
    {"lead_empty_keeps_lead", CrLfLines({"T", "1", "", "1", "2"}), "prea", "", 5, 300, 320},
    {"lead_minus_one", CrLfLines({"T", "1", "-1", "1", "2"}), "prea", "-1", -1, 300, 320},
    {"lead_loaded_by_any_key", CrLfLines({"T", "1", "12"}), "couleur", "1", 12, 300, 320},
    {"key_differing_in_case_matches_nothing", CrLfLines({"T", "1", "7"}), "Titre", "", 7, 300, 320},
    {"posi_good_left_bad_top_moves_left_only", CrLfLines({"T", "1", "0", "200", "x"}), "posi", "",
     0, 200, 320},
    {"posi_bad_left_does_not_move", CrLfLines({"T", "1", "0", "x", "200"}), "posi", "", 0, 300,
     320},
    {"posi_negative", CrLfLines({"T", "1", "0", "-8", "40"}), "posi", "", 0, -8, 40},
    {"posi_lines_missing", CrLfLines({"T", "1", "0"}), "posi", "", 0, 300, 320},
    {"lines_over_thirty_cut", CrLfLines({"0123456789012345678901234567890123456789"}), "titre",
     "012345678901234567890123456789", 5, 300, 320},
    {"lone_line_feeds", "Titre\n1\n3\n10\n20\n", "titre", "Titre", 3, 300, 320},
};

TEST_F(SettingsTest, ReadSettingTakesItsLineAndTheLeadTime)
{
    for (const ReadCase& row : ReadCases) {
        SCOPED_TRACE(row.name);
        folder.write("quotidor.ini", row.file);
        form.preferences().setLeadMinutes(5);
        form.move(300, 320);
        EXPECT_EQ(form.settings().read(row.key), row.value);
        EXPECT_EQ(form.preferences().leadMinutes(), row.lead);
        EXPECT_EQ(form.frameGeometry().left(), row.left);
        EXPECT_EQ(form.frameGeometry().top(), row.top);
        EXPECT_EQ(folder.read("quotidor.ini"), row.file) << "a read never writes";
    }
}

struct WriteCase {
    const char* name;
    QByteArray before; // empty: no file
    QString key;
    QString value;
    QByteArray after;
};

const WriteCase WriteCases[] = {
    {"first_write_adds_empty_sixth_line",
     {},
     "titre",
     "Mon agenda",
     CrLfLines({"Mon agenda", "7112127", "0", "150", "150", ""})},
    {"title_cut_to_thirty", DefaultFile, "titre", "0123456789012345678901234567890123456789",
     CrLfLines({"012345678901234567890123456789", "7112127", "0", "150", "150", ""})},
    {"accented_title", DefaultFile, "titre", "Agenda d'Élodie — œuvre €",
     CrLfLines({"Agenda d'\xC9lodie \x97 \x9C"
                "uvre \x80",
                "7112127", "0", "150", "150", ""})},
    {"line_breaks_become_blanks", DefaultFile, "titre", "Mon\r\nagenda\nà moi",
     CrLfLines({"Mon agenda \xE0 moi", "7112127", "0", "150", "150", ""})},
    {"colour_hasard", DefaultFile, "couleur", "hasard",
     CrLfLines({"Quotidedor", "hasard", "0", "150", "150", ""})},
    {"lead_as_typed", DefaultFile, "prea", "-1",
     CrLfLines({"Quotidedor", "7112127", "-1", "150", "150", ""})},
    {"key_differing_in_case_rewrites_unchanged", DefaultFile, "Titre", "Autre",
     CrLfLines({"Quotidedor", "7112127", "0", "150", "150", ""})},
    {"eight_long_lines_come_back_six_short",
     CrLfLines({"a123456789012345678901234567890123", "b", "c", "d", "e",
                "f123456789012345678901234567890123", "g", "h"}),
     "couleur", "255",
     CrLfLines({"a12345678901234567890123456789", "255", "c", "d", "e",
                "f12345678901234567890123456789"})},
};

TEST_F(SettingsTest, WriteSettingRewritesSixLines)
{
    for (const WriteCase& row : WriteCases) {
        SCOPED_TRACE(row.name);
        ScratchFolder rowFolder;
        if (!row.before.isEmpty())
            rowFolder.write("quotidor.ini", row.before);
        form.settings().write(row.key, row.value);
        EXPECT_EQ(rowFolder.read("quotidor.ini"), row.after);
    }
}

TEST_F(SettingsTest, PositionIsStoredWhateverTheValueAndReadBack)
{
    form.move(-8, 40);
    form.settings().write("posi", "ignored");
    EXPECT_EQ(folder.read("quotidor.ini"),
              CrLfLines({"Quotidedor", "7112127", "0", "-8", "40", ""}));

    form.move(500, 500);
    QString value;
    value = form.settings().read("posi");
    EXPECT_EQ(form.frameGeometry().left(), -8);
    EXPECT_EQ(form.frameGeometry().top(), 40);
}

// A character the file cannot store would come back as another one at the
// next start: the setting is refused with a message and the file kept.
TEST_F(SettingsTest, UnstorableTextIsRefusedAndTheFileKept)
{
    folder.write("quotidor.ini", DefaultFile);
    for (const QString& title :
         {QString("Agenda →"), QString::fromUtf8("Agenda \xF0\x9F\x99\x82")}) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_FALSE(RunGuarded([&] { form.settings().write("titre", title); }));
        ASSERT_FALSE(boxes.errors().isEmpty());
        EXPECT_TRUE(boxes.errors().last().contains(title)) << boxes.errors().last().toStdString();
        EXPECT_EQ(folder.read("quotidor.ini"), DefaultFile);
    }
}

// A settings file that cannot be read or written is an error for the caller;
// the window, the lead time and the caller's value stay as they were.
TEST_F(SettingsTest, UnusableFileIsAnErrorThatChangesNothing)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("quotidor.ini"));
    form.preferences().setLeadMinutes(5);
    form.move(300, 320);
    QString value = "before";
    EXPECT_THROW(value = form.settings().read("posi"), EInOutError);
    EXPECT_THROW(value = form.settings().read("titre"), EInOutError);
    EXPECT_THROW(form.settings().write("titre", "Nouveau"), EInOutError);
    EXPECT_EQ(value, "before");
    EXPECT_EQ(form.preferences().leadMinutes(), 5);
    EXPECT_EQ(form.frameGeometry().left(), 300);
    EXPECT_EQ(form.frameGeometry().top(), 320);
}

} // namespace
