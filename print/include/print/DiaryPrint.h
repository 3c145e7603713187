// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "storage/DayFiles.h"

#include <QByteArray>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

class PageStore;
class QLocale;
class QPainter;

// The diary on paper: a day as the window shows it, its week (Monday to
// Sunday, landscape) or its month (a grid of days). One routine draws it on
// any QPainter, for the window's print preview and for the shell's PDF alike;
// it reads nothing but the texts it is given and calendar/'s names, and needs
// no widget.

enum class PrintSpan { Day, Week, Month };

// One day's texts as the sheet shows them.
struct PrintedPage {
    Day day;
    SlotTexts slotTexts{};
    QString memo;
};

// The days a sheet shows, in order: the day itself; Monday to Sunday of its
// week; the first to the last of its month. Days outside years 1 to 9999 are
// left out.
std::vector<Day> PrintedDays(PrintSpan span, Day shown);

struct PrintedPages {
    std::vector<PrintedPage> pages; // one for each of PrintedDays, empty ones too
    QStringList failures;           // the pages that could not be read, each said in French
};

// The pages of the sheet, from their files; a day without files is empty.
// Opens only the files of the days shown.
PrintedPages ReadPrintedPages(const PageStore& store, PrintSpan span, Day shown);

// The paper: the locale's (Letter where the locale measures in inches, A4
// elsewhere), portrait for the day and the month, landscape for the week.
QPageLayout PrintPageLayout(PrintSpan span, const QLocale& locale);

enum class PrintInk {
    Colour,   // the page's own: the red block, the blue half hours, the red holidays
    Greyscale // black on white
};

// The box of each day of the sheet (in the order of PrintedDays), in points
// from the corner of the paint area, whose size in points is area. A text of
// a day never leaves its box.
std::vector<QRectF> PrintedDayBoxes(PrintSpan span, Day shown, QSizeF area);

// Draws the sheet. The painter's origin is the corner of the paint area
// (as QPrinter and QPdfWriter give it), area its size in points, and
// dotsPerInch the device's resolution. pages holds the texts by day; a day
// of the sheet missing from it is drawn empty.
void DrawDiaryPrint(QPainter& painter, double dotsPerInch, QSizeF area, PrintSpan span, Day shown,
                    const std::vector<PrintedPage>& pages, PrintInk ink);

// The sheet as a PDF (QPdfWriter, the fonts embedded), on the locale's paper.
QByteArray DiaryPdf(PrintSpan span, Day shown, const std::vector<PrintedPage>& pages,
                    const QLocale& locale, PrintInk ink = PrintInk::Colour);
