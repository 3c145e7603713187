// SPDX-License-Identifier: GPL-3.0-or-later
// A slot file written elsewhere with lines after the 26th: the page shows
// 26 slots, and its saves put the other lines back as they were.
#include "RowName.h"
#include "WindowFixture.h"

#include <QTest>

namespace
{

const char* const SlotFile = "2024136.tx2";

QByteArray Lines(const char* end, int from, int to)
{
    QByteArray bytes;
    for (int n = from; n <= to; ++n)
        bytes += "ligne " + QByteArray::number(n) + end;
    return bytes;
}

// The 26 lines the page writes after slot 3 was emptied or changed.
QByteArray WrittenLines(const QString& slot3)
{
    QString texts[26];
    for (int n = 1; n <= 26; ++n)
        texts[n - 1] = n == 3 ? slot3 : QStringLiteral("ligne %1").arg(n);
    QByteArray bytes;
    for (const QString& text : texts)
        bytes += encodeCp1252(text) + "\r\n";
    return bytes;
}

struct TailCase {
    const char* name;
    QByteArray first26; // the 26 slot lines as the file holds them
    QByteArray extra;   // what follows the 26th line's end
};

std::ostream& operator<<(std::ostream& os, const TailCase& row)
{
    return os << row.name;
}

class ExtraSlotLines : public WindowTest, public ::testing::WithParamInterface<TailCase>
{
};

TEST_P(ExtraSlotLines, ComeBackAfterTheTwentySixWrittenByteForByte)
{
    const TailCase& row = GetParam();
    folder.write(SlotFile, row.first26 + row.extra);
    display(DayAt(2024, 5, 15));
    ASSERT_EQ(slot(26)->text(), "ligne 26");

    slot(3)->selectAll();
    QTest::keyClicks(slot(3), "Dentiste");
    form.page().save(form.shownDate());
    EXPECT_EQ(folder.read(SlotFile), WrittenLines("Dentiste") + row.extra);

    // Emptied, the page keeps a file that carries other lines, and no save
    // or change of day after deletes it; a page of 26 lines alone goes.
    run([&] { form.page().clear(); });
    form.page().save(form.shownDate());
    run([&] { form.nextDay(); });
    run([&] { form.previousDay(); });
    form.page().save(form.shownDate());
    if (row.extra.isEmpty()) {
        EXPECT_FALSE(folder.exists(SlotFile));
    } else {
        EXPECT_EQ(folder.read(SlotFile), QByteArray("\r\n").repeated(26) + row.extra);
    }
    EXPECT_EQ(boxes.errors(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExtraSlotLines,
    ::testing::Values(TailCase{"thirty_crlf_lines", Lines("\r\n", 1, 26), Lines("\r\n", 27, 30)},
                      TailCase{"last_extra_line_without_line_end", Lines("\r\n", 1, 26),
                               Lines("\r\n", 27, 29) + "ligne 30"},
                      TailCase{"lf_lines", Lines("\n", 1, 26), Lines("\n", 27, 30)},
                      TailCase{"twenty_six_lines_only", Lines("\r\n", 1, 26), {}}),
    RowName());

using ExtraSlotLinesTest = WindowTest;

// The extra lines are those of the file as last read: a file changed
// elsewhere and loaded again brings its own.
TEST_F(ExtraSlotLinesTest, FollowTheFileAsLastRead)
{
    folder.write(SlotFile, Lines("\r\n", 1, 26) + "ancienne\r\n");
    display(DayAt(2024, 5, 15));
    const QByteArray elsewhere = Lines("\r\n", 1, 26) + "nouvelle\r\n";
    folder.write(SlotFile, elsewhere);
    run([&] { form.followDisk(); });

    slot(3)->selectAll();
    QTest::keyClicks(slot(3), "Dentiste");
    form.page().save(form.shownDate());
    EXPECT_EQ(folder.read(SlotFile), WrittenLines("Dentiste") + "nouvelle\r\n");
}

// A file whose 26 slots are empty is no empty page when other lines follow:
// a visit that changes nothing leaves it as it was.
TEST_F(ExtraSlotLinesTest, EmptySlotsWithOtherLinesAreKeptByAVisit)
{
    const QByteArray bytes = QByteArray("\r\n").repeated(26) + "ligne 27\r\n";
    folder.write(SlotFile, bytes);
    display(DayAt(2024, 5, 15));
    EXPECT_FALSE(form.slotColumn().anyFilled());
    run([&] { form.nextDay(); });
    EXPECT_EQ(folder.read(SlotFile), bytes);
}

} // namespace
