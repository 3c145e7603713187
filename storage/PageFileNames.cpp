// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/PageFileNames.h"

#include "calendar/Calendar.h"
#include "storage/DayFiles.h"

namespace
{

// Reads page file names back into days and tells whether a day's name is its own. ParsePageFile()
// takes only a four-digit year followed by an unpadded day, so a name has one reading at most.
// HasPageFiles() builds the name with SlotFileName(), parses it back, and tries the other splits
// of the key when that gives no page.
constexpr qsizetype KeyMinLength = 5; // four digits of the year, one of the day
constexpr qsizetype KeyMaxLength = 7;

bool AllDigits(QStringView text)
{
    for (QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return false;
    }
    return !text.isEmpty();
}

Day FirstOfJanuary(int year)
{
    return Day{std::chrono::year{year} / std::chrono::January / 1};
}

} // namespace

std::optional<PageFile> ParsePageFile(QStringView fileName)
{
    PageFile page;
    if (fileName.endsWith(u".tx1"))
        page.isMemo = true;
    else if (!fileName.endsWith(u".tx2"))
        return std::nullopt;

    const QStringView key = fileName.chopped(4);
    // The length is checked before at(4) is read. A zero there would be day 0 or a padded day,
    // which DayKey() does not write for a four-digit year.
    if (key.size() < KeyMinLength || key.size() > KeyMaxLength || !AllDigits(key) ||
        key.front() == u'0' || key.at(4) == u'0')
        return std::nullopt;
    const int year = key.left(4).toInt();
    const int dayOfYear = key.mid(4).toInt();
    // A leap year adds one: "2024366" is a page, "2023366" is not.
    if (dayOfYear > 365 + IsLeapYear(static_cast<std::uint16_t>(year)))
        return std::nullopt;
    page.day = FirstOfJanuary(year) + std::chrono::days{dayOfYear - 1};
    return page;
}

bool HasPageFiles(Day day)
{
    return HasPageFiles(YearOf(day), DayOfYear(day));
}

bool HasPageFiles(std::uint16_t year, std::uint16_t dayOfYear)
{
    const QString name = SlotFileName(year, dayOfYear);
    const std::optional<PageFile> page = ParsePageFile(name);
    // The key may read as a later year's page: year 202, day 41 gives "20241", which is 1 January
    // 2024, so the answer is false.
    if (page)
        return page->day == FirstOfJanuary(year) + std::chrono::days{dayOfYear - 1};
    // A key that reads back as no page is still shared when another year and
    // day give it too: year 1, day 11 and year 11, day 1 are both "111".
    const QStringView key = QStringView(name).chopped(4);
    for (qsizetype yearDigits = 1; yearDigits < key.size(); ++yearDigits) {
        const QStringView otherYear = key.left(yearDigits);
        const QStringView otherDay = key.mid(yearDigits);
        // Days are written without a leading zero, so such a split comes from no day: "110" is not
        // year 11, day 0.
        if (otherDay.front() == u'0')
            continue;
        const int y = otherYear.toInt();
        const int d = otherDay.toInt();
        if (y == year || y < 1 || y > 9999 || d < 1)
            continue;
        if (d <= 365 + IsLeapYear(static_cast<std::uint16_t>(y)))
            return false;
    }
    return true;
}
