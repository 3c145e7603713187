// SPDX-License-Identifier: GPL-3.0-or-later
// StrToDate on any text, in the French formats at a fixed moment: a text
// that is no date is a conversion error and nothing else; a date is a whole
// day between the years 1 and 9999 that its own short form gives back.
#include "FuzzSupport.h"
#include "runtime/Clock.h"
#include "runtime/Errors.h"
#include "runtime/LocaleFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScopedClock clock(EncodeDate(2024, 5, 15) + EncodeTime(7, 50, 0, 0));
    static const ScopedLocaleFormats formats(LocaleFormats::french());
    static const TDateTime first = EncodeDate(1, 1, 1);
    static const TDateTime last = EncodeDate(9999, 12, 31);

    TDateTime date = 0;
    try {
        date = StrToDate(QString::fromUtf8(InputBytes(data, size)));
    } catch (const EConvertError&) {
        return 0;
    }
    FuzzCheck(date == DateOf(date), "a whole day");
    FuzzCheck(date >= first && date <= last, "a day of the years 1 to 9999");
    FuzzCheck(StrToDate(DateToStr(date)) == date, "its short form gives it back");
    return 0;
}
