// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Commands.h"

#include "CalendarCommands.h"
#include "calendar/DateNames.h"
#include "cli/Arguments.h"
#include "runtime/Clock.h"
#include "runtime/Cp1252.h"
#include "runtime/DiaryFolder.h"
#include "search/DiaryIndex.h"
#include "search/IndexLocation.h"
#include "search/PageIndex.h"
#include "storage/PageFileNames.h"
#include "storage/PageStore.h"
#include "storage/PageTexts.h"
#include "storage/SlotMerge.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

#ifndef QUOTIDOR_VERSION
// Must be a string literal, quotes included, because it is joined to its neighbours inside
// kVersion.
#define QUOTIDOR_VERSION "0"
#endif

namespace
{

// Written out byte for byte, so its line breaks and indentation are what the user sees. It repeats
// defaults and exit codes that the code sets elsewhere, such as the 31 days of --exporter: change
// both together.
constexpr char kHelp[] =
    R"(Utilisation : quotidor [COMMANDE [OPTION]...]
Agenda quotidien. Sans commande, ouvre la fenêtre de l'agenda.

Commandes :
      --agenda [--du DATE] [--jours N]
                             affiche les rendez-vous et les notes de N jours
                             (7 par défaut) à partir de DATE (aujourd'hui par
                             défaut) ; les jours vides sont omis
      --ajouter "DATE HH:MM" TEXTE
                             ajoute TEXTE à la demi-heure de DATE à HH:MM, après
                             le texte déjà là (séparé par « ; ») ; une heure
                             hors de 07:00 à 19:59 va dans les notes du jour
      --ajouter --notes DATE TEXTE
                             ajoute TEXTE en dernière ligne des notes de DATE
      --chercher MOTS...     affiche les lignes des pages qui contiennent tous
                             les MOTS, les plus récentes d'abord
      --exporter FICHIER.ics [--du DATE] [--au DATE]
                             écrit dans FICHIER.ics (iCalendar) un rendez-vous
                             par case remplie, de --du (aujourd'hui par défaut)
                             à --au (31 jours en tout par défaut) ; les notes
                             ne sont pas exportées
      --importer FICHIER.ics ajoute aux pages les rendez-vous de FICHIER.ics :
                             de 07:00 à 19:59 à leur demi-heure, les autres et
                             ceux d'un jour entier dans les notes ; ce qui est
                             déjà là n'est pas répété ; les rendez-vous répétés
                             et les caractères qu'une page ne peut pas garder
                             ne sont pas repris et sont nommés
      --lire-agenda [--retirer-absents]
                             lit l'agenda partagé ($QUOTIDOR_AGENDA, sinon
                             celui choisi dans la fenêtre) comme la fenêtre à
                             son ouverture, et dit ce qu'elle dirait ; quand
                             bien des rendez-vous manquent à la fois, aucun
                             n'est retiré des pages, sauf avec
                             --retirer-absents
      --imprimer FICHIER.pdf [--jour | --semaine | --mois] [--du DATE]
                             écrit dans FICHIER.pdf, prêt à imprimer, le jour,
                             la semaine (par défaut, du lundi au dimanche) ou
                             le mois de DATE (aujourd'hui par défaut)
      --help                 affiche cette aide et quitte
      --version              affiche la version et quitte

Options :
      --dossier DOSSIER      le dossier de l'agenda (sinon $QUOTIDOR_HOME,
                             sinon ~/Quotidor)

DATE s'écrit JJ/MM/AAAA, « aujourd'hui » ou « demain ».

Avec un agenda partagé ($QUOTIDOR_AGENDA, sinon celui choisi dans la
fenêtre), --ajouter et --importer y écrivent aussi les jours changés avant de
rendre la main, pour le dossier qu'ouvre la fenêtre seulement.

Code de sortie : 0 si la commande a réussi, 1 si rien n'a été trouvé, si
l'écriture a été refusée, si un fichier n'a pas pu être lu ou écrit ou si des
rendez-vous absents n'ont pas été retirés, 2 si la commande est mal formée.
)";

// Three adjacent literals that the language joins into one: a raw string, the version and a second
// raw string, which starts with the line break after the version.
constexpr char kVersion[] = R"(quotidor (Quotidor) )" QUOTIDOR_VERSION R"(
Licence GPLv3+ : GNU GPL version 3 ou ultérieure <https://gnu.org/licenses/gpl.html>.
Ceci est un logiciel libre : vous êtes libre de le modifier et de le redistribuer.
Il n'y a AUCUNE GARANTIE, dans les limites permises par la loi.
)";

// The commands of this file print through this class, which carries the context with it so that
// they take one parameter for both.
class Output
{
public:
    explicit Output(const CliContext& context) : m_context(context) {}

    void line(const QString& text) const { m_context.writeOut((text + u'\n').toUtf8()); }
    // Adds no program name, so callers put "quotidor : " in the text themselves. A usage error's
    // message is printed just as the parser made it.
    void error(const QString& text) const { m_context.writeErr((text + u'\n').toUtf8()); }
    // A day's heading, in bold on a terminal.
    QString heading(const QString& text) const
    {
        // The escape codes need a terminal and colour not refused; output sent to a file or a pipe
        // stays plain text.
        if (!m_context.outIsTerminal || m_context.noColour)
            return text;
        return QStringLiteral("\x1b[1m") + text + QStringLiteral("\x1b[0m");
    }
    const CliContext& context() const { return m_context; }

private:
    // A reference, not a copy: the context must outlive the Output, as it does in RunCommandLine,
    // where both serve a single call.
    const CliContext& m_context;
};

// The minute of the day of a time given on the command line.
int MinuteOf(TimeOfDay time)
{
    // 09:30 gives 9 × 60 + 30 = 570. Anything below a minute is cut off, not rounded.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(time).count());
}

// --dossier wins over the window's folder. Existence isn't checked here, because commands differ:
// adding and importing create a missing folder, the others refuse it.
QString FolderPath(const Arguments& arguments, const CliContext& context)
{
    if (arguments.folder)
        return *arguments.folder;
    return WindowFolderPath(context);
}

// The folder, open; empty with the message given when it is not there.
std::optional<DiaryFolder> OpenFolder(const QString& path, const Output& output)
{
    if (!QFileInfo(path).isDir()) {
        output.error(QStringLiteral("quotidor : dossier introuvable : %1").arg(path));
        return std::nullopt;
    }
    // Not const, so that the return below can move it into the optional.
    DiaryFolder folder = DiaryFolder::open(path);
    if (folder.fd() < 0) {
        output.error(QStringLiteral("quotidor : le dossier %1 ne peut pas être ouvert").arg(path));
        return std::nullopt;
    }
    return folder;
}

// Notes without lines print nothing, not even the heading. Blank lines inside the notes are kept
// but not indented, so they carry no trailing spaces.
void PrintMemo(const Output& output, const QString& memo)
{
    const QStringList lines = MemoLines(memo);
    if (lines.isEmpty())
        return;
    output.line(QStringLiteral("Notes :"));
    for (const QString& line : lines)
        output.line(line.isEmpty() ? line : QStringLiteral("  ") + line);
}

// Walks the days one by one and prints those with something in them. A page that can't be read is
// reported and the walk goes on, so one bad page does not hide the rest; the exit code still tells
// of it. A range with nothing to show is a success.
int Agenda(const Arguments& arguments, const Output& output)
{
    const std::optional<DiaryFolder> folder =
        OpenFolder(FolderPath(arguments, output.context()), output);
    if (!folder)
        return ExitFailed;
    const PageStore store(*folder);
    int status = ExitDone;
    bool first = true;
    // The first day counts: 7 days from the 10th run to the 16th.
    for (int i = 0; i < arguments.days; ++i) {
        const Day day = arguments.from + std::chrono::days{i};
        // Leaves the loop, since each later day would be past the calendar too. A day without page
        // files is merely skipped, as a later one may have them.
        if (!day.inCalendar())
            break;
        if (!HasPageFiles(day))
            continue;
        const PageHalfLoad slotHalf = store.load(day, PageHalf::Slots);
        const PageHalfLoad memoHalf = store.load(day, PageHalf::Memo);
        // The two halves are loaded separately, so both can fail and each then gives its own
        // message.
        for (const PageHalfLoad* half : {&slotHalf, &memoHalf}) {
            if (half->result == PageHalfLoad::Result::Unreadable) {
                output.error(QStringLiteral("quotidor : %1").arg(half->failure));
                status = ExitFailed;
            }
        }
        const SlotTexts& texts = slotHalf.seen.texts.slotTexts;
        // A slot of spaces alone counts as empty. The printing loop below applies the same test,
        // so a heading is not left with nothing under it.
        const bool anySlot = std::any_of(texts.begin(), texts.end(), [](const QString& text) {
            return !text.trimmed().isEmpty();
        });
        if (!anySlot && MemoLines(memoHalf.seen.texts.memo).isEmpty())
            continue;
        // A blank line between two days, none before the first or after the last.
        if (!first)
            output.line({});
        first = false;
        output.line(output.heading(DateHeading(day)));
        // Slots are numbered from 1 and the array from 0: slot 1 is texts[0]. Number 0 is left
        // free to mean "no slot", as Add uses it.
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const QString& text = texts[std::size_t(slot - 1)];
            if (!text.trimmed().isEmpty())
                output.line(SlotTimeText(slot) + u' ' + text);
        }
        PrintMemo(output, memoHalf.seen.texts.memo);
    }
    return status;
}

// Checks the text and the date first, then makes or opens the folder, loads the half concerned,
// saves it if it changed and exports the day. A refusal in the first two checks leaves the disk
// untouched, without even a new folder.
int Add(const Arguments& arguments, const Output& output)
{
    // A slot holds one line: a line break typed into it would cut the page.
    QString text = arguments.text;
    // 0 stands for no slot, either because no time was given or because it lies outside the slots.
    // At 20:15, minute 1215, the text goes to the notes.
    const int slot = arguments.time ? SlotAtMinute(MinuteOf(*arguments.time)) : 0;
    const bool toMemo = arguments.toMemo || slot == 0;
    // Notes may hold several lines, so line breaks are replaced for a slot only. A text that goes
    // to the notes with a time gets that time in front, as its place on the page no longer tells
    // it.
    if (!toMemo)
        text.replace(u'\n', u' ');
    else if (arguments.time)
        text = MinuteText(MinuteOf(*arguments.time)) + u' ' + text;
    // Done after the text has its final form, so what is tested is what would be stored. Pages
    // hold Windows-1252, and a character outside it is named rather than replaced.
    if (!isCp1252Encodable(text)) {
        output.error(
            QStringLiteral("quotidor : ces caractères ne peuvent pas être enregistrés dans les "
                           "pages : %1 ; rien n'a été écrit")
                .arg(describeUnencodable(text)));
        return ExitFailed;
    }
    const Day date = arguments.day;
    if (!HasPageFiles(date)) {
        output.error(QStringLiteral("quotidor : le %1 n'a pas de page dans l'agenda")
                         .arg(DayInDigits(arguments.day)));
        return ExitFailed;
    }
    // Made when missing, as the launcher makes it.
    const QString path = FolderPath(arguments, output.context());
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path)) {
        output.error(QStringLiteral("quotidor : le dossier %1 ne peut pas être créé").arg(path));
        return ExitFailed;
    }
    const std::optional<DiaryFolder> folder = OpenFolder(path, output);
    if (!folder)
        return ExitFailed;
    const PageStore store(*folder);
    const PageHalf half = toMemo ? PageHalf::Memo : PageHalf::Slots;
    // Only the half that receives the text is loaded and saved, so the other half doesn't enter
    // into this addition.
    const PageHalfLoad load = store.load(date, half);
    // Stops here: going on would build the new text without the content that could not be read,
    // and save that.
    if (load.result == PageHalfLoad::Result::Unreadable) {
        output.error(QStringLiteral("quotidor : %1 ; rien n'a été écrit").arg(load.failure));
        return ExitFailed;
    }
    // A copy, because load.seen must stay as read: it is compared with the result below and handed
    // to save as the state the change started from.
    PageHalfTexts texts = load.seen.texts;
    if (toMemo) {
        texts.memo = AppendMemoLine(texts.memo, text);
    } else {
        // A reference into texts, so the assignment changes the half that will be saved.
        QString& slotText = texts.slotTexts[std::size_t(slot - 1)];
        slotText = JoinSlotTexts(slotText, text);
    }
    // A text the slot holds already is not repeated: the page is left as it
    // is, so that a script may add the same line again.
    if (texts != load.seen.texts) {
        // An optional hook that runs between the load and the save, the moment when another writer
        // can change the page. It isn't called when there is nothing to write.
        if (output.context().beforeWrite)
            output.context().beforeWrite();
        // load.seen lets the store notice a page that changed in the meantime; the outcome comes
        // back as a merge, a kept copy or a failure.
        const PageHalfSave save = store.save(date, half, texts, true, load.seen);
        // Told before the failure test, so the user learns where the other version is even when
        // the save failed.
        if (!save.keptCopy.isEmpty())
            output.error(QStringLiteral("quotidor : la page a changé pendant l'ajout ; l'autre "
                                        "version est gardée dans %1")
                             .arg(save.keptCopy));
        if (save.result == PageHalfSave::Result::Failed) {
            output.error(QStringLiteral("quotidor : %1").arg(save.failure));
            return ExitFailed;
        }
        // The page changed since it was read and took the addition in: what
        // it holds now is the merge, which may leave nothing to write when
        // the other writer had added the same text.
        if (save.merge)
            texts = save.merge->texts;
    }
    // Exported even when the page held the text already: an export that
    // failed before is made now.
    const bool exported = WriteThroughToAgenda(path, {date}, {}, output.context());
    // Shows the page as it stands now, with the earlier text and what a merge brought in, and not
    // just the words added.
    if (toMemo)
        PrintMemo(output, texts.memo);
    else
        output.line(SlotTimeText(slot) + u' ' + texts.slotTexts[std::size_t(slot - 1)]);
    // A failed export gives ExitFailed although the page keeps the addition. Running the command
    // again tries the export anew and does not repeat the text.
    return exported ? ExitDone : ExitFailed;
}

// Brings the index up to date with the folder, then asks it. Hits go to the standard output and
// progress to the error output, so a pipe receives hits alone.
int Search(const Arguments& arguments, const Output& output)
{
    const QString path = FolderPath(arguments, output.context());
    // Opened only to check the folder and report a failure; the handle is dropped at once, as the
    // index works from the path.
    if (!OpenFolder(path, output))
        return ExitFailed;
    // The index file's place is worked out from this path. Made absolute, a relative --dossier
    // leads to the same index wherever the shell stands.
    const QString folder = QFileInfo(path).absoluteFilePath();
    PageIndex index(folder, IndexFilePath(folder, output.context().cacheFolder));
    // The index catches up with the folder first: the window's own search
    // does so too before it answers.
    index.beginUpdate();
    // Taken once, before the updates, so that the "sur" figure stays fixed while the count moves.
    const int total = index.pagesToUpdate();
    // Without a terminal the carriage returns would pile up in a log, and with no page to update
    // there is no progress to show.
    const bool showProgress = output.context().errIsTerminal && total > 0;
    const auto progress = [&] {
        // The carriage return brings the cursor back to the start, so each count overwrites the
        // one before.
        if (showProgress)
            output.context().writeErr(QStringLiteral("\rIndexation : %1 pages sur %2")
                                          .arg(index.updatedPages())
                                          .arg(total)
                                          .toUtf8());
    };
    progress();
    constexpr int PagesAtOnce = 200;
    // Goes on until updateSome returns false. Working in batches of 200 is what lets the line move
    // during a long update.
    while (index.updateSome(PagesAtOnce))
        progress();
    // The line is cleared once the index has caught up: the hits follow alone.
    if (showProgress)
        output.context().writeErr("\r\x1b[K");
    const QList<SearchHit> hits = index.find(arguments.text, DiaryIndex::MaxDays);
    for (const SearchHit& hit : hits) {
        // As in Add, a slot number of 0 is no slot: the hit is in the notes.
        output.line(DayInDigits(hit.day) + QStringLiteral("  ") +
                    (hit.slot > 0 ? SlotTimeText(hit.slot) : QStringLiteral("Notes")) +
                    QStringLiteral("  ") + hit.text);
    }
    // No hit gives exit code 1, which lets a script test the search as it would with grep.
    return hits.isEmpty() ? ExitFailed : ExitDone;
}

// The command line becomes either an error or a set of arguments, and one command runs. Its return
// value is the program's exit code.
int Run(const QStringList& commandLine, const Output& output)
{
    // Today's date is passed in, since the command line may say "aujourd'hui" or "demain" or leave
    // the date out.
    const auto parsed = ParseArguments(commandLine, Now().day);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        output.error(error->message);
        return ExitUsage;
    }
    // Can't throw: the error case has returned above. The reference points into parsed, which
    // lives until the command is done.
    const Arguments& arguments = std::get<Arguments>(parsed);
    // Has no default case, so a compiler can warn when a new Command is not handled here. The
    // return after the switch covers a value outside the list.
    switch (arguments.command) {
    case Command::Help:
        output.context().writeOut(kHelp);
        return ExitDone;
    case Command::Version:
        output.context().writeOut(kVersion);
        return ExitDone;
    case Command::Agenda:
        return Agenda(arguments, output);
    case Command::Add:
        return Add(arguments, output);
    case Command::Search:
        return Search(arguments, output);
    case Command::Export:
        return ExportCalendarFile(arguments, FolderPath(arguments, output.context()),
                                  output.context());
    case Command::Import:
        return ImportCalendarFile(arguments, FolderPath(arguments, output.context()),
                                  output.context());
    case Command::ReadAgenda:
        return ReadSharedAgenda(arguments, FolderPath(arguments, output.context()),
                                output.context());
    case Command::Print:
        // The context may come without a print callback; the command then says so and fails
        // instead of calling it.
        if (!output.context().print) {
            output.error(QStringLiteral("quotidor : l'impression n'est pas disponible ici"));
            return ExitFailed;
        }
        return output.context().print(arguments, FolderPath(arguments, output.context()));
    }
    return ExitUsage;
}

} // namespace

// The last stop for exceptions: whatever a command throws becomes a message and ExitFailed, so
// callers get an exit code and no exception from a command. The commands catch the file errors
// they can explain better themselves.
int RunCommandLine(const QStringList& arguments, const CliContext& context)
{
    const Output output(context);
    try {
        return Run(arguments, output);
    } catch (const std::exception& error) {
        // what() is bytes in the system's encoding, hence the conversion from local 8-bit text.
        output.error(QStringLiteral("quotidor : %1").arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        output.error(QStringLiteral("quotidor : erreur inattendue"));
    }
    return ExitFailed;
}
