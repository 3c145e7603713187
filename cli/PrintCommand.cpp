// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PrintCommand.h"

#include "calendar/DateNames.h"
#include "print/DiaryPrint.h"
#include "runtime/AtomicFileWriter.h"
#include "runtime/DiaryFolder.h"
#include "runtime/Errors.h"
#include "storage/PageStore.h"
#include "storage/PageTexts.h"

#include <QFileInfo>
#include <QLocale>

namespace
{

// In the unnamed namespace, so it does not clash at link time with the function of the same name
// and parameters in CommandOutput.cpp.
void Error(const CliContext& context, const QString& text)
{
    context.writeErr((QStringLiteral("quotidor : ") + text + u'\n').toUtf8());
}

// Week leaves the switch and shares the final return, which also covers a value outside the list.
PrintSpan SpanOf(Sheet sheet)
{
    switch (sheet) {
    case Sheet::Day:
        return PrintSpan::Day;
    case Sheet::Month:
        return PrintSpan::Month;
    case Sheet::Week:
        break;
    }
    return PrintSpan::Week;
}

// What the sheet holds, for the line that tells it was written.
QString SheetText(PrintSpan span, Day shown)
{
    // Only the week needs the list, for its first and last day; front and back require it not to
    // be empty.
    const std::vector<Day> days = PrintedDays(span, shown);
    switch (span) {
    case PrintSpan::Day:
        return QStringLiteral("le %1").arg(DayInDigits(shown));
    case PrintSpan::Week:
        return QStringLiteral("la semaine du %1 au %2")
            .arg(DayInDigits(days.front()), DayInDigits(days.back()));
    case PrintSpan::Month:
        break;
    }
    // shown may be any day of the month, since only its month and year are printed.
    return QStringLiteral("le mois de %1 %2").arg(MonthName(shown)).arg(shown.year());
}

} // namespace

// Pages are read and the whole PDF is built in memory before the target file is opened, so a page
// that can't be read leaves an earlier PDF in place.
int PrintToPdf(const Arguments& arguments, const QString& folder, const CliContext& context)
{
    if (!QFileInfo(folder).isDir()) {
        Error(context, QStringLiteral("dossier introuvable : %1").arg(folder));
        return ExitFailed;
    }
    const DiaryFolder diary = DiaryFolder::open(folder);
    if (diary.fd() < 0) {
        Error(context, QStringLiteral("le dossier %1 ne peut pas être ouvert").arg(folder));
        return ExitFailed;
    }
    const PrintSpan span = SpanOf(arguments.sheet);
    const PrintedPages pages = ReadPrintedPages(PageStore(diary), span, arguments.from);
    // A sheet that lacks a page would be taken for an empty day.
    if (!pages.failures.isEmpty()) {
        for (const QString& failure : pages.failures)
            Error(context, failure + QStringLiteral(" ; rien n'a été écrit"));
        return ExitFailed;
    }
    // QLocale() is the application's default locale, so the sheet may vary with it.
    const QByteArray pdf = DiaryPdf(span, arguments.from, pages.pages, QLocale());
    // The user's file: replaced whole, whoever wrote it last.
    try {
        AtomicFileWriter file(arguments.file);
        file.writeBytes(pdf);
        // Last, so that an error while writing goes to the catch without a commit.
        file.commit();
    } catch (const EInOutError& error) {
        Error(context,
              QStringLiteral("%1 ne peut pas être écrit : %2").arg(arguments.file, error.reason()));
        return ExitFailed;
    }
    // Reached only after the commit, so the message never announces a file that was not written.
    context.writeOut(QStringLiteral("%1 écrit : %2\n")
                         .arg(arguments.file, SheetText(span, arguments.from))
                         .toUtf8());
    return ExitDone;
}
