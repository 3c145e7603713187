// SPDX-License-Identifier: GPL-3.0-or-later
#include "CalendarCommands.h"

#include "agenda/Agenda.h"
#include "agenda/CalendarFile.h"
#include "runtime/AtomicFileWriter.h"
#include "runtime/SystemReasons.h"
#include "runtime/Clock.h"
#include "runtime/DiaryFolder.h"
#include "runtime/Errors.h"
#include "storage/AgendaSetting.h"
#include "storage/PageTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// Days after --du that --exporter takes when --au is not given: a month.
constexpr int kExportedDays = 31;

// Text leaves through the context's writeOut callback as UTF-8, so the accents don't depend on the
// locale. The newline is added here: callers pass the line without one.
void Line(const CliContext& context, const QString& text)
{
    context.writeOut((text + u'\n').toUtf8());
}

void Error(const CliContext& context, const QString& text)
{
    context.writeErr((QStringLiteral("quotidor : ") + text + u'\n').toUtf8());
}

// Its notices, and the one about events withheld, on the error output.
void Tell(const CliContext& context, const AgendaReport& report)
{
    // A report can carry several notices and one withheld notice. An empty withheldNotice means
    // there is nothing to tell, and printing it would leave a bare program name on the error
    // output.
    for (const QString& notice : report.notices)
        Error(context, notice);
    if (!report.withheldNotice.isEmpty())
        Error(context, report.withheldNotice);
}

// The same folder under two paths (a link, a path relative to where the
// shell stands).
bool SameFolder(const QString& a, const QString& b)
{
    // Both paths go through the same reduction before they are compared, so "Quotidor" typed from
    // the home folder equals its full path.
    const auto real = [](const QString& path) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // canonicalFilePath is empty for a path that does not exist. Without the fallback, two
        // different missing folders would both reduce to the empty string and compare equal. The
        // fallback makes the path absolute and removes "." and "..", but follows no links.
        return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath())
                                   : canonical;
    };
    return real(a) == real(b);
}

} // namespace

// Only builds the path: the folder may not exist, and callers check or create it themselves.
QString WindowFolderPath(const CliContext& context)
{
    if (!context.quotidorHome.isEmpty())
        return context.quotidorHome;
    return QDir(context.home).filePath(QStringLiteral("Quotidor"));
}

// True means nothing failed, which includes having nothing to do: no changes, another diary, no
// agenda chosen. False comes from a setting that can't be read or from a failed report. The
// messages are already printed by then, so a caller only has to turn the result into its exit
// code.
bool WriteThroughToAgenda(const QString& folder, const QList<Day>& days,
                          const QStringList& importedUids, const CliContext& context)
{
    // Both lists must be empty to stop here. An import that changed no page may still bring uids,
    // and these go on to the agenda.
    if (days.isEmpty() && importedUids.isEmpty())
        return true;
    // Compared as real folders, not as strings: --dossier naming the window's own folder through a
    // link still exports, while a copy elsewhere stops here with success.
    if (!SameFolder(folder, WindowFolderPath(context)))
        return true;
    QString vdir;
    try {
        // Caught here because the callers have saved their pages by now. An exception let through
        // would reach RunCommandLine and skip the line that tells what was added.
        vdir = AgendaSetting().inUse();
    } catch (const EInOutError& error) {
        Error(context, error.reason());
        return false;
    }
    // The window refuses the diary's own folder as its agenda.
    if (vdir.isEmpty() || SameFolder(vdir, folder))
        return true;
    // The window's worker may be running on the same state: the agenda takes
    // its turn with it on each call.
    Agenda agenda(AgendaPlace{DiaryFolder::open(folder), vdir, {}, context.timeZone});
    // One call covers both the changed days and the imported uids, and its report decides the
    // result once the notices are out.
    const AgendaReport report = agenda.daysChanged(days, Now().day, importedUids);
    Tell(context, report);
    return !report.failed;
}

// Everything is read and checked before the target file is touched: a missing folder, a folder
// that won't open or an unreadable page each return with the user's file as it was.
int ExportCalendarFile(const Arguments& arguments, const QString& folder, const CliContext& context)
{
    if (!QFileInfo(folder).isDir()) {
        Error(context, QStringLiteral("dossier introuvable : %1").arg(folder));
        return ExitFailed;
    }
    const DiaryFolder diary = DiaryFolder::open(folder);
    // The folder can exist and still refuse to open, for instance for lack of permission. A
    // negative descriptor tells so.
    if (diary.fd() < 0) {
        Error(context, QStringLiteral("le dossier %1 ne peut pas être ouvert").arg(folder));
        return ExitFailed;
    }
    const Day first = arguments.from;
    // Both ends are included, hence the minus one: from 1 March, adding 30 days gives 31 March,
    // which makes 31 days.
    Day last = arguments.to.value_or(first + std::chrono::days{kExportedDays - 1});
    // A start late in December 9999 plus 30 days runs past the calendar, so the end is brought
    // back to its last day. An end given with --au passes through the same test.
    if (!last.inCalendar())
        last = *Day::FromDate(9999, 12, 31);
    const CalendarExport calendar = ExportCalendar(PageStore(diary), first, last, context.timeZone);
    // A file that lacks a page would be taken for the whole range.
    if (!calendar.failures.isEmpty()) {
        // Each page that failed gets its own message, so the user sees them all in one run.
        for (const QString& failure : calendar.failures)
            Error(context, failure + QStringLiteral(" ; rien n'a été écrit"));
        return ExitFailed;
    }
    // The user's file: replaced whole, whoever wrote it last.
    try {
        // commit comes last: an error thrown while the bytes are written skips it and lands in the
        // catch below.
        AtomicFileWriter file(arguments.file);
        file.writeBytes(calendar.bytes);
        file.commit();
    } catch (const EInOutError& error) {
        Error(context,
              QStringLiteral("%1 ne peut pas être écrit : %2").arg(arguments.file, error.reason()));
        return ExitFailed;
    }
    // An export without events still writes the file and succeeds; only the wording differs. In
    // both messages the strings fill their places in a single arg call, so a file name that
    // contains "%2" is not taken for a placeholder.
    if (calendar.events == 0)
        Line(context, QStringLiteral("%1 écrit : aucun rendez-vous du %2 au %3")
                          .arg(arguments.file, DayInDigits(first), DayInDigits(last)));
    else
        Line(context,
             QStringLiteral("%1 rendez-vous du %2 au %3 %4 dans %5")
                 .arg(calendar.events)
                 .arg(DayInDigits(first), DayInDigits(last),
                      calendar.events == 1 ? QStringLiteral("écrit") : QStringLiteral("écrits"),
                      arguments.file));
    return ExitDone;
}

// The calendar file is read in full before the diary folder is looked at, so a mistyped file name
// does not create a folder. Pages are then changed, the shared agenda follows, and the summary
// comes last.
int ImportCalendarFile(const Arguments& arguments, const QString& folder, const CliContext& context)
{
    QFile file(arguments.file);
    if (!file.open(QIODevice::ReadOnly)) {
        Error(
            context,
            QStringLiteral("%1 ne peut pas être lu : %2")
                .arg(arguments.file, FrenchReasonOf(file.errorString())));
        return ExitFailed;
    }
    const QByteArray bytes = file.readAll();
    // readAll gives back whatever it could read, with no sign of a failure in its result. Without
    // this test a file cut short by a read error would be imported as if it were whole.
    if (file.error() != QFileDevice::NoError) {
        Error(
            context,
            QStringLiteral("%1 ne peut pas être lu : %2")
                .arg(arguments.file, FrenchReasonOf(file.errorString())));
        return ExitFailed;
    }
    // Made when missing, as --ajouter makes it.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        // mkpath also creates missing parent folders, so a failure here concerns the whole path.
        Error(context, QStringLiteral("le dossier %1 ne peut pas être créé").arg(folder));
        return ExitFailed;
    }
    const DiaryFolder diary = DiaryFolder::open(folder);
    if (diary.fd() < 0) {
        Error(context, QStringLiteral("le dossier %1 ne peut pas être ouvert").arg(folder));
        return ExitFailed;
    }
    const CalendarImport imported = ImportCalendar(PageStore(diary), bytes, context.timeZone);
    // Tested before the notes, the failures and the agenda, since none of them matter when the
    // bytes are not a calendar.
    if (!imported.valid) {
        Error(context, QStringLiteral("%1 n'est pas un fichier iCalendar ; rien n'a été écrit")
                           .arg(arguments.file));
        return ExitFailed;
    }
    for (const QString& note : imported.notes)
        Error(context, note);
    for (const QString& failure : imported.failures)
        Error(context, failure);
    // Called even when some pages failed, so the days that did change still reach the agenda. The
    // result is kept aside so that the summary is printed either way.
    const bool exported =
        WriteThroughToAgenda(folder, imported.changedDays, imported.uids, context);
    // Each changed day counts as one page: three events added over two days read "3 rendez-vous
    // ajoutés dans 2 pages".
    const qsizetype pages = imported.changedDays.size();
    // Adding nothing is not a failure in itself: importing the same file twice ends here the
    // second time.
    if (imported.added == 0)
        Line(context, QStringLiteral("aucun rendez-vous ajouté"));
    else
        Line(context,
             QStringLiteral("%1 rendez-vous %2 dans %3 %4")
                 .arg(imported.added)
                 .arg(imported.added == 1 ? QStringLiteral("ajouté") : QStringLiteral("ajoutés"))
                 .arg(pages)
                 .arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages")));
    // A partial import returns ExitFailed although the pages that were written stay written, and
    // so does a full import whose export to the agenda failed.
    return imported.failures.isEmpty() && exported ? ExitDone : ExitFailed;
}

// The agenda is what this command is for, so having none chosen is an error here, whereas
// WriteThroughToAgenda takes it as nothing to do.
int ReadSharedAgenda(const Arguments& arguments, const QString& folder, const CliContext& context)
{
    QString vdir;
    try {
        vdir = AgendaSetting().inUse();
    } catch (const EInOutError& error) {
        Error(context, error.reason());
        return ExitFailed;
    }
    if (vdir.isEmpty()) {
        Error(context, QStringLiteral("aucun agenda partagé n'est choisi (QUOTIDOR_AGENDA, ou "
                                      "« Agenda partagé… » dans la fenêtre)"));
        return ExitFailed;
    }
    if (!QFileInfo(folder).isDir()) {
        Error(context, QStringLiteral("dossier introuvable : %1").arg(folder));
        return ExitFailed;
    }
    // Not const, because it is moved into the Agenda below; diary must not be used after that.
    DiaryFolder diary = DiaryFolder::open(folder);
    if (diary.fd() < 0) {
        Error(context, QStringLiteral("le dossier %1 ne peut pas être ouvert").arg(folder));
        return ExitFailed;
    }
    // The pages are written through PageStore alone, under the folder's
    // writers' lock of each save, beside a window that may be running.
    Agenda agenda(AgendaPlace{std::move(diary), vdir, {}, context.timeZone});
    const Day today = Now().day;
    AgendaReport report = agenda.start(today);
    Tell(context, report);
    // Kept apart because report may be replaced below, and a failure of the first reading must
    // still count in the exit code.
    bool failed = report.failed;
    // The removal takes both a withheld removal and --retirer-absents; the option alone changes
    // nothing when start withheld none.
    if (report.withheldRemovals > 0 && arguments.removeAbsent) {
        report = agenda.removeWithheld(today);
        Tell(context, report);
        failed = failed || report.failed;
    }
    // report is the latest one. If start withholds 12 removals, the command fails without the
    // option; with it, the second report counts, and 0 left there gives success unless either step
    // failed.
    return failed || report.withheldRemovals > 0 ? ExitFailed : ExitDone;
}
