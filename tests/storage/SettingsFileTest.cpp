// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtPrinters.h"
#include "ScratchFolder.h"
#include "TextLines.h"

#include "storage/SettingsFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{

// Checks the settings file by comparing exact bytes on disk with the Settings value they stand
// for. The reading and writing tests send tables of rows through the same few calls, and the
// reading test also writes what it read and reads it again. Expected values come from Lines, so a
// row names just its leading values. The test of typed readings builds its values in memory and
// calls no file function.
class SettingsFileTest : public ::testing::Test
{
protected:
    ScratchFolder folder;
};

// Pads the list with empty texts up to SettingLineCount, so {"Titre", "255"} stands for those two
// values and four empty ones. The list is taken by value because resize changes it, and the
// indexes below need SettingLineCount to be at least 6.
Settings Lines(std::vector<QString> first)
{
    first.resize(SettingLineCount);
    return {first[0], first[1], first[2], first[3], first[4], first[5]};
}

// Five lines closed by CR LF, with no sixth. The writing test adds one more CR LF for the empty
// sixth line that a rewrite brings.
const QByteArray DefaultBytes = "Quotidedor\r\n7112127\r\n0\r\n150\r\n150\r\n";

TEST_F(SettingsFileTest, DefaultFileHasFiveLinesAndReplacesAnyOldOne)
{
    // The old content is longer than the default bytes, so a write that did not cut the file first
    // would leave a tail for the byte comparison to catch.
    WriteFile(SettingsFileName, "un ancien fichier bien plus long que le nouveau\r\n"
                                "2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
    WriteDefaultSettingsFile(SettingsFileName);
    EXPECT_EQ(FileBytes(SettingsFileName), DefaultBytes);
    EXPECT_EQ(ReadSettingsFile(SettingsFileName),
              Lines({"Quotidedor", "7112127", "0", "150", "150", ""}));
}

TEST_F(SettingsFileTest, ReadsTheFirstThirtyCharactersOfSixLines)
{
    // With 35 characters it passes the limit by 5, so the reader has to skip "rand!" and still
    // notice the lone CR behind it.
    const QString longTitle = QStringLiteral("Agenda de la famille Dupont-Durand!");
    // The three x lines are 4095, 12286 and 49150 bytes long, which puts each LF at offset 4096,
    // 16384 or 65536 and its CR one byte before. A reader that forgot the CR at a buffer's end
    // would take the LF for an extra empty line and shift the "after" lines.
    const QByteArray acrossBuffers = LinesBreakingAt({4096, 16384, 65536}, 3);
    struct Row {
        const char* name;
        QByteArray bytes;
        std::vector<QString> lines;
    };
    const Row rows[] = {
        {"six CR LF lines",
         "t\r\n255\r\n10\r\n-8\r\n40\r\nsix\r\n",
         {"t", "255", "10", "-8", "40", "six"}},
        {"eight lines, the last two skipped",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n",
         {"1", "2", "3", "4", "5", "6"}},
        {"lines over 30 characters cut, the next line intact",
         "123456789012345678901234567890abcdefghij\r\n"
         "1234567890123456789012345678901\r\n"
         "123456789012345678901234567890\r\n"
         "4\r\n",
         {"123456789012345678901234567890", "123456789012345678901234567890",
          "123456789012345678901234567890", "4"}},
        {"missing lines read empty", "Titre\r\n255\r\n", {"Titre", "255"}},
        {"empty file", "", {}},
        {"lone CR", "a\rb\r\rd\re\rf\rg\r", {"a", "b", "", "d", "e", "f"}},
        {"lone LF", "a\nb\n\nd\ne\nf\ng\n", {"a", "b", "", "d", "e", "f"}},
        {"lone CR after a long line",
         (longTitle.toLatin1() + "\rb\rc\r"),
         {longTitle.left(30), "b", "c"}},
        {"last line without a line end", "a\r\nb", {"a", "b"}},
        {"accents and euro", "Agenda d'\xE9t\xE9 \x80 \x9C\r\n", {"Agenda d'été € œ"}},
        {"long lines skipped across read buffers",
         acrossBuffers,
         {QString(30, u'x'), QString(30, u'x'), QString(30, u'x'), "after 1", "after 2",
          "after 3"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(SettingsFileName, row.bytes);
        const Settings lines = ReadSettingsFile(SettingsFileName);
        EXPECT_EQ(lines, Lines(row.lines));

        // Rewritten, any file comes back as six lines of at most 30 characters.
        WriteSettingsFile(SettingsFileName, lines);
        // Counting line ends shows that short files are filled up: the empty file comes back as
        // six bare CR LF pairs.
        const QByteArray rewritten = FileBytes(SettingsFileName);
        EXPECT_EQ(rewritten.count("\r\n"), SettingLineCount) << ::testing::PrintToString(rewritten);
        EXPECT_TRUE(rewritten.endsWith("\r\n"));
        EXPECT_EQ(ReadSettingsFile(SettingsFileName), lines);
    }
}

TEST_F(SettingsFileTest, WritesSixLinesCutToThirtyCharacters)
{
    struct Row {
        const char* name;
        Settings lines;
        QByteArray bytes;
    };
    // A CR LF inside a value turns into one blank, not two. The last row has 31 characters: the x
    // is cut and 30 bytes remain, where UTF-8 would need 60.
    const Row rows[] = {
        {"first rewrite of the default file adds an empty sixth line",
         Lines({"Quotidedor", "7112127", "0", "150", "150", ""}), DefaultBytes + "\r\n"},
        {"values over 30 characters cut",
         Lines({QString(40, u't'), "hasard", "-1", "-8", "0", QString(31, u's')}),
         QByteArray(30, 't') + "\r\nhasard\r\n-1\r\n-8\r\n0\r\n" + QByteArray(30, 's') + "\r\n"},
        {"line breaks inside a value become blanks", Lines({"a\nb", "c\r\nd", "e\rf"}),
         "a b\r\nc d\r\ne f\r\n\r\n\r\n\r\n"},
        {"accents are one byte each", Lines({QString(30, u'é') + "x"}),
         QByteArray(30, '\xE9') + "\r\n\r\n\r\n\r\n\r\n\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteSettingsFile(SettingsFileName, row.lines);
        EXPECT_EQ(FileBytes(SettingsFileName), row.bytes);
    }
}

// A line that is no number reads as nothing, and is still carried as it is.
TEST_F(SettingsFileTest, TypedReadingsTakeOnlyWholeNumbers)
{
    // The accepted range is that of int: -2147483648 is read, 2147483648 is one too many and gives
    // nullopt. The LL suffix is there because 2147483648 without its sign does not fit an int.
    const struct {
        const char* line;
        std::optional<int> number;
    } rows[] = {
        {"150", 150},
        {"-8", -8},
        {"+12", 12},
        {"007", 7},
        {"-2147483648", -2147483648LL},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 5", std::nullopt},
        {"12a", std::nullopt},
        {"hasard", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const Settings settings = Lines({"t", row.line, row.line, row.line, row.line});
        EXPECT_EQ(settings.fixedColour(), row.number);
        EXPECT_EQ(settings.leadMinutes(), row.number);
        EXPECT_EQ(settings.leftPixels(), row.number);
        EXPECT_EQ(settings.topPixels(), row.number);
    }
    // The second line holds either a number or this word: "hasard" gives no fixedColour in the
    // rows above, but turns randomColours on here.
    EXPECT_TRUE(Lines({"t", "hasard"}).randomColours());
    EXPECT_FALSE(Lines({"t", "Hasard"}).randomColours()) << "the word is matched as written";
    EXPECT_FALSE(Lines({"t", "hasard "}).randomColours());
    EXPECT_FALSE(Lines({"t", "7112127"}).randomColours());
}

} // namespace
