// SPDX-License-Identifier: GPL-3.0-or-later
// The sheets on paper: fixture pages drawn to PDF and read back with
// pdftotext, as a reader of the PDF would find them: every text in the order
// of the days, a long one cut with its start kept, and no word outside its
// day's box.
#include "calendar/Calendar.h"
#include "calendar/DateNames.h"
#include "calendar/Holidays.h"
#include "print/DiaryPrint.h"
#include "storage/PageTexts.h"

#include "Days.h"
#include "PdfText.h"
#include "QtPrinters.h"

#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

using std::chrono::days;

// A word that names its day: day index (in the sheet's days), then number.
// The accents are there so that the fonts' embedding is read back too.
QString Word(int day, int number)
{
    return QStringLiteral("é%1ç%2").arg(day).arg(number);
}

QString Words(int day, int first, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << Word(day, first + i);
    return words.join(u' ');
}

struct Fixture {
    PrintSpan span;
    Day shown;
    std::vector<PrintedPage> pages;
    // Texts drawn whole, in the order of the days.
    QStringList whole;
    // A text too long for its box: its first word is printed, its last is not.
    QString longFirst, longLast;
    // The last word of notes too long for their box.
    QString notesLast;
};

// Some slots and two lines of notes on each day; day `longSlot` has a slot
// text far too long for it, day `longNotes` notes far too long for them.
Fixture MakeFixture(PrintSpan span, Day shown, int longSlot, int longNotes, int slotsEvery)
{
    Fixture fixture{span, shown, {}, {}, {}, {}, {}};
    const std::vector<Day> sheetDays = PrintedDays(span, shown);
    for (int index = 0; index < int(sheetDays.size()); ++index) {
        PrintedPage page{sheetDays[std::size_t(index)], {}, {}};
        bool longPlaced = false;
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            if ((slot + index) % slotsEvery != 0)
                continue;
            QString text = Words(index, slot * 2, 2);
            if (fixture.whole.isEmpty())
                text = Word(index, slot) + " Élève cœur « Noël »";
            if (index == longSlot && slot >= 7 && !longPlaced) {
                longPlaced = true;
                text = Words(index, 200, 60);
                fixture.longFirst = Word(index, 200);
                fixture.longLast = Word(index, 259);
            } else if (span == PrintSpan::Month && longPlaced) {
                // Wrapped in the day's box, the long text leaves no room for
                // what comes after it there.
            } else if (span == PrintSpan::Month) {
                fixture.whole << SlotTimeText(slot) + u' ' + text;
            } else {
                fixture.whole << text;
            }
            page.slotTexts[std::size_t(slot - 1)] = text;
        }
        if (index == longNotes) {
            page.memo = Words(index, 500, 400) + "\n";
            fixture.notesLast = Word(index, 899);
        } else {
            page.memo = Words(index, 100, 2) + "\n" + Word(index, 102) + "\r\n\n";
            // Blank lines at the end are no text of the notes.
            if (!(span == PrintSpan::Month && longPlaced))
                fixture.whole << Words(index, 100, 2) << Word(index, 102);
        }
        fixture.pages.push_back(std::move(page));
    }
    return fixture;
}

std::vector<Fixture> Fixtures()
{
    return {
        // Monday 6 to Sunday 12 May 2024, with two holidays in it.
        MakeFixture(PrintSpan::Week, DayAt(2024, 5, 9), 2, 3, 4),
        // May 2024: a Wednesday first, five rows.
        MakeFixture(PrintSpan::Month, DayAt(2024, 5, 20), 14, 19, 9),
        // A month of six rows, its first day a Sunday.
        MakeFixture(PrintSpan::Month, DayAt(2024, 9, 2), 29, 0, 11),
        // Every slot of the day.
        MakeFixture(PrintSpan::Day, DayAt(2024, 5, 9), -1, -1, 1),
    };
}

QString SpanName(PrintSpan span)
{
    switch (span) {
    case PrintSpan::Day:
        return "jour";
    case PrintSpan::Week:
        return "semaine";
    case PrintSpan::Month:
        break;
    }
    return "mois";
}

// The text as one line, with a blank at each end: a whole text is found by
// its blanks, so that "é1ç2" does not count as found in "é1ç20".
QString Flat(const QString& text)
{
    return u' ' + text.simplified() + u' ';
}

TEST(DiaryPrintTest, EveryTextIsReadBackInTheOrderOfTheDaysAndInsideItsDay)
{
    const QLocale french(QLocale::French, QLocale::France);
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(SpanName(fixture.span).toStdString());
        const QByteArray pdf = DiaryPdf(fixture.span, fixture.shown, fixture.pages, french);
        const QString raw = Flat(PdfRawText(pdf));

        qsizetype from = 0;
        for (const QString& text : fixture.whole) {
            const qsizetype at = raw.indexOf(Flat(text), from);
            ASSERT_GE(at, 0) << "not found after the texts before it: " << text.toStdString();
            from = at + 1;
        }
        for (const Day day : PrintedDays(fixture.span, fixture.shown)) {
            if (!HolidayName(day).isEmpty()) {
                EXPECT_TRUE(raw.contains(HolidayName(day))) << HolidayName(day).toStdString();
            }
        }
        if (!fixture.longFirst.isEmpty()) {
            EXPECT_TRUE(raw.contains(Flat(fixture.longFirst)));
            EXPECT_FALSE(raw.contains(fixture.longLast));
            EXPECT_TRUE(raw.contains(QChar(0x2026)));
        }
        // The notes too long for their box are cut.
        if (!fixture.notesLast.isEmpty()) {
            EXPECT_FALSE(raw.contains(fixture.notesLast));
        }

        const QPageLayout layout = PrintPageLayout(fixture.span, french);
        const QRectF paint = layout.paintRect(QPageLayout::Point);
        std::vector<QRectF> boxes = PrintedDayBoxes(fixture.span, fixture.shown, paint.size());
        ASSERT_EQ(boxes.size(), fixture.pages.size());
        // No two days' boxes overlap: a word inside its own lies in no other.
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                const QRectF both = boxes[a].intersected(boxes[b]);
                EXPECT_LE(both.width() * both.height(), 0.01);
            }
        }
        for (QRectF& box : boxes)
            box = box.translated(paint.topLeft()).adjusted(-0.5, -0.5, 0.5, 0.5);
        static const QRegularExpression tagged(QStringLiteral("^é(\\d+)ç\\d+"));
        int checked = 0;
        for (const PdfWord& word : PdfWords(pdf)) {
            const QRegularExpressionMatch match = tagged.match(word.text);
            if (!match.hasMatch())
                continue;
            const int day = match.captured(1).toInt();
            ASSERT_LT(day, int(boxes.size()));
            EXPECT_TRUE(boxes[std::size_t(day)].contains(word.box))
                << word.text.toStdString() << " lies at " << word.box.x() << ", " << word.box.y()
                << " - " << word.box.right() << ", " << word.box.bottom();
            ++checked;
        }
        EXPECT_GT(checked, fixture.whole.size());
    }
}

TEST(DiaryPrintTest, TheCalendarsNamesHeadTheSheets)
{
    const QLocale french(QLocale::French, QLocale::France);
    const Day thursday = DayAt(2024, 8, 15);
    const struct {
        PrintSpan span;
        QStringList texts;
    } cases[] = {
        // The program's own spellings, "Aout" without its circumflex.
        {PrintSpan::Day, {"Jeudi", "15", "Aout", "2024", HolidayName(thursday)}},
        {PrintSpan::Week,
         {QStringLiteral("Semaine %1 : du Lundi 12 Aout 2024 au Dimanche 18 Aout 2024")
              .arg(WeekNumber(thursday))}},
        {PrintSpan::Month, {"Aout 2024", "Lundi", "Dimanche", HolidayName(thursday)}},
    };
    for (const auto& [span, texts] : cases) {
        SCOPED_TRACE(SpanName(span).toStdString());
        const QString raw = PdfRawText(DiaryPdf(span, thursday, {}, french));
        for (const QString& text : texts)
            EXPECT_TRUE(raw.contains(text)) << text.toStdString() << " in " << raw.toStdString();
        EXPECT_FALSE(raw.contains(u"Août"));
    }
}

TEST(DiaryPrintTest, TheLastWeekOfTheCalendarEndsOnItsLastDay)
{
    const Day last = DayAt(9999, 12, 31);
    const std::vector<Day> week = PrintedDays(PrintSpan::Week, last);
    ASSERT_EQ(week.size(), 5u);
    EXPECT_EQ(week.front(), DayAt(9999, 12, 27));
    EXPECT_EQ(week.back(), last);
    EXPECT_EQ(PrintedDayBoxes(PrintSpan::Week, last, {780, 540}).size(), week.size());
    PrintedPage page{last, {}, QStringLiteral("Fin")};
    const QString raw = PdfRawText(
        DiaryPdf(PrintSpan::Week, last, {page}, QLocale(QLocale::French, QLocale::France)));
    EXPECT_TRUE(raw.contains(u"au Vendredi 31 Décembre 9999")) << raw.toStdString();
    EXPECT_TRUE(raw.contains(u"Fin"));
    EXPECT_FALSE(raw.contains(u"Samedi"));
}

TEST(DiaryPrintTest, ThePaperIsTheLocalesTheWeekLandscape)
{
    const QLocale french(QLocale::French, QLocale::France);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const struct {
        PrintSpan span;
        QLocale locale;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
    } cases[] = {
        {PrintSpan::Day, french, QPageSize::A4, QPageLayout::Portrait},
        {PrintSpan::Week, french, QPageSize::A4, QPageLayout::Landscape},
        {PrintSpan::Month, french, QPageSize::A4, QPageLayout::Portrait},
        {PrintSpan::Month, QLocale::c(), QPageSize::A4, QPageLayout::Portrait},
        {PrintSpan::Week, american, QPageSize::Letter, QPageLayout::Landscape},
    };
    for (const auto& [span, locale, paper, orientation] : cases) {
        const QPageLayout layout = PrintPageLayout(span, locale);
        EXPECT_EQ(layout.pageSize().id(), paper) << SpanName(span).toStdString();
        EXPECT_EQ(layout.orientation(), orientation) << SpanName(span).toStdString();
    }
}

// Whether any pixel of the picture has a colour other than a grey.
bool HasColour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() != pixel.green() || pixel.green() != pixel.blue())
                return true;
        }
    }
    return false;
}

TEST(DiaryPrintTest, GreyscaleIsBlackOnWhite)
{
    const Day holiday = DayAt(2024, 12, 25);
    PrintedPage page{holiday, {}, QStringLiteral("Réveillon")};
    page.slotTexts[1] = QStringLiteral("Messe"); // a half hour: blue in colour
    for (const PrintSpan span : {PrintSpan::Day, PrintSpan::Week, PrintSpan::Month}) {
        for (const PrintInk ink : {PrintInk::Colour, PrintInk::Greyscale}) {
            const QSizeF area(400, 500);
            QImage image(area.toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            DrawDiaryPrint(painter, 72, area, span, holiday, {page}, ink);
            painter.end();
            EXPECT_EQ(HasColour(image), ink == PrintInk::Colour) << SpanName(span).toStdString();
        }
    }
}

} // namespace
