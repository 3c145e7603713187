// SPDX-License-Identifier: GPL-3.0-or-later
// Title, colours, random colours, lead time and credit.
#include "WindowFixture.h"

#include "runtime/Random.h"

#include <QAction>
#include <QWindow>
#include <optional>
#include <vector>

namespace
{

const QByteArray StoredSettings = "Mon agenda\r\n7112127\r\n5\r\n150\r\n150\r\n\r\n";

// Gives each test a known settings file and scripted random numbers. The window belongs to the
// base class, so it is already built when this constructor writes the file.
class Preferences : public WindowTest
{
protected:
    Preferences() { folder.write("quotidor.ini", StoredSettings); }

    // Draws the given numbers in order and records the ranges asked for.
    std::vector<int> draws;
    // Its size also selects the next draw, so clearing it makes the sequence start again at
    // draws[0].
    std::vector<int> ranges;
    // Declared after the two vectors so that it is destroyed before them, as its function uses
    // both. The range is recorded first, hence the minus one: with draws {2, 3, 4} the third call
    // finds three ranges and returns draws[2], which is 4. Calls past the end of draws get 0.
    ScopedRandom random{[this](int range) {
        ranges.push_back(range);
        const std::size_t i = ranges.size() - 1;
        return i < draws.size() ? draws[i] : 0;
    }};
};

TEST_F(Preferences, TitleBoxAlwaysProposesTheProgramName)
{
    // Unlike the program name, so the text check below shows that the box does not start from the
    // current title.
    form.setWindowTitle("Mon agenda");
    boxes.answerText("Bureau");

    run([&] { form.preferences().askTitle(); });

    ASSERT_EQ(boxes.asked().size(), 1u);
    EXPECT_EQ(boxes.asked()[0].kind, "InputQuery");
    EXPECT_EQ(boxes.asked()[0].caption, "Donnez un titre");
    EXPECT_EQ(boxes.asked()[0].prompt, "");
    EXPECT_EQ(boxes.asked()[0].text, "Quotidor");
    EXPECT_EQ(form.windowTitle(), "Bureau");
    EXPECT_EQ(settingsLines().value(0), "Bureau");
}

// The window shows all 32 characters of the long title while the file keeps the first 30, ending
// in "bure". An empty answer is a real title; only std::nullopt, the Cancel button, leaves the old
// one.
TEST_F(Preferences, TitleIsShownWholeAndStoredAsTheFileKeepsIt)
{
    const struct {
        const char* name;
        std::optional<QString> answer;
        QString shown;
        QString stored;
    } rows[] = {
        {"empty_title_taken", "", "", ""},
        {"long_title_cut_in_the_file", "Agenda de la maison et du bureau",
         "Agenda de la maison et du bureau", "Agenda de la maison et du bure"},
        {"cancel_keeps_everything", std::nullopt, "Mon agenda", "Mon agenda"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one window and one folder, so file and title are both put back; otherwise
        // the cancel row would find the long title.
        folder.write("quotidor.ini", StoredSettings);
        form.setWindowTitle("Mon agenda");
        boxes.answerText(row.answer);

        run([&] { form.preferences().askTitle(); });

        EXPECT_EQ(form.windowTitle(), row.shown);
        EXPECT_EQ(settingsLines().value(0), row.stored);
    }
    EXPECT_EQ(boxes.errors(), QStringList{});
}

TEST_F(Preferences, TitleIsTheCaptionAsTheWindowSystemShowsIt)
{
    // Qt would take "[*]" for its modified mark and leave it out of the caption.
    form.show();
    boxes.answerText("Agenda [*]");

    run([&] { form.preferences().askTitle(); });

    // The native window exists only once the form has been shown, and the next line dereferences
    // its handle.
    ASSERT_NE(form.windowHandle(), nullptr);
    EXPECT_EQ(form.windowHandle()->title(), "Agenda [*]");
    EXPECT_EQ(settingsLines().value(0), "Agenda [*]");
}

TEST_F(Preferences, CreditIsOneLineNamingTheProgram)
{
    run([&] { form.preferences().showCredit(); });

    ASSERT_EQ(boxes.messages().size(), 1);
    EXPECT_TRUE(boxes.messages()[0].contains("Quotidor"));
    EXPECT_FALSE(boxes.messages()[0].contains('\n'));
    EXPECT_EQ(folder.read("quotidor.ini"), StoredSettings);
}

// Two answers are queued and used in order: the first box picks 0x123456, stored in decimal as
// 1193046, and the second is cancelled.
TEST_F(Preferences, PickedColourIsShownStoredAndTurnsRandomColoursOff)
{
    Child<QAction>(form, "Couleurauhazard1")->setChecked(true);
    boxes.answerColor(0x123456);
    boxes.answerColor(std::nullopt);

    run([&] { form.preferences().askColour(); });

    EXPECT_EQ(boxes.asked().back().text, "0"); // opens on black the first time
    EXPECT_EQ(form.preferences().colour(), 0x123456);
    EXPECT_EQ(settingsLines().value(1), "1193046");
    EXPECT_FALSE(Child<QAction>(form, "Couleurauhazard1")->isChecked());

    // Opens on the last pick; Cancel changes nothing.
    Child<QAction>(form, "Couleurauhazard1")->setChecked(true);
    run([&] { form.preferences().askColour(); });

    EXPECT_EQ(boxes.asked().back().text, "1193046");
    EXPECT_EQ(form.preferences().colour(), 0x123456);
    EXPECT_EQ(settingsLines().value(1), "1193046");
    EXPECT_TRUE(Child<QAction>(form, "Couleurauhazard1")->isChecked());
}

TEST_F(Preferences, RandomColourToggleStoresItsChoice)
{
    form.preferences().setColour(0x00AA55);

    Child<QAction>(form, "Couleurauhazard1")->trigger(); // the menu item, as the user picks it

    EXPECT_TRUE(Child<QAction>(form, "Couleurauhazard1")->isChecked());
    EXPECT_EQ(settingsLines().value(1), "hasard");
    EXPECT_EQ(form.preferences().colour(), 0x00AA55); // no draw until F2 or the next start
    EXPECT_TRUE(ranges.empty());

    // A colour drawn meanwhile becomes the fixed one.
    draws = {2, 3, 4};
    // Draws 2, 3 and 4 multiply to 24, the number that switching the item off then writes in place
    // of "hasard".
    form.preferences().applyRandomColour();
    Child<QAction>(form, "Couleurauhazard1")->trigger(); // the menu item, as the user picks it

    EXPECT_FALSE(Child<QAction>(form, "Couleurauhazard1")->isChecked());
    EXPECT_EQ(settingsLines().value(1), "24");
    EXPECT_EQ(form.preferences().colour(), 24);
}

// The product is kept up to white, 0xFFFFFF or 16777215, and anything larger becomes white. 255 *
// 255 * 258 is 16776450 and stays; 256 * 256 * 256 is 16777216, one too many.
TEST_F(Preferences, RandomColourIsTheProductOfThreeDraws)
{
    const struct {
        const char* name;
        std::vector<int> draws;
        TColor expected;
    } rows[] = {
        {"small_product", {1, 2, 3}, 6},
        {"a_zero_gives_black", {256, 0, 299}, clBlack},
        {"last_zero_gives_black", {256, 256, 0}, clBlack},
        {"largest_colour_kept", {255, 255, 258}, 16776450},
        {"just_above_white_turns_white", {256, 256, 256}, clWhite},
        {"largest_draw_turns_white", {256, 256, 299}, clWhite},
    };
    // setChecked() ticks the item without triggering it, so "hasard" is not written and the last
    // check still finds the stored number.
    Child<QAction>(form, "Couleurauhazard1")->setChecked(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        draws = row.draws;
        ranges.clear();
        // A colour no row expects, so a row cannot pass on what the row before it left, as the two
        // black rows otherwise could.
        form.preferences().setColour(0x654321);

        form.preferences().applyRandomColour();

        EXPECT_EQ(form.preferences().colour(), row.expected);
        EXPECT_EQ(ranges, (std::vector<int>{257, 257, 300}));
    }
    EXPECT_EQ(settingsLines().value(1), "7112127"); // the drawn colour is not stored
}

// With the item unticked the call returns without asking for a number, so the empty ranges matter
// as much as the unchanged colour.
TEST_F(Preferences, NoDrawWhileRandomColoursAreOff)
{
    form.preferences().setColour(0x654321);
    form.preferences().applyRandomColour();
    EXPECT_EQ(form.preferences().colour(), 0x654321);
    EXPECT_TRUE(ranges.empty());
}

TEST_F(Preferences, LeadTimeBoxOffersTheStoredText)
{
    boxes.answerText(std::nullopt);

    run([&] { form.preferences().askLeadTime(); });

    ASSERT_EQ(boxes.asked().size(), 1u);
    EXPECT_EQ(boxes.asked()[0].kind, "InputQuery");
    EXPECT_EQ(boxes.asked()[0].caption, "Pré-alarme ? (de -1 à 60 mn)");
    EXPECT_EQ(boxes.asked()[0].prompt, "Combient de temps (en minutes)");
    EXPECT_EQ(boxes.asked()[0].text, "5");
    EXPECT_EQ(form.preferences().leadMinutes(), 5);
    EXPECT_EQ(folder.read("quotidor.ini"), StoredSettings);
}

// An accepted answer is stored as typed, sign and zeros included, unless it is too long for its
// line: 31 zeros and "45" make 33 characters, stored as "45". A refused answer leaves the 5 of the
// settings file and raises no message.
TEST_F(Preferences, LeadTimeTakesMinusOneToSixtyAsTyped)
{
    const struct {
        const char* name;
        std::optional<QString> answer;
        int tag;
        const char* stored;
    } rows[] = {
        {"reminders_off", "-1", -1, "-1"},
        {"zero", "0", 0, "0"},
        {"sixty", "60", 60, "60"},
        {"plus_sign_kept_as_typed", "+7", 7, "+7"},
        {"leading_zeros_kept_as_typed", "007", 7, "007"},
        {"sixty_one_refused", "61", 5, "5"},
        {"minus_two_refused", "-2", 5, "5"},
        {"letters_refused", "abc", 5, "5"},
        {"empty_refused", "", 5, "5"},
        {"blank_refused", " 7", 5, "5"},
        {"too_large_for_an_integer_refused", "99999999999", 5, "5"},
        {"too_long_for_its_line_stored_in_plain_decimal", QString(31, '0') + "45", 45, "45"},
        {"cancel", std::nullopt, 5, "5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Refused rows expect 5 even right after a row that set 7, so the lead time has to follow
        // the file rewritten here.
        folder.write("quotidor.ini", StoredSettings);
        // Empties the record of boxes, so the count at the end of the row covers this row alone.
        boxes.clear();
        boxes.answerText(row.answer);

        run([&] { form.preferences().askLeadTime(); });

        EXPECT_EQ(form.preferences().leadMinutes(), row.tag);
        EXPECT_EQ(settingsLines().value(2), row.stored);
        EXPECT_EQ(boxes.asked().size(), 1u); // no message, the box not shown again
    }
}

} // namespace
