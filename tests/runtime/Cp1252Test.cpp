// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Cp1252.h"
#include "runtime/Errors.h"

#include <QStringDecoder>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

// Checks the Windows-1252 conversion in both directions, with the 256 possible bytes as shared
// input. Since byte b stands at index b, a decoded text can be looked up by byte value. The
// remaining tests take characters that have no byte and check the refusal, its message and the
// list made of them.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

TEST(Cp1252, EveryByteDecodesToOneCharacterAndEncodesBack)
{
    const QString text = decodeCp1252(allBytes());
    // The lookups below index up to 0xE9, so a wrong length has to stop the test here.
    ASSERT_EQ(text.size(), 256);
    EXPECT_TRUE(isCp1252Encodable(text));
    EXPECT_EQ(encodeCp1252(text), allBytes());

    EXPECT_EQ(text[0x80], QChar(0x20AC)); // €
    EXPECT_EQ(text[0x9C], QChar(0x0153)); // œ
    EXPECT_EQ(text[0x9F], QChar(0x0178)); // Ÿ
    EXPECT_EQ(text[0xE9], QChar(0x00E9)); // é
    // These five bytes decode to the character of the same number, which is what lets the round
    // trip cover all 256.
    for (const int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text[undefined], QChar(undefined));
}

// Where Qt has the code page (through ICU), our table must agree with it.
TEST(Cp1252, AgreesWithTheSystemCodec)
{
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        GTEST_SKIP() << "no windows-1252 codec in this Qt";
    const QString reference = decoder(allBytes());
    EXPECT_EQ(decodeCp1252(allBytes()), reference);
}

TEST(Cp1252, CharactersWithoutAByteAreRefused)
{
    struct Row {
        const char* name;
        QString text;
        // Null where the wording is not compared and only the exception counts.
        const char* message;
    };
    const Row rows[] = {
        {"U+0080 (its byte is the euro sign)", QString(QChar(0x80)),
         "Le caractère « \u0080 » (U+0080) n'existe pas en Windows-1252"},
        {"snowman after text", QStringLiteral("abc\u2603"),
         "Le caractère « \u2603 » (U+2603) n'existe pas en Windows-1252"},
        {"emoji, a surrogate pair", QString::fromUtf8("\xF0\x9F\x98\x80"),
         "Le caractère « \xF0\x9F\x98\x80 » (U+1F600) n'existe pas en Windows-1252"},
        {"lone surrogate", QString(QChar(0xD800)), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(isCp1252Encodable(row.text));
        // For the emoji, back() is the low surrogate alone, which must be refused as well.
        EXPECT_FALSE(isCp1252Encodable(row.text.back()));
        try {
            encodeCp1252(row.text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& error) {
            if (row.message) {
                EXPECT_EQ(error.message(), QString::fromUtf8(row.message));
            }
        }
    }
}

TEST(Cp1252, NamesEachMissingCharacterOnceInOrder)
{
    // ☺ occurs twice but is listed once, and 🎂, two QChars, counts as one character. The quotes
    // and € have bytes, so they are left out.
    EXPECT_EQ(describeUnencodable(QStringLiteral("☺ et 🎂, encore ☺ ; « ok » €")),
              QStringLiteral("« ☺ » (U+263A), « 🎂 » (U+1F382)"));
    EXPECT_EQ(describeUnencodable(QStringLiteral("Tout va bien")), QString());
}

} // namespace
