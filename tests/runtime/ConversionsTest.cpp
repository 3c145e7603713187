// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Conversions.h"
#include "runtime/Errors.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

TEST(Conversions, StrToIntAcceptsASignAndDecimalDigits)
{
    struct Row {
        const char* text;
        std::int32_t value;
    };
    // The rows include both ends of the 32-bit range. The lowest is written as a subtraction
    // because 2147483648 does not fit an int before it is negated. The long run of zeros shows
    // that the value counts, not the number of digits.
    const Row rows[] = {
        {"0", 0},
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"00000000000000000000001", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(StrToInt(QString::fromUtf8(row.text)), row.value);
    }
}

TEST(Conversions, StrToIntRejectsEverythingElseNamingTheText)
{
    // 2147483648 and -2147483649 are each one step out of range, and the row of nines would
    // overflow even 64 bits.
    const char* rows[] = {
        "",
        " ",
        " 1",
        "1 ",
        "S",
        "+",
        "-",
        "+-1",
        "--1",
        "1e3",
        "0x10",
        "$10",
        "1.5",
        "1,5",
        "2147483648",
        "-2147483649",
        "99999999999999999999",
        "١٢", // Arabic-Indic digits
    };
    for (const char* text : rows) {
        SCOPED_TRACE(text);
        try {
            StrToInt(QString::fromUtf8(text));
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& error) {
            // The text is quoted untrimmed, so " 1" is reported as ' 1' with its space.
            EXPECT_EQ(error.message(),
                      QStringLiteral("'%1' n'est pas un nombre entier valide").arg(text));
        }
    }
}

TEST(Conversions, IntToStrIsAPlainDecimal)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-15), "-15");
    EXPECT_EQ(IntToStr(16777215), "16777215");
}

} // namespace
