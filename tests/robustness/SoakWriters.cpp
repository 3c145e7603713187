// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoakWriters.h"

#include "runtime/Clock.h"
#include "runtime/DiaryFolder.h"
#include "storage/ConflictCopies.h"
#include "storage/DayFiles.h"
#include "storage/PageStore.h"
#include "storage/SlotMerge.h"

#include <QFile>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// The slots the words go to: few, so that the writers meet often.
constexpr std::array kSoakSlots{3, 7, 12};

std::uint64_t Pick(std::mt19937_64& random, std::uint64_t count)
{
    return random() % count;
}

SoakPlace PickPlace(std::mt19937_64& random, int day)
{
    // A quarter of the words go to the notes.
    const std::uint64_t choice = Pick(random, kSoakSlots.size() + 1);
    return {day, choice == kSoakSlots.size() ? kNotes : kSoakSlots[choice]};
}

SoakPlace PickPlace(std::mt19937_64& random)
{
    return PickPlace(random, int(Pick(random, kSoakDays)));
}

// A pause of up to maxMs, so that the writers' steps spread over the same
// span of time as the command line's starts.
void Pause(std::mt19937_64& random, int maxMs)
{
    ::usleep(useconds_t(Pick(random, std::uint64_t(maxMs) * 1000 + 1)));
}

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString OneLine(QString text)
{
    return text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ').trimmed();
}

// Written with write(2) a line at a time: a forked writer ends with _exit,
// which flushes no stream.
class Journal
{
public:
    explicit Journal(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(),
                      O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644))
    {
    }
    ~Journal()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    void added(const QString& word, const SoakPlace& place)
    {
        line({QStringLiteral("added"), word, QString::number(place.day),
              QString::number(place.slot)});
    }
    void refused(const QString& word, const SoakPlace& place, const QString& reason)
    {
        line({QStringLiteral("refused"), word, QString::number(place.day),
              QString::number(place.slot), OneLine(reason)});
    }
    void told(const QString& copyName) { line({QStringLiteral("told"), copyName}); }
    void fault(const QString& text) { line({QStringLiteral("fault"), OneLine(text)}); }
    void failed(const QString& text) { line({QStringLiteral("failed"), OneLine(text)}); }

private:
    void line(const QStringList& fields)
    {
        const QByteArray bytes = fields.join(u'\t').toUtf8() + '\n';
        qsizetype done = 0;
        while (m_fd >= 0 && done < bytes.size()) {
            const ssize_t n =
                ::write(m_fd, bytes.constData() + done, std::size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            done += n;
        }
    }

    int m_fd;
};

// --- quotidor-cli, as a shell script runs it ----------------------------------

struct ProgramRun {
    int status = -1; // the exit status, or -1 when it ended otherwise
    QString otherwise;
    QString errors;
};

ProgramRun RunProgram(const QString& program, const QStringList& arguments)
{
    ProgramRun run;
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        run.otherwise = QStringLiteral("pipe: %1").arg(Reason(errno));
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(errors[1]);
    if (spawned != 0) {
        ::close(errors[0]);
        run.otherwise = QStringLiteral("posix_spawn: %1").arg(Reason(spawned));
        return run;
    }
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(errors[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(errors[0]);
    run.errors = QString::fromUtf8(bytes);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    else
        run.otherwise = QStringLiteral("status %1").arg(status);
    return run;
}

// --- Syncthing's way: a temporary renamed over the page, no lock ---------------

bool ReadAll(int fd, QByteArray& bytes)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, n);
    }
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += n;
    }
    return true;
}

// The file's bytes and which file it was; exists false when there was none.
struct SeenFile {
    bool exists = false;
    struct stat status {
    };
    QByteArray bytes;
};

bool ReadFileAt(int folder, const QByteArray& name, SeenFile& file, QString& failure)
{
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        failure =
            QStringLiteral("lecture de %1 : %2").arg(QString::fromLocal8Bit(name), Reason(errno));
        return false;
    }
    file.exists = ::fstat(fd, &file.status) == 0 && ReadAll(fd, file.bytes);
    if (!file.exists)
        failure =
            QStringLiteral("lecture de %1 : %2").arg(QString::fromLocal8Bit(name), Reason(errno));
    ::close(fd);
    return file.exists;
}

// The page's bytes with the word added: a line at the end of the notes, or
// " ; word" after the slot's text. The byte-level edit keeps every other byte
// as it was, as a sync engine carries another device's file.
QByteArray WithWord(const QByteArray& page, int slot, const QString& word)
{
    const QByteArray added = word.toLatin1();
    if (slot == kNotes) {
        QByteArray memo = page;
        if (!memo.isEmpty() && !memo.endsWith('\n') && !memo.endsWith('\r'))
            memo += "\r\n";
        return memo + added + "\r\n";
    }
    QList<QByteArray> lines;
    QByteArray rest = page;
    while (lines.size() < kSlotCount && !rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        QByteArray line = end < 0 ? rest : rest.left(end);
        rest = end < 0 ? QByteArray() : rest.mid(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
    }
    while (lines.size() < kSlotCount)
        lines << QByteArray();
    QByteArray& text = lines[slot - 1];
    text = text.isEmpty() ? added : text + " ; " + added;
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes + rest;
}

struct RenameTry {
    enum class Result { Done, Again, Failed };
    Result result = Result::Failed;
    QString copy; // the other version, kept under this name
    QString failure;
};

// One try of Syncthing's replace: read the page, write the version with the
// word into a temporary, swap the two names. What comes out under the
// temporary's name is the page as it was at the swap: gone when it is the
// version read, kept as a conflict copy when someone replaced the page in
// between, since no version that was never seen may be lost.
RenameTry RenameOnce(int folder, const QString& name, int slot, const QString& word)
{
    RenameTry attempt;
    const QByteArray fileName = QFile::encodeName(name);
    const QByteArray temporary = ".syncthing." + fileName + ".tmp";
    SeenFile read;
    if (!ReadFileAt(folder, fileName, read, attempt.failure))
        return attempt;

    const int fd =
        ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        attempt.failure = QStringLiteral("création de %1 : %2")
                              .arg(QString::fromLocal8Bit(temporary), Reason(errno));
        return attempt;
    }
    const bool written = WriteAll(fd, WithWord(read.bytes, slot, word)) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        attempt.failure = QStringLiteral("écriture de %1 : %2")
                              .arg(QString::fromLocal8Bit(temporary), Reason(errno));
        ::unlinkat(folder, temporary.constData(), 0);
        return attempt;
    }

    const unsigned int how = read.exists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    if (::renameat2(folder, temporary.constData(), folder, fileName.constData(), how) != 0) {
        const int error = errno;
        ::unlinkat(folder, temporary.constData(), 0);
        // Gone since the read, or made since: read it again.
        if ((read.exists && error == ENOENT) || (!read.exists && error == EEXIST)) {
            attempt.result = RenameTry::Result::Again;
            return attempt;
        }
        attempt.failure = QStringLiteral("renameat2 : %1").arg(Reason(error));
        return attempt;
    }
    attempt.result = RenameTry::Result::Done;
    if (!read.exists)
        return attempt;

    SeenFile out;
    QString unread;
    const bool sameFile = ReadFileAt(folder, temporary, out, unread) && out.exists &&
                          out.status.st_dev == read.status.st_dev &&
                          out.status.st_ino == read.status.st_ino && out.bytes == read.bytes;
    if (sameFile) {
        ::unlinkat(folder, temporary.constData(), 0);
        return attempt;
    }
    for (int n = 1; n <= 100; ++n) {
        const QString maker =
            n == 1 ? QStringLiteral("RENAMER") : QStringLiteral("RENAMER-%1").arg(n);
        const QString copy = ConflictCopyName(name, Now(), maker);
        if (::renameat2(folder, temporary.constData(), folder, QFile::encodeName(copy).constData(),
                        RENAME_NOREPLACE) == 0) {
            attempt.copy = copy;
            return attempt;
        }
        if (errno != EEXIST)
            break;
    }
    attempt.failure = QStringLiteral("la version écartée reste dans %1 : %2")
                          .arg(QString::fromLocal8Bit(temporary), Reason(errno));
    return attempt;
}

// --- The window's way: texts in memory, saved through PageStore ---------------

struct Typed {
    QString word;
    int slot = 0;
};

bool Holds(const PageHalfTexts& texts, int slot, const QString& word)
{
    const QStringList parts =
        slot == kNotes
            ? texts.memo.split(u'\n')
            : texts.slotTexts[std::size_t(slot - 1)].split(QString::fromUtf16(kSlotTextSeparator));
    for (const QString& part : parts) {
        if (part.trimmed() == word)
            return true;
    }
    return false;
}

// One half of the page shown, as DayPage keeps it: the texts (the fields),
// what was last read or written of its file, whether it changed here since,
// and the words typed into it that no save has taken yet.
struct ShownHalf {
    PageHalf which;
    PageHalfTexts texts;
    PageHalfSeen seen;
    bool changed = false;
    bool unread = false;
    std::vector<Typed> typed;
};

class ShownPage
{
public:
    ShownPage(const PageStore& store, Journal& journal) : m_store(store), m_journal(journal) {}

    int day() const { return m_day; }

    void load(int day)
    {
        m_day = day;
        for (ShownHalf* half : {&m_slots, &m_memo}) {
            half->typed.clear();
            showLoaded(*half, m_store.load(SoakDay(day), half->which));
        }
    }

    // Both halves, as DayPage::save; false when one failed.
    bool save()
    {
        const bool slotsSaved = saveHalf(m_slots);
        const bool memoSaved = saveHalf(m_memo);
        return slotsSaved && memoSaved;
    }

    // The window's answer to a change of the folder (DayPage::followDisk).
    void follow()
    {
        for (ShownHalf* half : {&m_slots, &m_memo}) {
            if (half->unread)
                continue;
            const PageHalfChange change =
                m_store.changedSince(SoakDay(m_day), half->which, half->seen.stamp);
            switch (change.result) {
            case PageHalfChange::Result::Unchanged:
                break;
            case PageHalfChange::Result::SameBytes:
                half->seen.stamp = change.stamp;
                break;
            case PageHalfChange::Result::Changed:
                if (Unedited(*half)) {
                    showLoaded(*half, m_store.load(SoakDay(m_day), half->which));
                    break;
                }
                if (PageHalfMerge merged =
                        m_store.merge(SoakDay(m_day), half->which, textsOf(*half), half->seen);
                    merged.result == PageHalfMerge::Result::Merged)
                    showMerged(*half, std::move(merged));
                break;
            }
            checkTyped(*half);
        }
    }

    // Types the word into the slot or the notes: at the end, as most typing
    // goes, or somewhere in the middle of the text there.
    void type(std::mt19937_64& random, const QString& word, int slot)
    {
        ShownHalf& half = slot == kNotes ? m_memo : m_slots;
        if (half.unread)
            return;
        const bool atEnd = Pick(random, 2) == 0;
        if (slot == kNotes) {
            QString& memo = half.texts.memo;
            QStringList lines = memo.isEmpty() ? QStringList{} : memo.split(u'\n');
            lines.insert(atEnd ? lines.size() : qsizetype(Pick(random, lines.size() + 1)), word);
            memo = lines.join(u'\n');
        } else {
            QString& text = half.texts.slotTexts[std::size_t(slot - 1)];
            const QString separator = QString::fromUtf16(kSlotTextSeparator);
            QStringList parts = text.isEmpty() ? QStringList{} : text.split(separator);
            parts.insert(atEnd ? parts.size() : qsizetype(Pick(random, parts.size() + 1)), word);
            text = parts.join(separator);
        }
        half.changed = true;
        half.typed.push_back({word, slot});
    }

    // The words typed that were never saved, at the end.
    void leftUnsaved()
    {
        for (ShownHalf* half : {&m_slots, &m_memo}) {
            for (const Typed& typed : half->typed)
                m_journal.refused(typed.word, {m_day, typed.slot},
                                  QStringLiteral("jamais enregistré"));
            half->typed.clear();
        }
    }

private:
    static bool Unedited(const ShownHalf& half)
    {
        return half.which == PageHalf::Memo ? half.texts.memo == half.seen.texts.memo
                                            : half.texts.slotTexts == half.seen.texts.slotTexts;
    }

    // The slot half carries the file's lines after the 26th as it read them.
    static PageHalfTexts textsOf(const ShownHalf& half)
    {
        if (half.which == PageHalf::Memo)
            return {{}, {}, half.texts.memo};
        return {half.texts.slotTexts, half.seen.texts.extraLines, {}};
    }

    void showLoaded(ShownHalf& half, PageHalfLoad load)
    {
        switch (load.result) {
        case PageHalfLoad::Result::NoFile:
            half.unread = false;
            half.texts = {};
            half.seen = {};
            half.changed = false;
            break;
        case PageHalfLoad::Result::Read:
            half.unread = false;
            half.texts = load.seen.texts;
            half.seen = std::move(load.seen);
            half.changed = false;
            break;
        case PageHalfLoad::Result::Unreadable:
            half.unread = true;
            half.texts = {};
            m_journal.fault(QStringLiteral("la page %1 ne peut pas être lue : %2")
                                .arg(SoakDayKey(m_day), load.failure));
            break;
        }
    }

    void showMerged(ShownHalf& half, PageHalfMerge merge)
    {
        half.changed = merge.differsFromFile();
        half.texts.slotTexts = merge.texts.slotTexts;
        half.texts.memo = merge.texts.memo;
        half.seen = std::move(merge.seen);
    }

    bool saveHalf(ShownHalf& half)
    {
        if (half.unread)
            return true;
        PageHalfSave outcome =
            m_store.save(SoakDay(m_day), half.which, textsOf(half), half.changed, half.seen);
        if (!outcome.keptCopy.isEmpty())
            m_journal.told(outcome.keptCopy);
        if (outcome.merge)
            showMerged(half, std::move(*outcome.merge));
        switch (outcome.result) {
        case PageHalfSave::Result::Nothing:
            break;
        case PageHalfSave::Result::Written:
            half.seen = std::move(outcome.seen);
            half.changed = false;
            break;
        case PageHalfSave::Result::Deleted:
            half.seen = std::move(outcome.seen);
            break;
        case PageHalfSave::Result::Reloaded:
            showLoaded(half, std::move(outcome.reload));
            break;
        case PageHalfSave::Result::Kept: // no page is erased here
        case PageHalfSave::Result::Failed:
            // Told to the user; the words stay typed, for the next save.
            m_journal.failed(
                QStringLiteral("l'enregistrement de %1 a échoué : %2")
                    .arg(m_store.fileName(SoakDay(m_day), half.which), outcome.failure));
            return false;
        }
        const bool saved = outcome.result == PageHalfSave::Result::Written ||
                           outcome.result == PageHalfSave::Result::Nothing;
        if (saved) {
            for (const Typed& typed : half.typed) {
                if (Holds(half.texts, typed.slot, typed.word))
                    m_journal.added(typed.word, {m_day, typed.slot});
            }
        }
        checkTyped(half);
        if (saved)
            half.typed.clear();
        return true;
    }

    // A word typed here that the page no longer shows went away by a save or
    // a reload, not by the user: a sync engine may have put another version
    // in its place and kept this one as its copy, which the window tells of.
    // Wherever it went, it must not be lost, as if it were saved.
    void checkTyped(ShownHalf& half)
    {
        std::erase_if(half.typed, [&](const Typed& typed) {
            if (Holds(half.texts, typed.slot, typed.word))
                return false;
            m_journal.added(typed.word, {m_day, typed.slot});
            return true;
        });
    }

    const PageStore& m_store;
    Journal& m_journal;
    int m_day = 0;
    ShownHalf m_slots{PageHalf::Slots, {}, {}, false, false, {}};
    ShownHalf m_memo{PageHalf::Memo, {}, {}, false, false, {}};
};

} // namespace

Day SoakDay(int day)
{
    return *Day::FromDate(2024, 5, 15) + std::chrono::days{day};
}

QString SoakDayKey(int day)
{
    return DayKey(SoakDay(day));
}

QString SoakDateText(int day)
{
    return QStringLiteral("%1/05/2024").arg(15 + day);
}

QString SoakSlotTime(int slot)
{
    const int minutes = 7 * 60 + (slot - 1) * 30;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString PlaceText(const SoakPlace& place)
{
    return SoakDayKey(place.day) + u' ' +
           (place.slot == kNotes ? QStringLiteral("notes") : SoakSlotTime(place.slot));
}

std::mt19937_64 WriterRandom(std::uint64_t roundSeed, int writer)
{
    std::seed_seq seeds{std::uint32_t(roundSeed), std::uint32_t(roundSeed >> 32),
                        std::uint32_t(writer)};
    return std::mt19937_64(seeds);
}

void RunCliWriter(const SoakRound& round, int writer, const QString& cli)
{
    std::mt19937_64 random = WriterRandom(round.seed, writer);
    Journal journal(round.journal);
    const QString keptMark = QStringLiteral("l'autre version est gardée dans ");
    for (int step = 0; step < round.steps; ++step) {
        const SoakPlace place = PickPlace(random);
        const QString word = QStringLiteral("cli%1_%2").arg(writer).arg(step);
        QStringList arguments{QStringLiteral("--dossier"), round.folder,
                              QStringLiteral("--ajouter")};
        if (place.slot == kNotes)
            arguments << QStringLiteral("--notes") << SoakDateText(place.day);
        else
            arguments << SoakDateText(place.day) + u' ' + SoakSlotTime(place.slot);
        arguments << word;
        Pause(random, 2);
        const ProgramRun run = RunProgram(cli, arguments);
        for (const QString& line : run.errors.split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype at = line.indexOf(keptMark);
            if (at >= 0)
                journal.told(line.mid(at + keptMark.size()).trimmed().section(u'/', -1));
        }
        if (run.status == 0)
            journal.added(word, place);
        else
            journal.refused(
                word, place,
                (run.status < 0 ? run.otherwise : QStringLiteral("sortie %1").arg(run.status)) +
                    QStringLiteral(" : ") + run.errors);
    }
}

void RunRenamer(const SoakRound& round)
{
    std::mt19937_64 random = WriterRandom(round.seed, 0);
    Journal journal(round.journal);
    const DiaryFolder folder = DiaryFolder::open(round.folder);
    for (int step = 0; step < round.steps; ++step) {
        const SoakPlace place = PickPlace(random);
        const QString word = QStringLiteral("sync_%1").arg(step);
        const QString name = place.slot == kNotes ? MemoFileName(SoakDay(place.day))
                                                  : SlotFileName(SoakDay(place.day));
        Pause(random, 8);
        RenameTry attempt;
        for (int again = 0; again < 20; ++again) {
            attempt = RenameOnce(folder.fd(), name, place.slot, word);
            if (attempt.result != RenameTry::Result::Again)
                break;
        }
        if (!attempt.copy.isEmpty())
            journal.told(attempt.copy);
        if (attempt.result == RenameTry::Result::Done)
            journal.added(word, place);
        else
            journal.refused(word, place,
                            attempt.failure.isEmpty() ? QStringLiteral("toujours à refaire")
                                                      : attempt.failure);
        if (!attempt.failure.isEmpty() && attempt.result == RenameTry::Result::Done)
            journal.fault(attempt.failure);
    }
}

void RunPageStoreWriter(const SoakRound& round)
{
    std::mt19937_64 random = WriterRandom(round.seed, 100);
    Journal journal(round.journal);
    const PageStore store(DiaryFolder::open(round.folder));
    ShownPage page(store, journal);
    page.load(int(Pick(random, kSoakDays)));
    for (int step = 0; step < round.steps; ++step) {
        Pause(random, 8);
        const std::uint64_t action = Pick(random, 10);
        if (action == 0) {
            // Another day: the page is saved first, and stays shown when it
            // could not be.
            const int next = (page.day() + 1 + int(Pick(random, kSoakDays - 1))) % kSoakDays;
            if (page.save())
                page.load(next);
        } else if (action <= 2) {
            page.follow();
        } else {
            page.type(random, QStringLiteral("page_%1").arg(step),
                      PickPlace(random, page.day()).slot);
            // The minute's tick saves the page now and then.
            if (Pick(random, 2) == 0)
                page.save();
        }
    }
    // The window's close.
    page.save();
    page.leftUnsaved();
}

QList<JournalLine> ReadJournal(const QString& path)
{
    QList<JournalLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        if (bytes.isEmpty())
            continue;
        QStringList fields = QString::fromUtf8(bytes).split(u'\t');
        const QString kind = fields.takeFirst();
        lines.push_back({kind, fields});
    }
    return lines;
}
