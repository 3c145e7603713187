// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer of a diary folder at once, as processes: a few quotidor-cli
// loops adding words, a stand-in for Syncthing renaming its own versions over
// the pages without a lock, and a page saved through PageStore as the window
// saves it. Each round starts them together on a fresh folder of three days;
// once they are done, every word a writer was told is saved must be in its
// day's page exactly once, where it was added, or else in a conflict copy
// that a writer was told of. Any failure names the words, where they were
// added and where they are now, and the seed that replays the round.
//
//     writers_soak [--cli PROGRAM] [--seed N] [--rounds N] [--steps N]
//                  [--writers N] [--keep-going] [--keep]
//
// Round r of a run with seed S plays with seed S + r: "--seed S+r --rounds 1"
// plays it alone. Apart from the order in which the processes meet, a seed
// gives the same words, places, edits and pauses.
#include "SoakWriters.h"

#include "runtime/Errors.h"
#include "storage/ConflictCopies.h"
#include "storage/DayFiles.h"
#include "storage/PageFileNames.h"
#include "storage/SlotMerge.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

struct Options {
    QString program; // this program, for the line that replays a round
    QString cli = QStringLiteral(QUOTIDOR_CLI);
    std::uint64_t seed = 0;
    bool seedGiven = false;
    int rounds = 20;
    int steps = 12;
    int cliWriters = 3;
    bool keepGoing = false;
    bool keep = false;
};

void Print(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

std::optional<Options> ParseOptions(int argc, char* argv[])
{
    Options options;
    options.program = QString::fromLocal8Bit(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= argc)
                return std::nullopt;
            return QString::fromLocal8Bit(argv[++i]);
        };
        const auto number = [&](auto& into, long long least) {
            const std::optional<QString> text = value();
            bool ok = false;
            const qulonglong n = text ? text->toULongLong(&ok) : 0;
            if (!ok || static_cast<long long>(n) < least)
                return false;
            into = std::remove_reference_t<decltype(into)>(n);
            return true;
        };
        bool ok = true;
        if (option == u"--cli") {
            const std::optional<QString> path = value();
            ok = path.has_value();
            options.cli = path.value_or(QString());
        } else if (option == u"--seed") {
            ok = number(options.seed, 0);
            options.seedGiven = true;
        } else if (option == u"--rounds") {
            ok = number(options.rounds, 1);
        } else if (option == u"--steps") {
            ok = number(options.steps, 1);
        } else if (option == u"--writers") {
            ok = number(options.cliWriters, 1);
        } else if (option == u"--keep-going") {
            options.keepGoing = true;
        } else if (option == u"--keep") {
            options.keep = true;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "usage: writers_soak [--cli PROGRAM] [--seed N] [--rounds N] "
                                 "[--steps N] [--writers N] [--keep-going] [--keep]\n");
            return std::nullopt;
        }
    }
    return options;
}

// --- The round's processes ------------------------------------------------------

struct Writer {
    QString name; // cli1, sync, page
    QString journal;
    pid_t pid = 0;
    QString ended; // empty when it ended well
};

// Each writer runs in a process group of its own, so that a writer that hangs
// is stopped with the programs it started.
constexpr auto kRoundLimit = std::chrono::seconds(60);

void StartWriters(std::vector<Writer>& writers, const Options& options, const SoakRound& round)
{
    int gate[2];
    if (::pipe(gate) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    for (std::size_t i = 0; i < writers.size(); ++i) {
        Writer& writer = writers[i];
        SoakRound own = round;
        own.journal = writer.journal;
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("fork");
            std::exit(2);
        }
        if (pid == 0) {
            ::setpgid(0, 0);
            ::close(gate[1]);
            // All start at once, when the gate closes.
            char byte = 0;
            while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
            }
            ::close(gate[0]);
            if (writer.name == u"sync")
                RunRenamer(own);
            else if (writer.name == u"page")
                RunPageStoreWriter(own);
            else
                RunCliWriter(own, int(i) + 1, options.cli);
            ::_exit(0);
        }
        ::setpgid(pid, pid);
        writer.pid = pid;
    }
    ::close(gate[0]);
    ::close(gate[1]);
}

void WaitForWriters(std::vector<Writer>& writers)
{
    const auto deadline = std::chrono::steady_clock::now() + kRoundLimit;
    std::size_t running = writers.size();
    while (running > 0) {
        for (Writer& writer : writers) {
            if (writer.pid == 0)
                continue;
            int status = 0;
            const pid_t done = ::waitpid(writer.pid, &status, WNOHANG);
            if (done == 0)
                continue;
            if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                writer.ended = QStringLiteral("ended with status %1").arg(status);
            writer.pid = 0;
            --running;
        }
        if (running == 0)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            for (Writer& writer : writers) {
                if (writer.pid == 0)
                    continue;
                ::kill(-writer.pid, SIGKILL);
                ::waitpid(writer.pid, nullptr, 0);
                writer.ended = QStringLiteral("still running after %1 s: stopped")
                                   .arg(std::chrono::seconds(kRoundLimit).count());
                writer.pid = 0;
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// --- The pages before and after -------------------------------------------------

struct Added {
    QString word;
    SoakPlace place;
    QString writer;
};

// Some texts the page holds before the writers come: the first day has both
// files, the second a slot file only, the third none.
std::vector<Added> WriteFirstPages(const QString& folder)
{
    std::vector<Added> first{
        {QStringLiteral("seed0_7"), {0, 7}, QStringLiteral("setup")},
        {QStringLiteral("seed0_12"), {0, 12}, QStringLiteral("setup")},
        {QStringLiteral("seed0_notes"), {0, kNotes}, QStringLiteral("setup")},
        {QStringLiteral("seed1_3"), {1, 3}, QStringLiteral("setup")},
    };
    const DiaryFolder diary = DiaryFolder::open(folder);
    SlotTexts day0{};
    day0[6] = QStringLiteral("seed0_7");
    day0[11] = QStringLiteral("seed0_12");
    WriteSlotFile(diary, SlotFileName(SoakDay(0)), day0);
    WriteMemoFile(diary, MemoFileName(SoakDay(0)), QStringLiteral("seed0_notes"));
    SlotTexts day1{};
    day1[2] = QStringLiteral("seed1_3");
    WriteSlotFile(diary, SlotFileName(SoakDay(1)), day1);
    return first;
}

// The texts of a page file or of a copy of one, by slot (kNotes for the
// notes), split into the words the writers add.
struct FileWords {
    QString name;
    std::map<int, QStringList> bySlot;
    QString unreadable;
};

FileWords ReadFileWords(const QString& folder, const QString& name, bool isMemo)
{
    FileWords file{name, {}, {}};
    const QString path = folder + u'/' + name;
    try {
        if (isMemo) {
            const QString memo = ReadMemoFile(path);
            if (!memo.isEmpty())
                file.bySlot[kNotes] = memo.split(u'\n');
        } else {
            const SlotFileContents contents = ReadSlotFileContents(path);
            for (int slot = 1; slot <= kSlotCount; ++slot) {
                const QString& text = contents.texts[std::size_t(slot - 1)];
                if (text.isEmpty())
                    continue;
                QStringList parts = text.split(QString::fromUtf16(kSlotTextSeparator));
                for (QString& part : parts)
                    part = part.trimmed();
                file.bySlot[slot] = parts;
            }
            if (!contents.extraLines.isEmpty())
                file.unreadable = QStringLiteral("lines after the 26th: ") +
                                  QString::fromLatin1(contents.extraLines.left(80));
        }
    } catch (const EFileNotFound&) {
    } catch (const EPlatformError& error) {
        file.unreadable = error.message();
    }
    return file;
}

int DayOfKey(const QString& key)
{
    for (int day = 0; day < kSoakDays; ++day) {
        if (SoakDayKey(day) == key)
            return day;
    }
    return -1;
}

// --- The check ---------------------------------------------------------------------

struct RoundReport {
    QStringList problems;
    QStringList failures; // told to the writers, not losses
    int added = 0;
    int keptAside = 0;
    int refused = 0;
    std::map<QString, int> addedBy;
};

QString Where(const std::vector<SoakPlace>& places)
{
    QStringList texts;
    for (const SoakPlace& place : places)
        texts << PlaceText(place);
    return texts.join(QStringLiteral(", "));
}

RoundReport Check(const QString& folder, const std::vector<Writer>& writers,
                  std::vector<Added> added)
{
    RoundReport report;
    QSet<QString> told;
    QSet<QString> everyWord;
    for (const Added& each : added)
        everyWord.insert(each.word);
    for (const Writer& writer : writers) {
        if (!writer.ended.isEmpty())
            report.problems << QStringLiteral("writer %1 %2").arg(writer.name, writer.ended);
        for (const JournalLine& line : ReadJournal(writer.journal)) {
            const QStringList& f = line.fields;
            if ((line.kind == u"added" || line.kind == u"refused") && f.size() >= 3) {
                everyWord.insert(f[0]);
                if (line.kind == u"added") {
                    added.push_back({f[0], {f[1].toInt(), f[2].toInt()}, writer.name});
                } else {
                    ++report.refused;
                    report.failures
                        << QStringLiteral("%1: %2 not added to %3: %4")
                               .arg(writer.name, f[0], PlaceText({f[1].toInt(), f[2].toInt()}),
                                    f.value(3));
                }
            } else if (line.kind == u"told" && !f.isEmpty()) {
                // One save may have kept more than one version.
                for (const QString& name : f[0].split(QStringLiteral(", ")))
                    told.insert(name);
            } else if (line.kind == u"failed" && !f.isEmpty()) {
                report.failures << writer.name + QStringLiteral(": ") + f[0];
            } else if (line.kind == u"fault" && !f.isEmpty()) {
                report.problems << writer.name + QStringLiteral(": ") + f[0];
            }
        }
    }

    // Where each word is now: in the pages, and in each copy.
    std::map<QString, std::vector<SoakPlace>> inPages;
    std::map<QString, QStringList> inCopies; // word -> copies of its day holding it
    QStringList copies;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : entries) {
        const std::optional<PageFile> page = ParsePageFile(name);
        const QString copyDay = ConflictCopyDayKey(name);
        const int day = page ? DayOfKey(DayKey(page->day)) : DayOfKey(copyDay);
        if (day < 0) {
            report.problems << QStringLiteral("%1 was left in the folder").arg(name);
            continue;
        }
        const bool isMemo = page ? page->isMemo : name.endsWith(QStringLiteral(".tx1"));
        const FileWords file = ReadFileWords(folder, name, isMemo);
        if (!file.unreadable.isEmpty())
            report.problems << QStringLiteral("%1: %2").arg(name, file.unreadable);
        if (!page) {
            copies << name;
            if (!told.contains(name))
                report.problems
                    << QStringLiteral("%1 was kept and no writer was told of it").arg(name);
        }
        for (const auto& [slot, words] : file.bySlot) {
            for (const QString& word : words) {
                if (!page) {
                    inCopies[word] << name;
                    continue;
                }
                inPages[word].push_back({day, slot});
                if (!everyWord.contains(word))
                    report.problems << QStringLiteral("%1 holds \"%2\", which no writer wrote")
                                           .arg(PlaceText({day, slot}), word);
            }
        }
    }
    for (const QString& copy : told) {
        if (!copies.contains(copy))
            report.problems << QStringLiteral("%1 was told of and is not in the folder").arg(copy);
    }

    for (const Added& each : added) {
        ++report.added;
        ++report.addedBy[each.writer.startsWith(u"cli") ? QStringLiteral("cli") : each.writer];
        const std::vector<SoakPlace>& places = inPages[each.word];
        const QString who = QStringLiteral("%1 (added by %2 to %3)")
                                .arg(each.word, each.writer, PlaceText(each.place));
        if (places.size() == 1 && places.front() == each.place)
            continue;
        if (places.size() > 1) {
            report.problems << QStringLiteral("twice  %1 is %2 times in the page: %3")
                                   .arg(who)
                                   .arg(places.size())
                                   .arg(Where(places));
            continue;
        }
        if (places.size() == 1) {
            report.problems
                << QStringLiteral("moved  %1 is in %2 instead").arg(who, PlaceText(places.front()));
            continue;
        }
        const QString day = SoakDayKey(each.place.day) + u'.';
        QStringList toldCopies;
        QStringList untoldCopies;
        for (const QString& copy : inCopies[each.word]) {
            if (!copy.startsWith(day))
                continue;
            (told.contains(copy) ? toldCopies : untoldCopies) << copy;
        }
        if (!toldCopies.isEmpty()) {
            ++report.keptAside;
        } else if (!untoldCopies.isEmpty()) {
            report.problems << QStringLiteral(
                                   "hidden %1 is only in %2, which no writer was told of")
                                   .arg(who, untoldCopies.join(QStringLiteral(", ")));
        } else {
            report.problems << QStringLiteral("lost   %1 is in no page and no copy").arg(who);
        }
    }
    // A word whose writer was not told it was saved may be there or not, but once.
    QSet<QString> checked;
    for (const Added& each : added)
        checked.insert(each.word);
    for (const auto& [word, places] : inPages) {
        if (!checked.contains(word) && places.size() > 1)
            report.problems << QStringLiteral("twice  %1 (not added) is %2 times in the page: %3")
                                   .arg(word)
                                   .arg(places.size())
                                   .arg(Where(places));
    }
    return report;
}

// The pages and copies as they ended, for a failure's report.
void PrintFolder(const QString& folder)
{
    const QStringList entries = QDir(folder).entryList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : entries) {
        const bool isMemo = name.endsWith(QStringLiteral(".tx1"));
        const FileWords file = ReadFileWords(folder, name, isMemo);
        Print(QStringLiteral("    %1").arg(name));
        for (const auto& [slot, words] : file.bySlot)
            Print(QStringLiteral("      %1  %2")
                      .arg(slot == kNotes ? QStringLiteral("notes") : SoakSlotTime(slot),
                           words.join(slot == kNotes ? QStringLiteral(" | ")
                                                     : QString::fromUtf16(kSlotTextSeparator))));
    }
}

QStringList WriterNames(const Options& options)
{
    QStringList names;
    for (int i = 1; i <= options.cliWriters; ++i)
        names << QStringLiteral("cli%1").arg(i);
    return names << QStringLiteral("sync") << QStringLiteral("page");
}

// At most this many of the failures told to the writers in the rounds that passed.
constexpr int kFailuresShown = 10;

struct Totals {
    int failuresShown = 0;
    int failedRounds = 0;
    int added = 0;
    int keptAside = 0;
    int refused = 0;
    int problems = 0;
    std::map<QString, int> addedBy;
};

// One round; false when it found a fault.
bool RunRound(const Options& options, int round, std::uint64_t seed, Totals& totals)
{
    QTemporaryDir base(QDir::tempPath() + QStringLiteral("/quotidor-soak.XXXXXX"));
    if (!base.isValid()) {
        Print(QStringLiteral("cannot make a temporary folder"));
        std::exit(2);
    }
    base.setAutoRemove(!options.keep);
    const QString folder = base.filePath(QStringLiteral("diary"));
    QDir().mkpath(folder);
    // The writers' runtime folder is the round's own, as a session's is.
    const QString runtime = base.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);

    std::vector<Added> first = WriteFirstPages(folder);
    std::vector<Writer> writers;
    for (const QString& name : WriterNames(options))
        writers.push_back({name, base.filePath(name + QStringLiteral(".journal")), 0, {}});
    const SoakRound plan{folder, {}, seed, options.steps};
    StartWriters(writers, options, plan);
    WaitForWriters(writers);

    const RoundReport report = Check(folder, writers, std::move(first));
    totals.added += report.added;
    totals.keptAside += report.keptAside;
    totals.refused += report.refused;
    for (const auto& [writer, count] : report.addedBy)
        totals.addedBy[writer] += count;
    if (report.problems.isEmpty()) {
        // Failures the writers were told of lose nothing, but are worth a look.
        for (const QString& failure : report.failures) {
            if (++totals.failuresShown <= kFailuresShown)
                Print(QStringLiteral("round %1 (seed %2), told: %3")
                          .arg(round)
                          .arg(seed)
                          .arg(failure));
        }
        return true;
    }

    ++totals.failedRounds;
    totals.problems += int(report.problems.size());
    Print(QStringLiteral("round %1 (seed %2): %3 problems, %4 words added")
              .arg(round)
              .arg(seed)
              .arg(report.problems.size())
              .arg(report.added));
    for (const QString& problem : report.problems)
        Print(QStringLiteral("  ") + problem);
    for (const QString& failure : report.failures)
        Print(QStringLiteral("  (told) ") + failure);
    Print(QStringLiteral("  the folder at the end:"));
    PrintFolder(folder);
    if (options.keep)
        Print(QStringLiteral("  kept in %1").arg(base.path()));
    Print(QStringLiteral("  replay: %1 --cli %2 --seed %3 --rounds 1 --steps %4 --writers %5")
              .arg(options.program, options.cli)
              .arg(seed)
              .arg(options.steps)
              .arg(options.cliWriters));
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    std::optional<Options> parsed = ParseOptions(argc, argv);
    if (!parsed)
        return 2;
    Options& options = *parsed;
    if (!options.seedGiven)
        options.seed = std::random_device{}();
    if (::access(QFile::encodeName(options.cli).constData(), X_OK) != 0) {
        std::fprintf(stderr, "writers_soak: no program at %s\n", qPrintable(options.cli));
        return 2;
    }
    Print(QStringLiteral("writers_soak: seed %1, %2 rounds of %3 steps, %4 quotidor-cli writers, "
                         "a renamer and a page store")
              .arg(options.seed)
              .arg(options.rounds)
              .arg(options.steps)
              .arg(options.cliWriters));
    std::fflush(stdout);

    Totals totals;
    for (int round = 0; round < options.rounds; ++round) {
        const bool passed = RunRound(options, round, options.seed + std::uint64_t(round), totals);
        std::fflush(stdout);
        if (!passed && !options.keepGoing)
            break;
    }
    Print(QStringLiteral("%1 words added (%2 by quotidor-cli, %3 by the renamer, %4 by the page "
                         "store), %5 of them found only in conflict copies they were told of; "
                         "%6 refused")
              .arg(totals.added)
              .arg(totals.addedBy[QStringLiteral("cli")])
              .arg(totals.addedBy[QStringLiteral("sync")])
              .arg(totals.addedBy[QStringLiteral("page")])
              .arg(totals.keptAside)
              .arg(totals.refused));
    if (totals.failedRounds > 0) {
        Print(QStringLiteral("FAILED: %1 rounds with %2 problems (seed %3)")
                  .arg(totals.failedRounds)
                  .arg(totals.problems)
                  .arg(options.seed));
        return 1;
    }
    // A run where a kind of writer never got a word in proves nothing of it.
    for (const QString& writer :
         {QStringLiteral("cli"), QStringLiteral("sync"), QStringLiteral("page")}) {
        if (totals.addedBy[writer] == 0) {
            Print(QStringLiteral("FAILED: no word of %1 was ever saved").arg(writer));
            return 1;
        }
    }
    Print(QStringLiteral("passed: every word is in its page once, or in a copy its writer was "
                         "told of"));
    return 0;
}
