// SPDX-License-Identifier: GPL-3.0-or-later
// StrToDate on any text, in the French formats at a fixed moment: a text
// that is no date is a conversion error and nothing else; a date is a whole
// day between the years 1 and 9999 that its own short form gives back.
#include "Days.h"
#include "FuzzSupport.h"
#include "runtime/Clock.h"
#include "runtime/Errors.h"
#include "runtime/LocaleFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScopedClock clock(MomentAt(2024, 5, 15, 7, 50, 0));
    static const ScopedLocaleFormats formats(LocaleFormats::french());
    static const Day first = DayAt(1, 1, 1);
    static const Day last = DayAt(9999, 12, 31);

    Day date;
    try {
        date = StrToDate(QString::fromUtf8(InputBytes(data, size)));
    } catch (const EConvertError&) {
        return 0;
    }
    FuzzCheck(date >= first && date <= last, "a day of the years 1 to 9999");
    FuzzCheck(StrToDate(DateToStr(date)) == date, "its short form gives it back");
    return 0;
}
