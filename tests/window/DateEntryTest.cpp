// SPDX-License-Identifier: GPL-3.0-or-later
// The date-entry box: what it asks, and where each answer leads.
#include "RowName.h"
#include "WindowFixture.h"

#include "storage/DayFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <optional>

namespace
{

// One answer typed into the box from a given day, and what must follow. An answer ends in one of
// three ways: it leads to a date, it leaves the day as it was (with or without a message), or it
// fails to convert and stops the command.
struct DateEntryCase {
    const char* name;
    Day from;
    std::optional<QString> answer; // std::nullopt: Cancel
    const char* expected;          // the displayed date afterwards
    const char* message;           // the message box shown, or "" for none
    bool conversionError;          // ends the command: nothing redrawn or reloaded
};

// A Wednesday, day 136 of a leap year, in week 20. The rows below count from these figures. The
// constants stand above the table because it copies them during static initialisation, which runs
// in order of definition within a file.
const Day May15 = DayAt(2024, 5, 15);
// This day and the next constant lie in week 53, so a week number is reached by going back: S1 is
// 52 weeks or 364 days earlier, from 2 January 2025 to 4 January 2024, and S52 is 7 days earlier,
// 26 December 2024.
const Day Jan2Of2025 = DayAt(2025, 1, 2);
const Day Dec31Of2024 = DayAt(2024, 12, 31);

// Day counts run to 365 and week counts to 52; beyond that the day stays, with no message. From
// day 136, -136 reaches 31 December 2023, and -365 stops at 16 May 2023 because 29 February lies
// between. Weeks keep the weekday: S1 is 19 weeks or 133 days back, day 3. Numbers wrap at 65536:
// +65537 counts as 1, while +-1 becomes 65535 and is out of range. Length matters too: "abc" is a
// failed number, "abcd" an invalid date. Row names keep to letters, digits and underscores, as
// GoogleTest requires of parameterised test names.
const DateEntryCase DateEntryCases[] = {
    {"days_forward", May15, "+10", "2024-05-25", "", false},
    {"days_back_into_last_year", May15, "-136", "2023-12-31", "", false},
    {"year_back", May15, "-365", "2023-05-16", "", false},
    {"year_forward", May15, "+365", "2025-05-15", "", false},
    {"day_of_year", May15, "100", "2024-04-09", "", false},
    {"day_of_year_with_leading_zero", May15, "099", "2024-04-08", "", false},
    {"day_365", May15, "365", "2024-12-30", "", false},
    {"day_366_out_of_range", May15, "366", "2024-05-15", "", false},
    {"day_zero", May15, "0", "2024-05-15", "", false},
    {"plus_zero", May15, "+0", "2024-05-15", "", false},
    {"minus_zero", May15, "-0", "2024-05-15", "", false},
    {"days_modulo_65536", May15, "+65537", "2024-05-16", "", false},
    {"days_negative_count_wraps_out_of_range", May15, "+-1", "2024-05-15", "", false},
    {"days_366_out_of_range", May15, "-366", "2024-05-15", "", false},
    {"weeks_forward", May15, "S+2", "2024-05-29", "", false},
    {"weeks_back_lower_case", May15, "s-1", "2024-05-08", "", false},
    {"weeks_forward_52", May15, "s+52", "2025-05-14", "", false},
    {"weeks_back_52", May15, "S-52", "2023-05-17", "", false},
    {"weeks_53_out_of_range", May15, "S+53", "2024-05-15", "", false},
    {"week_1", May15, "S1", "2024-01-03", "", false},
    {"same_week", May15, "S20", "2024-05-15", "", false},
    {"week_52", May15, "S52", "2024-12-25", "", false},
    {"week_53_out_of_range", May15, "S53", "2024-05-15", "", false},
    {"week_0_out_of_range", May15, "S0", "2024-05-15", "", false},
    {"week_modulo_65536", May15, "S65537", "2024-01-03", "", false},
    {"calendar_date", May15, "15/08/2024", "2024-08-15", "", false},
    {"calendar_date_one_digit_day_and_month", May15, "1/1/2025", "2025-01-01", "", false},
    {"impossible_date", May15, "31/02/2024", "2024-05-15", "Date invalide (31/02/2024)", false},
    {"not_a_date", May15, "abcd", "2024-05-15", "Date invalide (abcd)", false},
    {"markup_in_answer_kept_as_typed", May15, "<b>x</b>", "2024-05-15", "Date invalide (<b>x</b>)",
     false},
    {"cancel_parses_the_default_back", May15, std::nullopt, "2024-05-15", "", false},
    {"letters", May15, "abc", "2024-05-15", "", true},
    {"empty_answer", May15, "", "2024-05-15", "", true},
    {"week_letter_alone", May15, "S", "2024-05-15", "", true},
    {"week_sign_alone", May15, "s+", "2024-05-15", "", true},
    {"plus_alone", May15, "+", "2024-05-15", "", true},
    {"minus_alone", May15, "-", "2024-05-15", "", true},
    {"long_answer_starting_with_s", May15, "semaine 3", "2024-05-15", "", true},
    {"blank_after_sign", May15, "+ 10", "2024-05-15", "", true},
    // Thursday 2 January 2025 lies in week 53 of 2024.
    {"week_1_from_week_53", Jan2Of2025, "S1", "2024-01-04", "", false},
    {"week_52_from_week_53", Jan2Of2025, "S52", "2024-12-26", "", false},
    {"week_1_from_new_years_eve", Dec31Of2024, "S1", "2024-01-02", "", false},
    {"week_52_from_new_years_eve", Dec31Of2024, "S52", "2024-12-24", "", false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type. Without it, a failure would print the row as raw bytes.
void PrintTo(const DateEntryCase& row, std::ostream* out)
{
    *out << row.name;
}

class DateEntryTable : public WindowTest, public ::testing::WithParamInterface<DateEntryCase>
{
};

TEST_P(DateEntryTable, LeadsToItsDate)
{
    const DateEntryCase& row = GetParam();
    display(row.from);

    // A page with text: the command must save it before the box opens, and
    // reload the page of the day it ends on (or leave the fields alone when
    // a number cannot be converted).
    form.slotColumn().slotEdit(1)->setText("rendez-vous");
    // Marker text that no redraw would write: if it is still there after the command, the captions
    // were not redrawn.
    form.findChild<QLabel*>("Label1")->setText("##");
    form.findChild<QLabel*>("Label34")->setText("##");
    bool savedBeforeBox = false;
    boxes.whileOpen = [&](const ScriptedBoxes::Asked&) {
        // Looked up while the box is open, so a save made after it closes does not count. If no
        // box opens, the flag stays false and the test fails as well.
        savedBeforeBox = folder.exists(DayKey(row.from) + ".tx2");
        // Differs from the saved text, so the slot tells afterwards whether the page was reloaded.
        form.slotColumn().slotEdit(1)->setText("changé sous la boîte");
    };
    boxes.answerText(row.answer);

    run([&] { form.enterDate(); });

    EXPECT_TRUE(savedBeforeBox);
    EXPECT_EQ(DateText(form.shownDate()), row.expected);
    EXPECT_EQ(boxes.messages(), row.message[0] ? QStringList{row.message} : QStringList{});
    // A failed conversion must leave both the captions and the slot as they were when the box
    // closed, with one error reported.
    if (row.conversionError) {
        EXPECT_EQ(boxes.errors().size(), 1);
        EXPECT_EQ(caption("Label1"), "##");
        EXPECT_EQ(caption("Label34"), "##");
        EXPECT_EQ(form.slotColumn().slotEdit(1)->text(), "changé sous la boîte");
    } else {
        EXPECT_EQ(boxes.errors(), QStringList{});
        // The last two characters of the expected date are its day; going through a number drops
        // the leading zero, so "2024-04-09" gives "9".
        EXPECT_EQ(caption("Label1"), QString::number(QString(row.expected).right(2).toInt()));
        EXPECT_NE(caption("Label34"), "##");
        const bool sameDay = DateText(row.from) == row.expected;
        // On the same day the reload brings back the text saved before the box opened and drops
        // the one set under it. On another day slot 1 is empty, so neither text may be carried
        // over.
        EXPECT_EQ(form.slotColumn().slotEdit(1)->text(), sameDay ? "rendez-vous" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, DateEntryTable, ::testing::ValuesIn(DateEntryCases), RowName());

using DateEntry = WindowTest;

TEST_F(DateEntry, AsksWithTheDisplayedDateAndTheLocaleSeparator)
{
    // The prompt's separator is the locale's as the window is made.
    const ScopedLocaleFormats dashes(LocaleFormats::fromPatterns("dd-MM-yyyy", "HH:mm:ss"));
    // A second window is needed: the fixture's own was made before the dashed formats were in
    // force, and its prompt would not follow them.
    MainWindow dashed(boxes);
    dashed.showDay(DayAt(2024, 5, 15));
    boxes.answerText(std::nullopt);

    run([&] { dashed.enterDate(); });

    // An ASSERT, since front() on an empty list is undefined.
    ASSERT_EQ(boxes.asked().size(), 1u);
    const auto& asked = boxes.asked().front();
    EXPECT_EQ(asked.kind, "InputBox");
    EXPECT_EQ(asked.caption, "Entrée une date ?");
    EXPECT_EQ(asked.prompt, "jj-mm-aaaa ou (±)jjj ou S(±)ss");
    EXPECT_EQ(asked.text, "15-05-2024");
    EXPECT_EQ(DateText(dashed.shownDate()), "2024-05-15");
}

// The minute tick can move the page to another day while the box is open:
// the answer counts from the day shown when the box closes.
TEST_F(DateEntry, CountsFromTheDayShownWhenTheBoxCloses)
{
    // Limited to the input box, so that another kind of box would not move the page again.
    boxes.whileOpen = [this](const ScriptedBoxes::Asked& box) {
        if (box.kind == "InputBox")
            display(DayAt(2024, 6, 1));
    };
    boxes.answerText("+1");

    run([&] { form.enterDate(); });

    // One day after 1 June, the day set under the box, and not after the day shown when it opened.
    EXPECT_EQ(DateText(form.shownDate()), "2024-06-02");
}

TEST_F(DateEntry, OpensFromTheDayTheDayNameAndTheMenu)
{
    form.show();
    // The clicks below need a window that is really on screen, so the test stops here if it does
    // not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    display(DayAt(2024, 5, 15));
    const std::pair<const char*, std::function<void()>> openers[] = {
        {"Label1",
         [this] { QTest::mouseClick(form.findChild<QLabel*>("Label1"), Qt::LeftButton); }},
        {"Label2",
         [this] { QTest::mouseClick(form.findChild<QLabel*>("Label2"), Qt::LeftButton); }},
        {"Date1", [this] { Child<QAction>(form, "Date1")->trigger(); }},
    };
    for (const auto& [name, open] : openers) {
        SCOPED_TRACE(name);
        // Forgets the previous opener's box, so that the count of 1 below is this opener's own.
        boxes.clear();
        boxes.answerText("+1");
        open();
        ASSERT_EQ(boxes.asked().size(), 1u);
        EXPECT_EQ(boxes.asked().front().caption, "Entrée une date ?");
    }
    // The day is not reset between openers, so the three answers of +1 add up: 15 May becomes the
    // 16th, the 17th, then the 18th. An opener that asked but ignored its answer would show here.
    EXPECT_EQ(DateText(form.shownDate()), "2024-05-18");
}

} // namespace
