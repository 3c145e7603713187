// SPDX-License-Identifier: GPL-3.0-or-later
#include "Days.h"
#include "QtPrinters.h"
#include "ScratchFolder.h"
#include "TextLines.h"

#include "runtime/Cp1252.h"
#include "runtime/DateTime.h"
#include "runtime/DiaryFolder.h"
#include "runtime/Errors.h"
#include "storage/DayFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <vector>

namespace
{

// Checks the day files on disk against exact bytes: the names built from a date, the slot file (26
// lines, .tx2), the memo file (.tx1), and the slots read for the reminders. Most tests drive
// tables of rows that pair texts with bytes, writing one side and comparing the other, and then
// write back what was read where the bytes must survive. Files are named without a path, so the
// tests count on the scratch folder being the current directory while the fixture lives.
// GoogleTest builds a new fixture for each test, so a name such as 20241.tx2 can be used again
// without meeting another test's file.
class DayFilesTest : public ::testing::Test
{
protected:
    ScratchFolder folder;
};

// The bytes of that many empty slots: CrLfTimes(26) is a whole empty page, and after five written
// lines CrLfTimes(21) completes one.
QByteArray CrLfTimes(int count)
{
    return QByteArray("\r\n").repeated(count);
}

// Pads a short list to a full page: slots past the given ones stay null strings, which Qt compares
// equal to empty ones. The index is not checked, so the list must hold at most 26 texts.
SlotTexts Slots(const std::vector<QString>& first)
{
    SlotTexts texts;
    for (std::size_t n = 0; n < first.size(); ++n)
        texts[n] = first[n];
    return texts;
}

// The key is the year followed by the day of the year, unpadded: 9 February 2024 is day 31 + 9 =
// 40, hence 202440, and 1 March 1600 is day 31 + 29 + 1 = 61, since 1600 is a leap year. Without a
// separator, two dates can share a key, which the reminders test at the end relies on.
TEST(DayKeyTest, YearThenDayOfYearWithoutSeparatorOrZeros)
{
    struct Row {
        const char* name;
        Day date;
        const char* key;
    };
    const Row rows[] = {
        {"first day of a year", DayAt(2024, 1, 1), "20241"},
        {"two-digit day", DayAt(2024, 2, 9), "202440"},
        {"last day of a leap year", DayAt(2024, 12, 31), "2024366"},
        {"last day of a common year", DayAt(2023, 12, 31), "2023365"},
        {"help page", DayAt(1900, 1, 1), "19001"},
        {"before 1899", DayAt(1600, 3, 1), "160061"},
        {"last supported day", DayAt(9999, 12, 31), "9999365"},
    };
    for (const Row& row : rows) {
        // Adds the row's name to any failure reported in this turn of the loop; without it a
        // failing table does not say which row broke.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DayKey(row.date), QString::fromLatin1(row.key));
        EXPECT_EQ(SlotFileName(row.date), QString::fromLatin1(row.key) + ".tx2");
        EXPECT_EQ(MemoFileName(row.date), QString::fromLatin1(row.key) + ".tx1");
    }
}

TEST_F(DayFilesTest, SlotFileIsTwentySixCrLfLinesInWindows1252)
{
    struct Row {
        const char* name;
        SlotTexts texts;
        QByteArray bytes;
        // False where the text read differs from the text written: a line break saved as a blank
        // does not come back as a line break.
        bool readsBack;
    };
    // Text in the last slot alone shows that the 25 empty slots before it are still written as
    // lines, since a slot's place in the file is its only number.
    SlotTexts slot26Alone;
    slot26Alone[25] = QStringLiteral("dîner");
    SlotTexts spread;
    spread[0] = QStringLiteral("café à 7 h, ça coûte 2 €");
    spread[2] = QStringLiteral("œuvre");
    spread[4] = QStringLiteral("   ");
    // Each row's bytes add up to 26 line ends: the accents row has five lines, then 21 empty ones.
    // Its literal is cut after \xE7 because a hex escape takes every hex digit that follows, and
    // the "a" of "ça" would be swallowed. In the last row CR LF gives one blank, not two.
    const Row rows[] = {
        {"empty page", SlotTexts{}, CrLfTimes(26), true},
        {"text in slot 26 alone", slot26Alone, CrLfTimes(25) + "d\xEEner\r\n", true},
        {"accents, euro and blanks kept byte for byte", spread,
         "caf\xE9 \xE0 7 h, \xE7"
         "a co\xFBte 2 \x80\r\n\r\n\x9Cuvre\r\n\r\n   \r\n" +
             CrLfTimes(21),
         true},
        {"line breaks inside a slot become blanks",
         Slots({QStringLiteral("a\nb"), QStringLiteral("c\r\nd"), QStringLiteral("e\rf")}),
         "a b\r\nc d\r\ne f\r\n" + CrLfTimes(23), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteSlotFile(QStringLiteral("20241.tx2"), row.texts);
        EXPECT_EQ(FileBytes("20241.tx2"), row.bytes);
        if (row.readsBack) {
            EXPECT_EQ(ReadSlotFile(QStringLiteral("20241.tx2")), row.texts);
        }
    }
}

TEST_F(DayFilesTest, SlotFileKeepsEveryHighByte)
{
    // 0x80 to 0x9F hold the euro sign, œ and the five bytes the code page
    // leaves undefined; none of them may change on the way through.
    QByteArray controls;
    for (int byte = 0x80; byte <= 0x9F; ++byte)
        controls.append(char(byte));
    QByteArray latin;
    // The counter is an int because an unsigned 8-bit one would wrap from 0xFF to 0 and the loop
    // would not end.
    for (int byte = 0xA0; byte <= 0xFF; ++byte)
        latin.append(char(byte));
    // Two lines of high bytes and 24 empty ones make exactly 26, so the rewrite below adds no
    // padding and can be compared with the whole input.
    const QByteArray bytes = controls + "\r\n" + latin + "\r\n" + CrLfTimes(24);
    WriteFile("20241.tx2", bytes);

    const SlotTexts texts = ReadSlotFile(QStringLiteral("20241.tx2"));
    // The index in the first text is the byte minus 0x80: 0 is the euro sign, 1 is the undefined
    // byte 0x81 kept as U+0081, and 0x1C is byte 0x9C, œ. From 0xA0 up the code page agrees with
    // Latin-1, so the second line can be checked with fromLatin1.
    EXPECT_EQ(texts[0][0], QChar(0x20AC));
    EXPECT_EQ(texts[0][1], QChar(0x0081));
    EXPECT_EQ(texts[0][0x1C], QChar(0x0153));
    EXPECT_EQ(texts[1], QString::fromLatin1(latin));

    // Written under another name, so that the comparison cannot pass on the bytes of the input
    // file.
    WriteSlotFile(QStringLiteral("20242.tx2"), texts);
    EXPECT_EQ(FileBytes("20242.tx2"), bytes);
}

TEST_F(DayFilesTest, SlotFileLinesGoToSlotsWhateverTheLineEnds)
{
    QByteArray thirtyLines;
    std::vector<QString> first26;
    for (int n = 1; n <= 30; ++n) {
        thirtyLines += "ligne " + QByteArray::number(n) + "\r\n";
        if (n <= 26)
            first26.push_back(QStringLiteral("ligne %1").arg(n));
    }
    QByteArray manyLines;
    std::vector<QString> manyFirst26;
    for (int n = 1; n <= 100000; ++n) {
        manyLines += QByteArray::number(n) + "\n";
        if (n <= 26)
            manyFirst26.push_back(QString::number(n));
    }
    const QByteArray longLine(100000, 'y');
    const QByteArray acrossBuffers = LinesBreakingAt({4096, 8192, 16384, 32768, 65536}, 21);
    std::vector<QString> acrossLines;
    // Splitting at LF leaves the CR at the end of each piece, which is cut off here; the piece
    // after the final LF is empty and has nothing to cut.
    for (const QByteArray& line : acrossBuffers.split('\n'))
        acrossLines.push_back(QString::fromLatin1(line.chopped(line.isEmpty() ? 0 : 1)));
    // Slots does not check its index, so the list must be brought down to the 26 texts a page
    // holds.
    acrossLines.resize(26);

    struct Row {
        const char* name;
        QByteArray bytes;
        std::vector<QString> first;
    };
    // An empty line still takes a slot: in "a\nb\n\nd\n" the d lands in slot 4. CR LF must count
    // as one end, or the c after two empty lines would land in slot 5 instead of slot 3.
    const Row rows[] = {
        {"three lines, the other texts empty", "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
        {"thirty lines, the first 26 taken", thirtyLines, first26},
        {"100 000 lines, the first 26 taken", manyLines, manyFirst26},
        {"lone LF", "a\nb\n\nd\n", {"a", "b", "", "d"}},
        {"lone CR", "a\rb\r\rd\r", {"a", "b", "", "d"}},
        {"mixed line ends", "a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
        {"empty lines between CR LF", "\r\n\r\nc\r\n", {"", "", "c"}},
        {"last line without a line end", "a\r\nb", {"a", "b"}},
        {"empty file", "", {}},
        {"a line of 100 000 characters",
         "a\r\n" + longLine + "\r\nc\r\n",
         {"a", QString::fromLatin1(longLine), "c"}},
        {"CR LF split across read buffers", acrossBuffers, acrossLines},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("20241.tx2", row.bytes);
        // Compares all 26 slots, so a text that spilled into a later slot fails too.
        EXPECT_EQ(ReadSlotFile(QStringLiteral("20241.tx2")), Slots(row.first));
    }
}

// The lines after the 26th are no slot, but a rewrite puts them back
// exactly as they were, whatever their line ends.
TEST_F(DayFilesTest, SlotFileLinesAfterTheTwentySixthComeBackByteForByte)
{
    QByteArray first26;
    std::vector<QString> texts26;
    for (int n = 1; n <= 26; ++n) {
        first26 += "ligne " + QByteArray::number(n) + "\r\n";
        texts26.push_back(QStringLiteral("ligne %1").arg(n));
    }
    // The 26th line's CR LF across the reader's first buffer.
    const QByteArray across = LinesBreakingAt({64 * 1024}, 26);
    // The first text has 65535 characters, so its CR is the last byte of the first 64 KiB and its
    // LF the first byte of the next. Taken as two line ends, they would shift every later text by
    // one slot and put "after 25" among the extra lines.
    std::vector<QString> acrossTexts{QString(64 * 1024 - 1, u'x')};
    for (int n = 1; n <= 25; ++n)
        acrossTexts.push_back(QStringLiteral("after %1").arg(n));

    struct Row {
        const char* name;
        QByteArray bytes;
        std::vector<QString> first;
        QByteArray extra;
    };
    // The line end of the 26th line belongs to that line: exactly 26 lines leave nothing extra,
    // while one more CR LF is an extra line of its own. In the lone CR row the extra bytes start
    // right after the 26th CR, and "\n\r" inside them must not be tidied.
    const Row rows[] = {
        {"thirty CR LF lines", first26 + "l27\r\nl28\r\nl29\r\nl30\r\n", texts26,
         "l27\r\nl28\r\nl29\r\nl30\r\n"},
        {"extra lines without a final line end", first26 + "l27\r\nl28", texts26, "l27\r\nl28"},
        {"LF lines throughout", QByteArray("a\n").repeated(26) + "b\n\nc\n",
         std::vector<QString>(26, QStringLiteral("a")), "b\n\nc\n"},
        {"lone CR, then mixed line ends", QByteArray("a\r").repeated(26) + "b\rc\n\rd\r\n",
         std::vector<QString>(26, QStringLiteral("a")), "b\rc\n\rd\r\n"},
        {"high bytes kept as they are", first26 + "\x81\x8D\x8F\x90\x9D \x80\xFF\r\n", texts26,
         "\x81\x8D\x8F\x90\x9D \x80\xFF\r\n"},
        {"one empty line after the 26th", first26 + "\r\n", texts26, "\r\n"},
        {"26th line end across a read buffer", across, acrossTexts, "after 26\r\n"},
        {"exactly 26 lines", first26, texts26, ""},
        {"26th line without a line end", first26.chopped(2), texts26, ""},
        {"fewer lines", "a\r\nb\r\n", {"a", "b"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("20241.tx2", row.bytes);
        FileStamp stamp;
        const SlotFileContents contents = ReadSlotFileContents(QStringLiteral("20241.tx2"), &stamp);
        EXPECT_EQ(contents.texts, Slots(row.first));
        EXPECT_EQ(contents.extraLines, row.extra);
        EXPECT_EQ(stamp.size, row.bytes.size());
        EXPECT_EQ(ReadSlotFile(QStringLiteral("20241.tx2")), Slots(row.first));

        SlotTexts edited = contents.texts;
        // A change in slot 3 makes this a real edit rather than a plain copy. The 26 slots are
        // written with CR LF whatever ended them before, and only the extra bytes keep their own
        // line ends; a file of two lines grows to 26.
        edited[2] = QStringLiteral("modifié");
        WriteSlotFile(QStringLiteral("20241.tx2"), edited, contents.extraLines);
        QByteArray lines;
        for (const QString& text : edited)
            lines += encodeCp1252(text) + "\r\n";
        EXPECT_EQ(FileBytes("20241.tx2"), lines + row.extra);
    }

    // The extra lines count towards the bound of what is written.
    SlotTexts empty;
    // 26 empty slots take 52 bytes of line ends, so this fills the file to the bound exactly, and
    // one more "z" must throw. The size checked after the throw shows that the refused write left
    // the file alone.
    const QByteArray largest(SlotFileMaxBytes - 2 * kSlotCount, 'z');
    WriteSlotFile(QStringLiteral("20242.tx2"), empty, largest);
    EXPECT_EQ(QFile("20242.tx2").size(), SlotFileMaxBytes);
    EXPECT_EQ(ReadSlotFileContents(QStringLiteral("20242.tx2")).extraLines, largest);
    EXPECT_THROW(WriteSlotFile(QStringLiteral("20242.tx2"), empty, largest + "z"), EInOutError);
    EXPECT_EQ(QFile("20242.tx2").size(), SlotFileMaxBytes);
}

TEST_F(DayFilesTest, SlotFileSizeIsBoundedBothWays)
{
    // The largest page that may be written loads again: 26 line ends and
    // one long slot.
    SlotTexts largest;
    // Each "s" is one byte in the code page, so characters can be counted as bytes: the bound less
    // 52 for the line ends.
    largest[12] = QString(SlotFileMaxBytes - 2 * kSlotCount, u's');
    WriteSlotFile(QStringLiteral("20241.tx2"), largest);
    EXPECT_EQ(QFile("20241.tx2").size(), SlotFileMaxBytes);
    EXPECT_EQ(ReadSlotFile(QStringLiteral("20241.tx2")), largest);

    // The bound is on the file as written: a CR LF in a slot is one blank.
    SlotTexts withLineBreak = largest;
    // The text is now one character longer than the largest allowed, yet the file is not, so a
    // bound checked on the text before line breaks become blanks would refuse it wrongly.
    withLineBreak[12].replace(100, 1, QStringLiteral("\r\n"));
    EXPECT_NO_THROW(WriteSlotFile(QStringLiteral("20241.tx2"), withLineBreak));
    EXPECT_EQ(QFile("20241.tx2").size(), SlotFileMaxBytes);

    // One more byte is refused in both directions, naming the file; a
    // refused write leaves the old file as it was.
    WriteFile("20242.tx2", "ancien\r\n");
    SlotTexts tooLarge = largest;
    tooLarge[25] = QStringLiteral("s");
    try {
        WriteSlotFile(QStringLiteral("20242.tx2"), tooLarge);
        ADD_FAILURE() << "an oversized slot file was written";
    } catch (const EInOutError& error) {
        EXPECT_TRUE(error.message().contains("20242.tx2")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("trop grand")) << error.message().toStdString();
    }
    EXPECT_EQ(FileBytes("20242.tx2"), "ancien\r\n");

    QFile huge("20243.tx2");
    // Growing the file with resize gives it the size without building its content in memory; it is
    // closed before the read opens it by name.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(SlotFileMaxBytes + 1));
    huge.close();
    try {
        ReadSlotFile(QStringLiteral("20243.tx2"));
        ADD_FAILURE() << "an oversized slot file was read";
    } catch (const EInOutError& error) {
        EXPECT_TRUE(error.message().contains("20243.tx2")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("trop grand")) << error.message().toStdString();
    }
}

// Used in both directions: one test writes the memo and expects the bytes, the other writes the
// bytes and expects the memo.
struct MemoRow {
    const char* name;
    QString memo;
    QByteArray bytes;
};

// Saving adds one CR LF after the memo and reading drops one, so a memo's own final line break
// survives: "a\n" is saved as "a\r\n\r\n" and loses only the added end.
TEST_F(DayFilesTest, MemoComesBackExactlyAsSaved)
{
    const MemoRow rows[] = {
        {"one line", QStringLiteral("réunion"), "r\xE9union\r\n"},
        {"one line break alone", QStringLiteral("\n"), "\r\n\r\n"},
        {"two line breaks alone", QStringLiteral("\n\n"), "\r\n\r\n\r\n"},
        {"trailing blanks", QStringLiteral("fin   "), "fin   \r\n"},
        {"blank lines only", QStringLiteral("  \n "), "  \r\n \r\n"},
        {"ends with a line break", QStringLiteral("a\n"), "a\r\n\r\n"},
        {"starts with a line break", QStringLiteral("\na"), "\r\na\r\n"},
        {"several lines", QStringLiteral("lundi\nmardi\nmercredi"),
         "lundi\r\nmardi\r\nmercredi\r\n"},
        {"empty lines in the middle", QStringLiteral("a\n\n\nb"), "a\r\n\r\n\r\nb\r\n"},
        {"accents and euro", QStringLiteral("été à l'œuvre\nça fait 5 €"),
         "\xE9t\xE9 \xE0 l'\x9Cuvre\r\n\xE7"
         "a fait 5 \x80\r\n"},
    };
    for (const MemoRow& row : rows) {
        SCOPED_TRACE(row.name);
        WriteMemoFile(QStringLiteral("20241.tx1"), row.memo);
        EXPECT_EQ(FileBytes("20241.tx1"), row.bytes);
        EXPECT_EQ(ReadMemoFile(QStringLiteral("20241.tx1")), row.memo);
    }
}

TEST_F(DayFilesTest, MemoFileWithOtherLineEndsReadsAsNewlines)
{
    QByteArray highBytes;
    QString highChars;
    for (int byte = 0x80; byte <= 0x9F; ++byte)
        highBytes.append(char(byte));
    // Character n stands for byte 0x80 + n, in the order of the loop above. The five bytes the
    // code page leaves undefined are spelled as escapes, being invisible control characters.
    highChars = QStringLiteral("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");
    // These rows are only read: a save writes CR LF and adds a final one, so most of them would
    // not come back as the same bytes. Just one end is dropped, whichever kind it is: "a\r\r"
    // reads as "a\n".
    const MemoRow rows[] = {
        {"lone LF", QStringLiteral("a\nb"), "a\nb\n"},
        {"lone CR", QStringLiteral("a\nb"), "a\rb\r"},
        {"mixed line ends", QStringLiteral("a\nb\nc\nd"), "a\r\nb\nc\rd\r\n"},
        {"no final line break", QStringLiteral("a\nb"), "a\r\nb"},
        {"no line break at all", QStringLiteral("abc"), "abc"},
        {"only one final CR LF dropped", QStringLiteral("a\n"), "a\r\n\r\n"},
        {"only one final LF dropped", QStringLiteral("a\n"), "a\n\n"},
        {"only one final CR dropped", QStringLiteral("a\n"), "a\r\r"},
        {"empty file", QString(), ""},
        {"bytes 0x80 to 0x9F", highChars, highBytes + "\r\n"},
    };
    for (const MemoRow& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("20241.tx1", row.bytes);
        EXPECT_EQ(ReadMemoFile(QStringLiteral("20241.tx1")), row.memo);
    }

    // Read, then saved again, the bytes come back unchanged.
    WriteFile("20241.tx1", highBytes + "\r\n");
    WriteMemoFile(QStringLiteral("20242.tx1"), ReadMemoFile(QStringLiteral("20241.tx1")));
    EXPECT_EQ(FileBytes("20242.tx1"), highBytes + "\r\n");
}

TEST_F(DayFilesTest, CarriageReturnsInAMemoAreWrittenAsLineBreaks)
{
    // CR LF counts as one break and a lone CR as another, so no empty line appears between a and
    // b. A memo keeps its breaks, where a slot turns them into blanks.
    WriteMemoFile(QStringLiteral("20241.tx1"), QStringLiteral("a\r\nb\rc"));
    EXPECT_EQ(FileBytes("20241.tx1"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(ReadMemoFile(QStringLiteral("20241.tx1")), QStringLiteral("a\nb\nc"));
}

TEST_F(DayFilesTest, MemoFileSizeIsBoundedBothWays)
{
    // The largest memo that may be written loads again.
    const QString largest(MemoFileMaxBytes - 2, u'n');
    WriteMemoFile(QStringLiteral("20241.tx1"), largest);
    EXPECT_EQ(QFile("20241.tx1").size(), MemoFileMaxBytes);
    EXPECT_EQ(ReadMemoFile(QStringLiteral("20241.tx1")), largest);

    // One more byte is refused in both directions, naming the file; a
    // refused write leaves the old file as it was.
    WriteFile("20242.tx1", "ancien\r\n");
    try {
        WriteMemoFile(QStringLiteral("20242.tx1"), largest + u'n');
        ADD_FAILURE() << "an oversized memo was written";
    } catch (const EInOutError& error) {
        EXPECT_TRUE(error.message().contains("20242.tx1")) << error.message().toStdString();
    }
    EXPECT_EQ(FileBytes("20242.tx1"), "ancien\r\n");

    QFile huge("20243.tx1");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(MemoFileMaxBytes + 1));
    huge.close();
    try {
        ReadMemoFile(QStringLiteral("20243.tx1"));
        ADD_FAILURE() << "an oversized memo file was read";
    } catch (const EInOutError& error) {
        EXPECT_TRUE(error.message().contains("20243.tx1")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("trop grand")) << error.message().toStdString();
    }
}

// The reminders read today's slots: the texts when there is a file to read,
// none for a day without a readable slot file, and none for a day whose key
// is another day's, whose file belongs to that other day.
TEST_F(DayFilesTest, SlotsForRemindersComeOnlyFromTheDaysOwnReadableFile)
{
    folder.write("2024136.tx2", "\r\n\r\nDentiste\r\n");
    // A folder holds the name of day 138, so finding the name is not enough: it must lead to a
    // file that can be read.
    ASSERT_TRUE(QDir(folder.path()).mkdir("2024138.tx2"));
    folder.write("2024139.tx2", QByteArray(SlotFileMaxBytes + 1, 's'));
    // A readable file that the last row must not receive: year 202 with day 41 and year 2024 with
    // day 1 both give the key 20241.
    folder.write("20241.tx2", "Nouvel an\r\n");
    const DiaryFolder diary = DiaryFolder::open(folder.path());
    const struct {
        const char* name;
        std::uint16_t year, dayOfYear;
        bool read;
    } rows[] = {
        {"its own file", 2024, 136, true},
        {"no file", 2024, 137, false},
        {"a folder by the file's name", 2024, 138, false},
        {"a file too large to read", 2024, 139, false},
        {"year 202, day 41: the key of 1 January 2024", 202, 41, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<SlotTexts> texts =
            ReadSlotsForReminders(diary, row.year, row.dayOfYear);
        // Stops the test on a mismatch. The rows without a readable file expect an empty optional,
        // not an exception, which would fail the test here.
        ASSERT_EQ(texts.has_value(), row.read);
        if (texts) {
            EXPECT_EQ(*texts, Slots({"", "", "Dentiste"}));
        }
    }
}

} // namespace
