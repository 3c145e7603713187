// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/DiaryPrint.h"

#include "calendar/Calendar.h"
#include "calendar/DateNames.h"
#include "calendar/Holidays.h"
#include "resources/WindowLayout.h"
#include "storage/PageFileNames.h"
#include "storage/PageStore.h"
#include "storage/PageTexts.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace
{

using std::chrono::days;

// The painter draws in tenths of a point: a text's width is measured at ten
// times its size, where the glyphs' advances are not rounded to whole units,
// and so matches what the printer lays down.
constexpr double kUnitsPerPoint = 10.0;

// Layout code measures in points and converts here, just before drawing: a box 12.5 points wide
// becomes 125 units.
QRectF Units(const QRectF& points)
{
    return {points.x() * kUnitsPerPoint, points.y() * kUnitsPerPoint,
            points.width() * kUnitsPerPoint, points.height() * kUnitsPerPoint};
}

QFont FontOf(const char* family, double points, bool bold)
{
    QFont font(QString::fromLatin1(family));
    // The size is set in painter units, as the boxes are, so the device's resolution enters once,
    // through the painter's scale: 7 points become 70. Qt rejects a pixel size of 0, hence the
    // floor of 1.
    font.setPixelSize(std::max(1, int(std::lround(points * kUnitsPerPoint))));
    font.setBold(bold);
    // Outlines without hinting: the widths measured are the ones printed.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

QColor ColourOf(TColor colour)
{
    // Red sits in the lowest byte, the reverse of QRgb: 0x0000FF is red and 0xFF0000 is blue. Bits
    // above the low 24 are ignored.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The defaults are the coloured print; InksFor changes the ones that differ in greyscale. The week
// and the month draw with these inks alone, while the day page also takes its controls' colours
// through of().
struct Inks {
    QColor text = Qt::black;
    QColor halfHour = Qt::blue;
    QColor holiday = Qt::red;
    QColor block = Qt::red; // the ground of the date block
    QColor blockText = Qt::white;
    QColor rule = QColor(0xB0, 0xB0, 0xB0);

    // The page's colours, or black on white.
    QColor of(TColor colour, bool greyscale) const { return greyscale ? text : ColourOf(colour); }
};

Inks InksFor(PrintInk ink)
{
    Inks inks;
    // The date block turns from white on red to black on white, so DrawDay adds a frame to keep it
    // visible.
    if (ink == PrintInk::Greyscale) {
        inks.halfHour = inks.holiday = inks.text;
        inks.block = Qt::white;
        inks.blockText = Qt::black;
        inks.rule = Qt::black;
    }
    return inks;
}

// One line of text in box (in points), cut to its width with "…" when too
// long; aligned left or centred, at the top of the box.
void DrawLine(QPainter& painter, const QRectF& box, const QFont& font, const QColor& ink,
              const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
{
    // Callers rely on this for days without a holiday name: they pass the empty text and nothing
    // is drawn.
    if (text.isEmpty() || box.width() <= 0)
        return;
    const QRectF area = Units(box);
    const QFontMetricsF metrics(font);
    // A tab or a line break would be drawn as nothing of known width.
    QString line = text;
    line.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    // A hair narrower than the box: what rounding the printer does stays inside.
    const double width = area.width() - 1.0;
    // The text is measured after the replacement above, with the same font that draws it, so the
    // cut matches the line as printed.
    line = metrics.elidedText(line, Qt::ElideRight, width);
    if (line.isEmpty())
        return;
    double x = area.left();
    if (alignment & Qt::AlignHCenter)
        x += (area.width() - metrics.horizontalAdvance(line)) / 2;
    painter.setFont(font);
    painter.setPen(ink);
    // drawText takes the baseline, so the ascent is added to bring the top of the text to the top
    // of the box. The box's height plays no part: text taller than the box runs out below it.
    painter.drawText(QPointF(x, area.top() + metrics.ascent()), line);
}

// Paragraphs wrapped into box (in points), each starting a new line, a long
// word broken anywhere. What does not fit is cut: the last line that fits
// shows its start followed by "…".
void DrawWrapped(QPainter& painter, const QRectF& box, const QFont& font, const QColor& ink,
                 const QStringList& paragraphs)
{
    // Two passes: the first lays out the lines that fit, the second draws them. Drawing has to
    // wait because the last line's text changes once it is known that something was cut.
    const QRectF area = Units(box);
    if (area.width() <= 1 || paragraphs.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    const double width = area.width() - 1.0;
    const double lineHeight = metrics.lineSpacing();
    // The rest is kept beside the line's own text so that the last line can be filled again up to
    // the box's edge, past the point where wrapping broke it.
    struct Line {
        QString text;
        QString rest; // the text from this line's start to its paragraph's end
    };
    std::vector<Line> lines;
    bool cut = false;
    double y = area.top();
    for (const QString& given : paragraphs) {
        QString paragraph = given;
        paragraph.replace(u'\t', u' ').replace(u'\r', u' ');
        // Tested before the paragraph is looked at, so a blank paragraph below the box counts as
        // cut text too. The test uses the font's height, not the line spacing, so the last line
        // needs no gap under it.
        if (y + metrics.height() > area.bottom()) {
            cut = true;
            break;
        }
        // A blank paragraph takes up one line. Its text and rest both stay empty, which is how the
        // trimming after the loop recognises it.
        if (paragraph.isEmpty()) {
            lines.push_back({});
            y += lineHeight;
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A valid line here means that text is left over, so cut is set just when something is
            // lost. This line is dropped, but its words are still in the rest of the line before
            // it when both belong to one paragraph.
            if (y + metrics.height() > area.bottom()) {
                cut = true;
                break;
            }
            line.setLineWidth(width);
            lines.push_back({paragraph.mid(line.textStart(), line.textLength()),
                             paragraph.mid(line.textStart())});
            y += lineHeight;
        }
        layout.endLayout();
        // Leaves the outer loop as well; the break above ends just the current paragraph.
        if (cut)
            break;
    }
    // Blank lines at the end are dropped first, so that the mark lands on a line with words.
    if (cut) {
        // The last line that fits says that more follows.
        while (!lines.empty() && lines.back().rest.isEmpty())
            lines.pop_back();
        // Nothing is left when the box is lower than one line, or when the lines that fit were all
        // blank.
        if (!lines.empty()) {
            Line& last = lines.back();
            const QString ellipsis(QChar(0x2026));
            const QString whole = last.rest.trimmed() + ellipsis;
            // When the last line ends its paragraph and more paragraphs follow, the rest is that
            // line alone: "Dentiste" becomes "Dentiste…" if this fits. A rest that runs on over
            // further lines is too wide and is shortened to the width instead.
            last.text = metrics.horizontalAdvance(whole) <= width
                            ? whole
                            : metrics.elidedText(last.rest, Qt::ElideRight, width);
        }
    }
    painter.setFont(font);
    painter.setPen(ink);
    double baseline = area.top() + metrics.ascent();
    for (const Line& line : lines) {
        if (!line.text.isEmpty())
            painter.drawText(QPointF(area.left(), baseline), line.text);
        // Blank lines move the baseline too, in step with y in the first pass; otherwise the lines
        // drawn would not be the ones measured.
        baseline += lineHeight;
    }
}

void DrawFrame(QPainter& painter, const QRectF& box, const QColor& colour, double points = 0.5)
{
    // The pen's width goes through the painter's scale like the rest: 0.5 points is a pen of 5
    // units.
    painter.setPen(QPen(colour, points * kUnitsPerPoint));
    // DrawDay leaves the date block's brush set, and drawRect would fill the frame with it.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(Units(box));
}

void DrawRule(QPainter& painter, QPointF from, QPointF to, const QColor& colour,
              double points = 0.3)
{
    painter.setPen(QPen(colour, points * kUnitsPerPoint));
    painter.drawLine(from * kUnitsPerPoint, to * kUnitsPerPoint);
}

// Finds a day's page by its count of days since the epoch. It keeps pointers into the caller's
// vector, which must outlive it and stay unchanged. Should a day come twice, the later page wins.
class PagesByDay
{
public:
    explicit PagesByDay(const std::vector<PrintedPage>& pages)
    {
        for (const PrintedPage& page : pages)
            m_pages.insert(page.day.days().time_since_epoch().count(), &page);
    }
    // A day without a page gets the shared empty one, whose day is not the one asked for; a caller
    // that needs the day must set it on a copy. The reference lasts no longer than this object.
    const PrintedPage& of(Day day) const
    {
        const PrintedPage* page = m_pages.value(day.days().time_since_epoch().count());
        return page ? *page : m_empty;
    }

private:
    QHash<long long, const PrintedPage*> m_pages;
    PrintedPage m_empty;
};

Day MondayOf(Day day)
{
    // c_encoding() counts from Sunday as 0. Adding 6 modulo 7 makes Monday 0 and Sunday 6: a
    // Wednesday is 3, (3 + 6) % 7 = 2, so it goes back two days. Subtracting 1 instead would wrap
    // below zero on a Sunday, the value being unsigned.
    const unsigned fromMonday = (day.weekday().c_encoding() + 6) % 7;
    return day - days{fromMonday};
}

// The day page: the window's own layout, scaled to the paper's width.
const WindowLayout::Control& ControlNamed(std::string_view name)
{
    for (const WindowLayout::Control& control : WindowLayout::Controls) {
        if (name == control.name)
            return control;
    }
    // An unknown name gives the first control and no error, so a misspelt or renamed label shows
    // up as text in the wrong place.
    return WindowLayout::Controls.front();
}

double DayScale(QSizeF area)
{
    const QSize client = WindowLayout::ClientSize;
    // The smaller ratio keeps the whole window on the paper in its own proportions. For a window
    // of 500 by 400 on an area of 550 by 800 the ratios are 1.1 and 2, and 1.1 is taken.
    return std::min(area.width() / client.width(), area.height() / client.height());
}

QRectF ScaledRect(const QRect& pixels, double scale)
{
    // Window pixels become points here and stay fractions; DrawLine and DrawFrame turn them into
    // painter units.
    return {pixels.x() * scale, pixels.y() * scale, pixels.width() * scale,
            pixels.height() * scale};
}

QFont ScaledFont(const WindowLayout::Font& font, double scale)
{
    // Scaled by the same factor as the boxes, so that a text fills its box on paper about as it
    // does in the window.
    return FontOf(font.family, font.pixelSize * scale, font.bold);
}

QRectF DayBox(QSizeF area)
{
    const double scale = DayScale(area);
    // The rectangle around the two sheets that DrawDay frames.
    return ScaledRect(
        QRect(ControlNamed("Label6").geometry).united(QRect(ControlNamed("Label7").geometry)),
        scale);
}

void DrawDay(QPainter& painter, QSizeF area, const PrintedPage& page, const Inks& inks,
             bool greyscale)
{
    const double scale = DayScale(area);
    // Place, font and colour are looked up by the control's name, so the printed day follows a
    // change of the window's layout without a change here.
    const auto rect = [&](std::string_view name) {
        return ScaledRect(ControlNamed(name).geometry, scale);
    };
    const auto font = [&](std::string_view name) {
        return ScaledFont(ControlNamed(name).font, scale);
    };
    const auto ink = [&](std::string_view name) {
        return inks.of(ControlNamed(name).color, greyscale);
    };
    const Day day = page.day;
    // The two white pages: a frame on paper, where no window colour lies around them.
    for (const char* sheet : {"Label6", "Label7"})
        DrawFrame(painter, rect(sheet), inks.rule);
    // The red block.
    const QRectF block = rect("Label2").united(rect("Label1"));
    // Without this the block would get an outline from the pen of the frames before it. DrawLine
    // and DrawFrame set their own pens, so nothing has to be put back.
    painter.setPen(Qt::NoPen);
    painter.setBrush(inks.block);
    painter.drawRect(Units(block));
    if (greyscale)
        DrawFrame(painter, block, inks.text);
    DrawLine(painter, rect("Label2"), font("Label2"), inks.blockText, DayName(day),
             Qt::AlignHCenter);
    DrawLine(painter, rect("Label1"), font("Label1"), inks.blockText,
             QString::number(day.dayOfMonth()), Qt::AlignHCenter);
    DrawLine(painter, rect("Label4"), font("Label4"), ink("Label4"), MonthName(day),
             Qt::AlignHCenter);
    DrawLine(painter, rect("Label3"), font("Label3"), ink("Label3"), QString::number(day.year()),
             Qt::AlignHCenter);
    DrawLine(painter, rect("Label34"), font("Label34"), ink("Label34"), HolidayName(day),
             Qt::AlignHCenter);
    DrawLine(painter, rect("Label5"), font("Label5"), ink("Label5"),
             QStringLiteral("Jours %1, Semaines %2").arg(DayOfYear(day)).arg(WeekNumber(day)),
             Qt::AlignHCenter);
    // Slots count from 1 and their time labels start at Label8: slot 1 uses Label8, Edit1 and
    // slotTexts[0]. Renumbering the window's controls would break this pairing.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::string label = "Label" + std::to_string(slot + 7);
        const std::string field = "Edit" + std::to_string(slot);
        DrawLine(painter, rect(label), font(label), ink(label), SlotTimeText(slot));
        DrawLine(painter, rect(field), font(field), ink(field),
                 page.slotTexts[std::size_t(slot - 1)]);
    }
    // The notes after the slots, as on the other sheets: a reader of the
    // text takes a day's slots, then its notes.
    DrawWrapped(painter, rect("Memo1"), font("Memo1"), ink("Memo1"), MemoLines(page.memo));
}

// The week: a column of the time labels, then seven of the slots, each with
// its day's notes below.
struct WeekGeometry {
    // Measures in points from the top left of the printable area. Those left at 0 are worked out
    // from the area in the constructor.
    double title = 20;
    double header = 24;
    double timeColumn = 28;
    double column = 0;
    double row = 13;
    double notesTop = 0;
    double bottom = 0;

    explicit WeekGeometry(QSizeF area)
    {
        column = (area.width() - timeColumn) / 7;
        // At least a few lines of notes, whatever the paper.
        row = std::min(13.0, (area.height() - title - header - 60) / kSlotCount);
        // The 60 points held back from the rows end up here: bottom - notesTop is at least 60, and
        // more when the rows have their full height of 13.
        notesTop = title + header + row * kSlotCount;
        bottom = area.height();
    }
    // Index 0 is Monday. The box reaches from under the title to the bottom of the sheet, over the
    // day's header, slots and notes.
    QRectF dayBox(int index) const
    {
        return {timeColumn + index * column, title, column, bottom - title};
    }
    // Slot 1 starts right under the header, at 20 + 24 = 44 points; slot 2 follows at 57 when rows
    // have their full height.
    double slotTop(int slot) const { return title + header + (slot - 1) * row; }
};

constexpr double kInset = 2; // points between a box's frame and its text

void DrawWeek(QPainter& painter, QSizeF area, Day shown, const PagesByDay& pages, const Inks& inks)
{
    const WeekGeometry week(area);
    const Day monday = MondayOf(shown);
    // The last week of year 9999 ends on its Friday.
    Day sunday = monday + days{6};
    // Ends at the shown day at the latest, provided that day is in the calendar itself.
    while (!sunday.inCalendar())
        sunday = sunday - days{1};
    DrawLine(painter, {0, 0, area.width(), week.title}, FontOf("Arial", 12, true), inks.text,
             QStringLiteral("Semaine %1 : du %2 au %3")
                 .arg(WeekNumber(shown))
                 .arg(DateHeading(monday), DateHeading(sunday)));
    const QFont timeFont = FontOf("Arial", 7, false);
    const QFont slotFont = FontOf("Arial", 7, false);
    // Shared by the time labels and the slots' texts, so that a text has the colour of its time.
    const auto slotInk = [&](int slot) { return slot % 2 == 0 ? inks.halfHour : inks.text; };
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        DrawLine(painter, {0, week.slotTop(slot) + 1.5, week.timeColumn, week.row}, timeFont,
                 slotInk(slot), SlotTimeText(slot));
    }
    for (int index = 0; index < 7; ++index) {
        const Day day = monday + days{index};
        const QRectF box = week.dayBox(index);
        DrawFrame(painter, box, inks.rule);
        // The frame is already drawn, so the grid keeps its seven columns; a column past the end
        // of the calendar stays blank.
        if (!day.inCalendar())
            continue;
        const QRectF inner = box.adjusted(kInset, 0, -kInset, 0);
        DrawLine(painter, {inner.x(), box.y() + 2, inner.width(), 12}, FontOf("Arial", 9, true),
                 inks.text, DayName(day) + u' ' + QString::number(day.dayOfMonth()));
        DrawLine(painter, {inner.x(), box.y() + 13, inner.width(), 10}, FontOf("Arial", 7, true),
                 inks.holiday, HolidayName(day));
        // Days without a page still get their rules, with empty slots to write in by hand.
        const PrintedPage& page = pages.of(day);
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const double top = week.slotTop(slot);
            DrawRule(painter, {box.left(), top}, {box.right(), top}, inks.rule, 0.2);
            DrawLine(painter, {inner.x(), top + 1.5, inner.width(), week.row}, slotFont,
                     slotInk(slot), page.slotTexts[std::size_t(slot - 1)]);
        }
        DrawRule(painter, {box.left(), week.notesTop}, {box.right(), week.notesTop}, inks.rule,
                 0.5);
        // The inset is taken off twice in height, above and below, since DrawWrapped fills its box
        // down to the bottom edge.
        DrawWrapped(painter,
                    {inner.x(), week.notesTop + kInset, inner.width(),
                     week.bottom - week.notesTop - 2 * kInset},
                    slotFont, inks.text, MemoLines(page.memo));
    }
}

// The month: a row for each week that holds one of its days, Monday first,
// with the program's week number before it.
struct MonthGeometry {
    double title = 24;
    double header = 14;
    double weekColumn = 18;
    double column = 0;
    double row = 0;
    Day first;
    int lastDay = 0;
    int offset = 0; // the first day's column
    int rows = 0;

    MonthGeometry(QSizeF area, Day shown)
    {
        // Dereferenced without a check: the shown day must be in the calendar, and then the first
        // of its month is too.
        first = *Day::FromDate(shown.year(), shown.month(), 1);
        const std::chrono::year_month_day_last last{
            std::chrono::year{shown.year()} /
            std::chrono::month{static_cast<unsigned>(shown.month())} / std::chrono::last};
        lastDay = static_cast<int>(static_cast<unsigned>(last.day()));
        // Counted from Monday as 0, as in MondayOf: a month that starts on a Saturday has offset
        // 5.
        offset = static_cast<int>((first.weekday().c_encoding() + 6) % 7);
        // Cells used, rounded up to whole weeks. With offset 5 and 31 days, (5 + 31 + 6) / 7 gives
        // 6 rows; 28 days from a Monday give 34 / 7 = 4.
        rows = (offset + lastDay + 6) / 7;
        column = (area.width() - weekColumn) / 7;
        // Divided by the real number of rows, so the month fills the sheet whether it takes four
        // weeks or six.
        row = (area.height() - title - header) / rows;
    }
    QRectF cell(int index) const // index of the cell, 0 for the Monday of the first row
    {
        return {weekColumn + (index % 7) * column, title + header + (index / 7) * row, column, row};
    }
    // With offset 5, the 3rd is cell 5 + 3 - 1 = 7, the Monday of the second row.
    QRectF dayBox(int dayOfMonth) const { return cell(offset + dayOfMonth - 1); }
};

void DrawMonth(QPainter& painter, QSizeF area, Day shown, const PagesByDay& pages, const Inks& inks)
{
    const MonthGeometry month(area, shown);
    DrawLine(painter, {0, 0, area.width(), month.title}, FontOf("Arial", 16, true), inks.text,
             MonthName(shown) + u' ' + QString::number(shown.year()));
    const QFont headerFont = FontOf("Arial", 8, true);
    const QFont weekFont = FontOf("Arial", 7, false);
    // The names of the days, from a week that starts on a Monday.
    const Day aMonday = MondayOf(month.first);
    // That Monday may belong to the month before; it serves for the names alone.
    for (int column = 0; column < 7; ++column) {
        const QRectF cell = month.cell(column);
        DrawLine(painter, {cell.x(), month.title + 2, cell.width(), month.header}, headerFont,
                 inks.text, DayName(aMonday + days{column}), Qt::AlignHCenter);
    }
    DrawLine(painter, {0, month.title + 2, month.weekColumn, month.header}, weekFont, inks.text,
             QStringLiteral("Sem."));
    for (int row = 0; row < month.rows; ++row) {
        const QRectF cell = month.cell(row * 7);
        // The first row's Monday may lie in the month before, so the 1st stands in for it. With
        // offset 5, row 0 gives max(1, -4) = 1 and row 1 gives 7 - 5 + 1 = 3, its Monday.
        const int dayOfMonth = std::max(1, row * 7 - month.offset + 1);
        DrawLine(painter, {0, cell.y() + kInset, month.weekColumn, 10}, weekFont, inks.text,
                 QString::number(WeekNumber(month.first + days{dayOfMonth - 1})));
    }
    const QFont numberFont = FontOf("Arial", 9, true);
    const QFont holidayFont = FontOf("Arial", 6, true);
    const QFont textFont = FontOf("Arial", 6, false);
    for (int dayOfMonth = 1; dayOfMonth <= month.lastDay; ++dayOfMonth) {
        const Day day = month.first + days{dayOfMonth - 1};
        const QRectF box = month.dayBox(dayOfMonth);
        DrawFrame(painter, box, inks.rule);
        const QRectF inner = box.adjusted(kInset, kInset, -kInset, -kInset);
        DrawLine(painter, {inner.x(), inner.y(), inner.width(), 11}, numberFont, inks.text,
                 QString::number(dayOfMonth));
        const QString holiday = HolidayName(day);
        // Moves down past what is drawn: the number takes 11 points and a holiday's name 8 more. A
        // day without one leaves that room to its texts.
        double top = inner.y() + 11;
        if (!holiday.isEmpty()) {
            DrawLine(painter, {inner.x(), top, inner.width(), 8}, holidayFont, inks.holiday,
                     holiday);
            top += 8;
        }
        const PrintedPage& page = pages.of(day);
        QStringList texts;
        // A cell has no row for each slot, so the filled ones are listed one after another with
        // their time in front, and blank ones take no room.
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const QString& text = page.slotTexts[std::size_t(slot - 1)];
            if (!text.trimmed().isEmpty())
                texts << SlotTimeText(slot) + u' ' + text;
        }
        texts << MemoLines(page.memo);
        // Slots and notes go in as one list, so in a full cell the notes are the first to be cut.
        DrawWrapped(painter, {inner.x(), top, inner.width(), inner.bottom() - top}, textFont,
                    inks.text, texts);
    }
}

} // namespace

// The days to read for a print, in order. Those outside the calendar are left out, so the last
// week of 9999 gives five.
std::vector<Day> PrintedDays(PrintSpan span, Day shown)
{
    std::vector<Day> result;
    const auto add = [&](Day day) {
        if (day.inCalendar())
            result.push_back(day);
    };
    switch (span) {
    case PrintSpan::Day:
        add(shown);
        break;
    case PrintSpan::Week: {
        const Day monday = MondayOf(shown);
        for (int i = 0; i < 7; ++i)
            add(monday + days{i});
        break;
    }
    case PrintSpan::Month: {
        // The size is arbitrary: the first day and the number of days do not depend on it.
        const MonthGeometry month({100, 100}, shown);
        for (int i = 0; i < month.lastDay; ++i)
            add(month.first + days{i});
        break;
    }
    }
    return result;
}

// Gives one page for each printed day, in order. A half that cannot be read does not stop the
// rest: its message goes into failures, and the caller gets the pages along with them.
PrintedPages ReadPrintedPages(const PageStore& store, PrintSpan span, Day shown)
{
    PrintedPages result;
    for (const Day day : PrintedDays(span, shown)) {
        PrintedPage page{day, {}, {}};
        // A day without files keeps its empty texts, and the store is not asked about it.
        if (HasPageFiles(day)) {
            const PageHalfLoad slotHalf = store.load(day, PageHalf::Slots);
            const PageHalfLoad memoHalf = store.load(day, PageHalf::Memo);
            // The halves are judged separately, so one day can add two messages.
            for (const PageHalfLoad* half : {&slotHalf, &memoHalf}) {
                if (half->result == PageHalfLoad::Result::Unreadable)
                    result.failures << half->failure;
            }
            page.slotTexts = slotHalf.seen.texts.slotTexts;
            page.memo = memoHalf.seen.texts.memo;
        }
        result.pages.push_back(std::move(page));
    }
    return result;
}

QPageLayout PrintPageLayout(PrintSpan span, const QLocale& locale)
{
    const QPageSize paper(locale.measurementSystem() == QLocale::ImperialUSSystem
                              ? QPageSize::Letter
                              : QPageSize::A4);
    // The week lies on its side to give its seven columns more width.
    return QPageLayout(paper,
                       span == PrintSpan::Week ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

// Uses the same geometry as the drawing, so the boxes, in points from the top left of the area,
// match the print. They follow the order of PrintedDays and skip the same days; a change to one
// needs the same change in the other.
std::vector<QRectF> PrintedDayBoxes(PrintSpan span, Day shown, QSizeF area)
{
    std::vector<QRectF> boxes;
    switch (span) {
    case PrintSpan::Day:
        boxes.push_back(DayBox(area));
        break;
    case PrintSpan::Week: {
        const WeekGeometry week(area);
        const Day monday = MondayOf(shown);
        for (int i = 0; i < 7; ++i) {
            if ((monday + days{i}).inCalendar())
                boxes.push_back(week.dayBox(i));
        }
        break;
    }
    case PrintSpan::Month: {
        const MonthGeometry month(area, shown);
        for (int dayOfMonth = 1; dayOfMonth <= month.lastDay; ++dayOfMonth)
            boxes.push_back(month.dayBox(dayOfMonth));
        break;
    }
    }
    return boxes;
}

void DrawDiaryPrint(QPainter& painter, double dotsPerInch, QSizeF area, PrintSpan span, Day shown,
                    const std::vector<PrintedPage>& pages, PrintInk ink)
{
    // The scale, pen, brush and font set below are undone by the restore at the end, so the
    // caller's painter comes back as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // From painter units to device dots: 72 points to the inch, ten units to the point. At 720
    // dots per inch the factor is 1, at 360 it is 0.5.
    painter.scale(dotsPerInch / 72.0 / kUnitsPerPoint, dotsPerInch / 72.0 / kUnitsPerPoint);
    const Inks inks = InksFor(ink);
    const bool greyscale = ink == PrintInk::Greyscale;
    const PagesByDay byDay(pages);
    switch (span) {
    case PrintSpan::Day: {
        // A copy, because the lookup may return the shared empty page; DrawDay takes its date from
        // page.day, which has to be set for a day without a page.
        PrintedPage page = byDay.of(shown);
        page.day = shown;
        DrawDay(painter, area, page, inks, greyscale);
        break;
    }
    case PrintSpan::Week:
        DrawWeek(painter, area, shown, byDay, inks);
        break;
    case PrintSpan::Month:
        DrawMonth(painter, area, shown, byDay, inks);
        break;
    }
    painter.restore();
}

QByteArray DiaryPdf(PrintSpan span, Day shown, const std::vector<PrintedPage>& pages,
                    const QLocale& locale, PrintInk ink)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // This inner block ends the painter, then the writer, before the buffer is read: the PDF's
        // closing parts are written when painting ends, and data taken sooner would be incomplete.
        QPdfWriter writer(&buffer);
        const QPageLayout layout = PrintPageLayout(span, locale);
        // Set before the painter starts, so that it holds for the first page, the only one drawn.
        writer.setPageLayout(layout);
        writer.setCreator(QStringLiteral("Quotidor"));
        writer.setTitle(DateHeading(shown));
        QPainter painter(&writer);
        // The size leaves out the margins, and the writer's origin already lies inside them, so
        // drawing from (0, 0) fills the printable area.
        DrawDiaryPrint(painter, writer.resolution(), layout.paintRect(QPageLayout::Point).size(),
                       span, shown, pages, ink);
    }
    return buffer.data();
}
