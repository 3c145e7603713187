// SPDX-License-Identifier: GPL-3.0-or-later
#include "agenda/Agenda.h"

#include "EventPlacing.h"
#include "ICalendar.h"
#include "runtime/AtomicFileWriter.h"
#include "runtime/Clock.h"
#include "runtime/Errors.h"
#include "runtime/FileStamp.h"
#include "runtime/TextFile.h"
#include "storage/PageFileNames.h"
#include "storage/PageStore.h"
#include "storage/PageTexts.h"
#include "storage/SlotMerge.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace
{

constexpr int kExportedDaysBack = 31;
const QString kJoin = QString::fromUtf16(kSlotTextSeparator);

int DayNumber(Day day)
{
    return day.days().time_since_epoch().count();
}

// A slot's text holds events' texts joined by " ; "; these find, take out and
// add one of them whole, at part boundaries.
bool HasPart(const QString& slot, const QString& part)
{
    if (part.isEmpty())
        return false;
    return slot == part || slot.startsWith(part + kJoin) || slot.endsWith(kJoin + part) ||
           slot.contains(kJoin + part + kJoin);
}

QString WithoutPart(const QString& slot, const QString& part)
{
    if (slot == part)
        return {};
    if (slot.startsWith(part + kJoin))
        return slot.mid(part.size() + kJoin.size());
    const qsizetype inside = slot.indexOf(kJoin + part + kJoin);
    if (inside >= 0)
        return slot.left(inside) + slot.mid(inside + part.size() + kJoin.size());
    if (slot.endsWith(kJoin + part))
        return slot.left(slot.size() - part.size() - kJoin.size());
    return slot;
}

bool HasLine(const QString& memo, const QString& line)
{
    return memo.split(u'\n').contains(line);
}

QString WithoutLine(const QString& memo, const QString& line)
{
    QStringList lines = memo.split(u'\n');
    lines.removeOne(line);
    return lines.join(u'\n');
}

QString WithLine(const QString& memo, const QString& line)
{
    if (HasLine(memo, line))
        return memo;
    return AppendMemoLine(memo, line);
}

// An event of the vdir that the agenda knows: one it wrote, or one it took
// in.
struct Record {
    QString uid;
    QString file;
    bool written = false;  // Quotidor made the file
    bool own = false;      // the slot's own event: the slot's text that is no other event's
    bool detached = false; // its text was taken out of the page here
    bool unstorable = false;
    QString summary; // what the event last said (one line)
    QString placed;  // what the page got of it
    Day day;
    int slot = -1;
};

QDataStream& operator<<(QDataStream& out, const Record& r)
{
    return out << r.uid << r.file << r.written << r.own << r.detached << r.unstorable << r.summary
               << r.placed << qint32(DayNumber(r.day)) << qint32(r.slot);
}

QDataStream& operator>>(QDataStream& in, Record& r)
{
    qint32 day = 0;
    qint32 slot = 0;
    in >> r.uid >> r.file >> r.written >> r.own >> r.detached >> r.unstorable >> r.summary >>
        r.placed >> day >> slot;
    r.day = Day{std::chrono::sys_days{std::chrono::days{day}}};
    r.slot = slot;
    return in;
}

QDataStream& operator<<(QDataStream& out, const FileStamp& s)
{
    return out << s.exists << s.size << s.modifiedNs << s.hash;
}

QDataStream& operator>>(QDataStream& in, FileStamp& s)
{
    return in >> s.exists >> s.size >> s.modifiedNs >> s.hash;
}

constexpr quint32 kStateMagic = 0x51414731; // "QAG1"

QString StateFolderOf(const QString& chosen)
{
    if (!chosen.isEmpty())
        return chosen;
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg + QStringLiteral("/quotidor");
    return QDir::homePath() + QStringLiteral("/.local/state/quotidor");
}

QString RealPath(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

bool IsEventName(const QString& name)
{
    return !name.startsWith(u'.') && name.endsWith(QStringLiteral(".ics")) && !name.contains(u'/');
}

// A page being changed by the agenda during one call: read once, written
// back once at the end.
struct OpenPage {
    PageHalfSeen slotsSeen;
    PageHalfSeen memoSeen;
    SlotTexts slotTexts;
    QString memo;
    bool slotsRead = false;
    bool memoRead = false;
    bool slotsUnreadable = false;
    bool memoUnreadable = false;
    bool slotsChanged = false;
    bool memoChanged = false;
};

} // namespace

struct Agenda::State {
    AgendaPlace where;
    // The vdir's folder, looked up again at each call.
    DiaryFolder vdirFolder;
    PageStore pages;
    AgendaZone zone;
    QString stateFolder;

    std::map<QString, Record> records;      // by UID
    std::multimap<int, QString> byDay;      // day number -> UID
    std::multimap<QString, QString> byFile; // file -> UID
    std::map<QString, FileStamp> files;     // every .ics file as last read or written
    QSet<QString> told;
    // What changed since the state was last written: the years of the records
    // changed, and the common part (the notices given, files that hold no
    // event taken in).
    std::set<int> dirtyYears;
    bool dirtyCommon = false;

    void touchRecord(const Record& record) { dirtyYears.insert(record.day.year()); }
    void touchFile(const QString& name)
    {
        const QStringList uids = uidsOfFile(name);
        for (const QString& uid : uids)
            touchRecord(records[uid]);
        if (uids.isEmpty())
            dirtyCommon = true;
    }

    // During one call.
    void beginCall(Day day)
    {
        today = day;
        vdirFolder = vdirFolder.lookedUpAgain();
    }
    AgendaReport report;
    QSet<QString> failures;
    std::map<int, OpenPage> openPages;
    std::set<std::pair<int, int>> touchedSlots;
    Day today;

    explicit State(AgendaPlace chosen)
        : where(std::move(chosen)), vdirFolder(DiaryFolder::open(where.vdir)), pages(where.diary),
          zone(where.timeZone.isEmpty() ? UserTimeZoneName() : where.timeZone)
    {
        const QByteArray key =
            (RealPath(where.diary.path()) + u'\n' + RealPath(where.vdir)).toUtf8();
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
        stateFolder = StateFolderOf(where.stateFolder) + QStringLiteral("/agenda-") + hash;
        loadState();
        dirtyYears.clear();
        dirtyCommon = false;
    }

    // --- the state file ---

    // The state is a folder of files: one a year of the events' days, so
    // that a save rewrites the few events of its year and not the state of
    // a whole diary, and one for the rest.
    void loadState()
    {
        const QStringList names =
            QDir(stateFolder).entryList({QStringLiteral("*.state")}, QDir::Files);
        for (const QString& name : names)
            if (!loadStateFile(QDir(stateFolder).filePath(name))) {
                // A state cut short is no state: what it said is read again
                // from the vdir, and an event already in a page is not
                // added twice.
                records.clear();
                byDay.clear();
                byFile.clear();
                files.clear();
                told.clear();
                return;
            }
    }

    bool loadStateFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QDataStream in(&file);
        in.setVersion(QDataStream::Qt_6_4);
        quint32 magic = 0;
        QList<QString> toldList;
        quint32 fileCount = 0;
        quint32 recordCount = 0;
        in >> magic;
        if (magic != kStateMagic)
            return false;
        in >> toldList >> fileCount;
        for (quint32 i = 0; i < fileCount && in.status() == QDataStream::Ok; ++i) {
            QString name;
            FileStamp stamp;
            in >> name >> stamp;
            files[name] = stamp;
        }
        in >> recordCount;
        for (quint32 i = 0; i < recordCount && in.status() == QDataStream::Ok; ++i) {
            Record record;
            in >> record;
            if (in.status() == QDataStream::Ok)
                addRecord(std::move(record));
        }
        told.unite(QSet<QString>(toldList.begin(), toldList.end()));
        return in.status() == QDataStream::Ok;
    }

    bool writeStateFile(const QString& name, const QList<QString>& toldList,
                        const std::vector<std::pair<QString, FileStamp>>& stamps,
                        const std::vector<const Record*>& kept)
    {
        const QString path = QDir(stateFolder).filePath(name);
        if (stamps.empty() && kept.empty() && toldList.isEmpty())
            return QFile::remove(path) || !QFileInfo::exists(path);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_4);
            out << kStateMagic << toldList << quint32(stamps.size());
            for (const auto& [fileName, stamp] : stamps)
                out << fileName << stamp;
            out << quint32(kept.size());
            for (const Record* record : kept)
                out << *record;
        }
        try {
            AtomicFileWriter file(path);
            file.writeBytes(bytes);
            file.commit();
            return true;
        } catch (const EInOutError& error) {
            fail(QStringLiteral("L'état de l'agenda ne peut pas être écrit dans « %1 » : %2")
                     .arg(path, error.reason()));
            return false;
        }
    }

    void saveState()
    {
        if (dirtyYears.empty() && !dirtyCommon)
            return;
        QDir().mkpath(stateFolder);
        for (const int year : dirtyYears) {
            std::vector<const Record*> kept;
            std::vector<std::pair<QString, FileStamp>> stamps;
            QSet<QString> named;
            const int first = DayNumber(Day{std::chrono::year{year} / 1 / 1});
            const int last = DayNumber(Day{std::chrono::year{year} / 12 / 31});
            for (auto it = byDay.lower_bound(first); it != byDay.end() && it->first <= last; ++it) {
                const Record& record = records[it->second];
                kept.push_back(&record);
                const auto stamp = files.find(record.file);
                if (stamp != files.end() && !named.contains(record.file)) {
                    named.insert(record.file);
                    stamps.emplace_back(record.file, stamp->second);
                }
            }
            if (!writeStateFile(QString::number(year) + QStringLiteral(".state"), {}, stamps, kept))
                return;
        }
        dirtyYears.clear();
        if (dirtyCommon) {
            std::vector<std::pair<QString, FileStamp>> stamps;
            for (const auto& [name, stamp] : files)
                if (byFile.find(name) == byFile.end())
                    stamps.emplace_back(name, stamp);
            if (!writeStateFile(QStringLiteral("common.state"),
                                QList<QString>(told.begin(), told.end()), stamps, {}))
                return;
        }
        dirtyCommon = false;
    }

    // --- records and their indexes ---

    Record& addRecord(Record record)
    {
        byDay.emplace(DayNumber(record.day), record.uid);
        byFile.emplace(record.file, record.uid);
        const QString uid = record.uid;
        touchRecord(record);
        if (uidsOfFile(record.file).size() == 1)
            dirtyCommon = true;
        Record& added = records[uid] = std::move(record);
        return added;
    }

    void eraseRecord(const QString& uid)
    {
        const auto found = records.find(uid);
        if (found == records.end())
            return;
        touchRecord(found->second);
        const QString file = found->second.file;
        eraseIndex(byDay, DayNumber(found->second.day), uid);
        eraseIndex(byFile, file, uid);
        records.erase(found);
        if (uidsOfFile(file).isEmpty())
            dirtyCommon = true;
    }

    template <typename Key>
    static void eraseIndex(std::multimap<Key, QString>& index, const Key& key, const QString& uid)
    {
        auto [first, last] = index.equal_range(key);
        for (auto it = first; it != last; ++it)
            if (it->second == uid) {
                index.erase(it);
                return;
            }
    }

    void moveRecord(Record& record, Place place)
    {
        touchRecord(record);
        if (record.day != place.day) {
            eraseIndex(byDay, DayNumber(record.day), record.uid);
            byDay.emplace(DayNumber(place.day), record.uid);
        }
        record.day = place.day;
        record.slot = place.slot;
        touchRecord(record);
    }

    void setFile(Record& record, const QString& file)
    {
        if (record.file == file)
            return;
        eraseIndex(byFile, record.file, record.uid);
        byFile.emplace(file, record.uid);
        record.file = file;
        touchRecord(record);
        dirtyCommon = true;
    }

    QStringList uidsOfDay(Day day) const
    {
        QStringList uids;
        auto [first, last] = byDay.equal_range(DayNumber(day));
        for (auto it = first; it != last; ++it)
            uids << it->second;
        return uids;
    }

    QStringList uidsOfFile(const QString& file) const
    {
        QStringList uids;
        auto [first, last] = byFile.equal_range(file);
        for (auto it = first; it != last; ++it)
            uids << it->second;
        return uids;
    }

    Record* ownRecord(Day day, int slot)
    {
        for (const QString& uid : uidsOfDay(day)) {
            Record& record = records[uid];
            if (record.own && record.slot == slot)
                return &record;
        }
        return nullptr;
    }

    // --- notices ---

    void tell(const QString& key, const QString& text)
    {
        if (told.contains(key))
            return;
        told.insert(key);
        dirtyCommon = true;
        report.notices << text;
    }

    // Failures are told once a call: the next call may succeed.
    void fail(const QString& text)
    {
        if (failures.contains(text))
            return;
        failures.insert(text);
        report.notices << text;
    }

    // --- pages ---

    OpenPage* page(Day day, PageHalf half)
    {
        if (!day.inCalendar() || !HasPageFiles(day))
            return nullptr;
        OpenPage& open = openPages[DayNumber(day)];
        const bool isSlots = half == PageHalf::Slots;
        bool& read = isSlots ? open.slotsRead : open.memoRead;
        bool& unreadable = isSlots ? open.slotsUnreadable : open.memoUnreadable;
        if (!read) {
            read = true;
            const PageHalfLoad load = pages.load(day, half);
            if (load.result == PageHalfLoad::Result::Unreadable) {
                unreadable = true;
                fail(QStringLiteral("La page du %1 ne peut pas être lue : %2")
                         .arg(DayInDigits(day), load.failure));
            }
            (isSlots ? open.slotsSeen : open.memoSeen) = load.seen;
            if (isSlots)
                open.slotTexts = load.seen.texts.slotTexts;
            else
                open.memo = load.seen.texts.memo;
        }
        return unreadable ? nullptr : &open;
    }

    // What the place holds now; empty for a page that cannot be had.
    QString textAt(const Place& place)
    {
        if (place.slot >= 0) {
            OpenPage* open = page(place.day, PageHalf::Slots);
            return open ? open->slotTexts[place.slot] : QString();
        }
        OpenPage* open = page(place.day, PageHalf::Memo);
        return open ? open->memo : QString();
    }

    void setTextAt(const Place& place, const QString& text)
    {
        if (place.slot >= 0) {
            OpenPage* open = page(place.day, PageHalf::Slots);
            if (!open || open->slotTexts[place.slot] == text)
                return;
            open->slotTexts[place.slot] = text;
            open->slotsChanged = true;
            touchedSlots.emplace(DayNumber(place.day), place.slot);
        } else {
            OpenPage* open = page(place.day, PageHalf::Memo);
            if (!open || open->memo == text)
                return;
            open->memo = text;
            open->memoChanged = true;
        }
    }

    static bool Holds(const Place& place, const QString& whole, const QString& text)
    {
        return place.slot >= 0 ? HasPart(whole, text) : HasLine(whole, text);
    }

    void addText(const Place& place, const QString& text)
    {
        const QString now = textAt(place);
        setTextAt(place, place.slot >= 0 ? JoinSlotTexts(now, text) : WithLine(now, text));
    }

    void removeText(const Place& place, const QString& text)
    {
        const QString now = textAt(place);
        setTextAt(place, place.slot >= 0 ? WithoutPart(now, text) : WithoutLine(now, text));
    }

    // The slot's text that is no other recorded event's.
    QString ownText(Day day, int slot)
    {
        QString text = textAt({day, slot});
        for (const QString& uid : uidsOfDay(day)) {
            const Record& record = records[uid];
            if (!record.own && !record.detached && record.slot == slot)
                text = WithoutPart(text, record.placed);
        }
        return text;
    }

    void writePages()
    {
        for (auto& [number, open] : openPages) {
            const Day day{std::chrono::sys_days{std::chrono::days{number}}};
            bool changed = false;
            if (open.slotsChanged) {
                PageHalfTexts texts = open.slotsSeen.texts;
                texts.slotTexts = open.slotTexts;
                changed |= savePage(day, PageHalf::Slots, texts, open.slotsSeen);
            }
            if (open.memoChanged) {
                PageHalfTexts texts;
                texts.memo = open.memo;
                changed |= savePage(day, PageHalf::Memo, texts, open.memoSeen);
            }
            if (changed)
                report.changedDays << day;
        }
        openPages.clear();
    }

    bool savePage(Day day, PageHalf half, const PageHalfTexts& texts, const PageHalfSeen& seen)
    {
        const PageHalfSave save = pages.save(day, half, texts, true, seen);
        if (save.result == PageHalfSave::Result::Failed) {
            fail(QStringLiteral("La page du %1 ne peut pas être écrite : %2")
                     .arg(DayInDigits(day), save.failure));
            return false;
        }
        return save.result != PageHalfSave::Result::Nothing;
    }

    // --- the vdir's files ---

    QString vdirPath(const QString& name) const { return where.vdir + u'/' + name; }

    // Every file of the vdir is written whole or not at all, through the
    // program's one writer: a temporary whose name starts with a dot and
    // does not end in .ics, which no reader of the vdir takes for an item,
    // put in the place of exactly the version the agenda last read or wrote.
    // The first export writes thousands of new files: they go into a batch,
    // made durable with one syncfs and then named, instead of one fdatasync
    // each.
    bool batching = false;
    std::unique_ptr<AtomicWriteBatch> batch;

    bool waitsInBatch(const QString& name) const { return batch && batch->holds(name); }

    void commitBatch()
    {
        if (!batch)
            return;
        const std::vector<AtomicWriteBatch::Outcome> outcomes = batch->commit();
        batch.reset();
        for (const AtomicWriteBatch::Outcome& outcome : outcomes) {
            const QString& name = outcome.name;
            if (outcome.written) {
                files[name] = *outcome.written;
                touchFile(name);
                continue;
            }
            // Not in the vdir, nor the events it was to hold. A name another
            // program took meanwhile holds its file, which is taken in; the
            // slot's own event goes under another name.
            for (const QString& uid : uidsOfFile(name)) {
                const Record& record = records[uid];
                if (outcome.nameTaken && record.own)
                    touchedSlots.emplace(DayNumber(record.day), record.slot);
                eraseRecord(uid);
            }
            if (outcome.nameTaken)
                takeInFile(name);
            else
                fail(QStringLiteral("Le fichier « %1 » de l'agenda ne peut pas être écrit : %2")
                         .arg(vdirPath(name), outcome.reason));
        }
    }

    // The file as the agenda last read or wrote it, with the device and inode
    // it has now (a state read again knows neither), for the replace to
    // expect; nothing when it changed since.
    std::optional<FileStamp> expectedOnDisk(const QString& name) const
    {
        const FileStamp quick = QuickStampOf(vdirFolder, name);
        const auto known = files.find(name);
        if (known == files.end())
            return quick.exists ? std::nullopt : std::optional<FileStamp>(FileStamp{});
        const FileStamp& stamp = known->second;
        if (LooksChanged(stamp, quick) ||
            (stamp.inode != 0 && (stamp.device != quick.device || stamp.inode != quick.inode)))
            return std::nullopt;
        FileStamp expected = stamp;
        expected.device = quick.device;
        expected.inode = quick.inode;
        return expected;
    }

    // A version found in the place of the one expected, put aside under a
    // dot name that no reader of a vdir takes for an item:
    // ".a.ics.quotidor-conflict-20261226-101500", then "-2"... when taken.
    static AtomicFileWriter::KeepName KeptVersionName(const QString& name)
    {
        const LocalMoment when = Now();
        const std::chrono::hh_mm_ss time{std::chrono::floor<std::chrono::seconds>(when.time)};
        const QString base =
            u'.' + name + QStringLiteral(".quotidor-conflict-") +
            QString::asprintf("%04d%02d%02d-%02d%02d%02d", when.day.year(), when.day.month(),
                              when.day.dayOfMonth(), int(time.hours().count()),
                              int(time.minutes().count()), int(time.seconds().count()));
        return [base](int attempt) {
            return attempt == 1 ? base : base + QStringLiteral("-%1").arg(attempt);
        };
    }

    void tellKept(const QString& name, const QString& keptAs)
    {
        fail(QStringLiteral("Le fichier « %1 » de l'agenda a été changé ailleurs au moment même "
                            "où il était écrit : la version trouvée est gardée dans « %2 ».")
                 .arg(vdirPath(name), vdirFolder.filePath(keptAs)));
    }

    enum class Write {
        Done,
        Failed,
        TakenIn, // the file had changed, or another had taken its name: read, not written
    };

    Write writeFile(const QString& name, const QByteArray& bytes)
    {
        // A file waiting in the batch is named first, then written again.
        if (waitsInBatch(name))
            commitBatch();
        const std::optional<FileStamp> expected = expectedOnDisk(name);
        if (!expected) {
            takeInFile(name);
            return Write::TakenIn;
        }
        try {
            auto writer = std::make_unique<AtomicFileWriter>(vdirFolder, name);
            writer->writeBytes(bytes);
            if (batching && !expected->exists) {
                if (!batch)
                    batch = std::make_unique<AtomicWriteBatch>(vdirFolder);
                batch->add(std::move(writer));
                return Write::Done;
            }
            const AtomicFileWriter::Replace replace =
                writer->commitOver(*expected, KeptVersionName(name));
            using Found = AtomicFileWriter::Replace::Found;
            if (replace.found == Found::NameTaken) {
                takeInFile(name);
                return Write::TakenIn;
            }
            if (replace.found == Found::OtherVersion)
                tellKept(name, replace.otherKeptAs);
            files[name] = replace.written;
            touchFile(name);
            return Write::Done;
        } catch (const EInOutError& error) {
            fail(QStringLiteral("Le fichier « %1 » de l'agenda ne peut pas être écrit : %2")
                     .arg(vdirPath(name), error.reason()));
            return Write::Failed;
        }
    }

    // Removes the file as the agenda last read or wrote it; true once it is
    // gone from its name.
    bool removeFile(const QString& name)
    {
        const std::optional<FileStamp> expected = expectedOnDisk(name);
        if (!expected) {
            takeInFile(name);
            return false;
        }
        try {
            const Removal removal =
                RemoveFileAsExpected(vdirFolder, name, *expected, KeptVersionName(name));
            switch (removal.found) {
            case Removal::Found::Expected:
            case Removal::Found::Gone:
                break;
            case Removal::Found::OtherVersion:
                tellKept(name, removal.otherKeptAs);
                break;
            case Removal::Found::Changed:
                // A link of the user's that leads to another file now.
                takeInFile(name);
                return false;
            }
        } catch (const EInOutError& error) {
            fail(QStringLiteral("Le fichier « %1 » de l'agenda ne peut pas être supprimé : %2")
                     .arg(vdirPath(name), error.reason()));
            return false;
        }
        files.erase(name);
        return true;
    }

    // Whether the file is as the agenda last read or wrote it.
    bool unchangedOnDisk(const QString& name) const
    {
        return waitsInBatch(name) || expectedOnDisk(name).has_value();
    }

    // A file changed elsewhere is taken in before the agenda writes it.
    bool readyToWrite(const QString& name)
    {
        if (unchangedOnDisk(name))
            return true;
        takeInFile(name);
        return false;
    }

    QString ownFileName(Day day, int slot)
    {
        const int minutes = SlotStartMinute(slot + 1);
        const QString base =
            QString::asprintf("quotidor-%04d%02d%02d-%02d%02d", day.year(), day.month(),
                              day.dayOfMonth(), minutes / 60, minutes % 60);
        for (int n = 1;; ++n) {
            const QString name =
                (n == 1 ? base : base + QStringLiteral("-%1").arg(n)) + QStringLiteral(".ics");
            // A name another event holds, or a file the agenda did not
            // write, is not taken.
            if (uidsOfFile(name).isEmpty() && !QFileInfo::exists(vdirPath(name)))
                return name;
        }
    }

    void writeOwn(Day day, int slot, const QString& text)
    {
        Record* own = ownRecord(day, slot);
        if (own && own->summary == text)
            return;
        const QString name = own ? own->file : ownFileName(day, slot);
        const QString uid = name.left(name.size() - 4) + QStringLiteral("@quotidor");
        const Write write =
            own && !readyToWrite(name)
                ? Write::TakenIn
                : writeFile(name, zone.eventFile(uid, day, SlotStartMinute(slot + 1), text));
        if (write == Write::TakenIn) {
            // Taken in first: look again at what the slot holds now.
            const QString now = ownText(day, slot);
            own = ownRecord(day, slot);
            if (now.isEmpty() || (own && own->summary == now))
                return;
            return writeOwn(day, slot, now);
        }
        if (write == Write::Failed)
            return;
        // Found again: a batch named on the way may have let the record go.
        own = ownRecord(day, slot);
        if (own) {
            own->summary = own->placed = text;
            touchRecord(*own);
        } else {
            Record record;
            record.uid = uid;
            record.file = name;
            record.written = record.own = true;
            record.summary = record.placed = text;
            record.day = day;
            record.slot = slot;
            eraseRecord(uid);
            addRecord(std::move(record));
        }
    }

    void removeOwn(Record& own)
    {
        const QString name = own.file;
        const QString uid = own.uid;
        // Named first, so that it is removed as any other.
        if (waitsInBatch(name)) {
            commitBatch();
            if (!records.count(uid))
                return;
        }
        if (!readyToWrite(name))
            return;
        // Only a file the agenda wrote is ever removed.
        const Record& record = records[uid];
        if (record.written && uidsOfFile(name).size() == 1 && !removeFile(name))
            return;
        eraseRecord(uid);
    }

    bool editSummary(Record& record, const QString& text)
    {
        if (waitsInBatch(record.file))
            commitBatch();
        if (!readyToWrite(record.file))
            return false;
        QFile file(vdirPath(record.file));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const std::optional<QByteArray> edited = zone.withSummary(file.readAll(), record.uid, text);
        if (!edited || writeFile(record.file, *edited) != Write::Done)
            return false;
        record.summary = record.placed = text;
        touchRecord(record);
        return true;
    }

    // --- from the page to the vdir ---

    void exportSlot(Day day, int slot)
    {
        QString remaining = textAt({day, slot});
        QList<Record*> missing;
        int others = 0;
        for (const QString& uid : uidsOfDay(day)) {
            Record& record = records[uid];
            if (record.own || record.detached || record.slot != slot)
                continue;
            ++others;
            if (HasPart(remaining, record.placed))
                remaining = WithoutPart(remaining, record.placed);
            else
                missing << &record;
        }
        Record* own = ownRecord(day, slot);
        if (missing.size() == 1 && others == 1 && !own && !remaining.isEmpty() &&
            !missing.front()->unstorable && editSummary(*missing.front(), remaining)) {
            remaining.clear();
            missing.clear();
        }
        for (Record* record : missing) {
            record->detached = true;
            touchRecord(*record);
            tell(QStringLiteral("removed:") + record->uid,
                 QStringLiteral("« %1 » n'est plus dans la page du %2 mais reste dans l'agenda : "
                                "supprimez-le dans l'agenda même (fichier %3).")
                     .arg(record->summary, DayInDigits(record->day), vdirPath(record->file)));
        }
        if (day < today - std::chrono::days{kExportedDaysBack})
            return;
        own = ownRecord(day, slot);
        if (remaining.isEmpty()) {
            if (own)
                removeOwn(*own);
        } else {
            writeOwn(day, slot, remaining);
        }
    }

    void exportMemo(Day day)
    {
        for (const QString& uid : uidsOfDay(day)) {
            Record& record = records[uid];
            if (record.slot >= 0 || record.detached || HasLine(textAt({day, -1}), record.placed))
                continue;
            record.detached = true;
            touchRecord(record);
            tell(QStringLiteral("removed:") + record.uid,
                 QStringLiteral("« %1 » n'est plus dans la page du %2 mais reste dans l'agenda : "
                                "supprimez-le dans l'agenda même (fichier %3).")
                     .arg(record.summary, DayInDigits(record.day), vdirPath(record.file)));
        }
    }

    void exportDay(Day day)
    {
        // A file of the day changed elsewhere is taken in first.
        QSet<QString> names;
        for (const QString& uid : uidsOfDay(day))
            names.insert(records[uid].file);
        for (const QString& name : names)
            if (!unchangedOnDisk(name))
                takeInFile(name);
        if (page(day, PageHalf::Slots))
            for (int slot = 0; slot < kSlotCount; ++slot)
                exportSlot(day, slot);
        // The memo is read only for the events it took in: it is not exported.
        const QStringList uids = uidsOfDay(day);
        if (std::any_of(uids.begin(), uids.end(),
                        [&](const QString& uid) { return records[uid].slot < 0; }) &&
            page(day, PageHalf::Memo))
            exportMemo(day);
    }

    // The slots the vdir's changes wrote into may now hold another text of
    // their own.
    void exportTouched()
    {
        while (!touchedSlots.empty()) {
            const auto [number, slot] = *touchedSlots.begin();
            touchedSlots.erase(touchedSlots.begin());
            exportSlot(Day{std::chrono::sys_days{std::chrono::days{number}}}, slot);
        }
    }

    // --- from the vdir to the page ---

    void takeInFile(const QString& name)
    {
        const QString path = vdirPath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (!QFileInfo::exists(path)) {
                fileGone(name);
            } else {
                fail(QStringLiteral("Le fichier « %1 » de l'agenda ne peut pas être lu : %2")
                         .arg(path, file.errorString()));
            }
            return;
        }
        const QByteArray bytes = file.readAll();
        FileStamp stamp = QuickStampOf(path);
        stamp.hash = ContentHash(bytes);
        const auto known = files.find(name);
        if (known != files.end() && SameContent(known->second, stamp)) {
            known->second = stamp;
            touchFile(name);
            return;
        }
        files[name] = stamp;
        touchFile(name);

        const ReadCalendar calendar = zone.read(bytes);
        if (!calendar.valid) {
            tell(QStringLiteral("invalid:") + name,
                 QStringLiteral("Le fichier « %1 » n'est pas au format iCalendar : il est laissé "
                                "tel quel.")
                     .arg(path));
            return;
        }
        QSet<QString> present;
        int index = 0;
        for (const ReadEvent& event : calendar.events) {
            ++index;
            // An event without a UID is known by its file and rank.
            const QString uid =
                event.uid.isEmpty() ? name + QStringLiteral("#%1").arg(index) : event.uid;
            present.insert(uid);
            if (event.repeated) {
                tell(QStringLiteral("repeated:") + uid,
                     QStringLiteral("Les rendez-vous répétés ne sont pas repris : « %1 » (%2).")
                         .arg(OneLine(event.summary), path));
                continue;
            }
            if (!event.start)
                continue;
            const Placing placing =
                PlacingOf(*event.start, event.summary, CutSpacing::KeptWhenSpacesOnly);
            const auto found = records.find(uid);
            if (found == records.end())
                takeIn(uid, name, placing);
            else
                changedElsewhere(found->second, name, placing);
        }
        for (const QString& uid : uidsOfFile(name))
            if (!present.contains(uid))
                eventGone(records[uid]);
    }

    void tellUnstorable(const QString& uid, const Placing& placing)
    {
        if (placing.unstorable)
            tell(QStringLiteral("unstorable:") + uid + u':' + placing.summary,
                 QStringLiteral("« %1 » (le %2) a des caractères qu'une page ne peut pas garder : "
                                "la page en prend le reste, l'agenda le garde entier.")
                     .arg(placing.summary, DayInDigits(placing.place.day)));
    }

    void takeIn(const QString& uid, const QString& name, const Placing& placing)
    {
        if (!page(placing.place.day, placing.place.slot >= 0 ? PageHalf::Slots : PageHalf::Memo))
            return;
        if (!placing.text.isEmpty())
            addText(placing.place, placing.text);
        Record record;
        record.uid = uid;
        record.file = name;
        record.summary = placing.summary;
        record.placed = placing.text;
        record.unstorable = placing.unstorable;
        record.day = placing.place.day;
        record.slot = placing.place.slot;
        addRecord(std::move(record));
        tellUnstorable(uid, placing);
    }

    void changedElsewhere(Record& record, const QString& name, const Placing& placing)
    {
        setFile(record, name);
        const Place old{record.day, record.slot};
        if (record.summary == placing.summary && old == placing.place)
            return;
        if (record.detached) {
            // Taken out of the page here: it stays out.
            record.summary = placing.summary;
            record.placed = placing.text;
            moveRecord(record, placing.place);
            return;
        }
        const bool holds = record.own ? ownText(old.day, old.slot) == record.placed
                                      : Holds(old, textAt(old), record.placed);
        if (holds) {
            removeText(old, record.placed);
        } else {
            tell(QStringLiteral("changed:") + record.uid + u':' + placing.summary,
                 QStringLiteral("« %1 » a changé dans l'agenda alors que la page du %2 avait "
                                "changé aussi : les deux textes sont gardés.")
                     .arg(placing.summary, DayInDigits(old.day)));
        }
        // A slot's own event renamed in place stays its own; moved, or
        // holding what a page cannot, it is an event like the others.
        const bool stillOwn = record.own && holds && old == placing.place && !placing.unstorable;
        record.own = stillOwn;
        record.summary = placing.summary;
        record.placed = placing.text;
        record.unstorable = placing.unstorable;
        moveRecord(record, placing.place);
        touchRecord(record);
        if (!placing.text.isEmpty())
            addText(placing.place, placing.text);
        if (old.slot >= 0)
            touchedSlots.emplace(DayNumber(old.day), old.slot);
        tellUnstorable(record.uid, placing);
    }

    void eventGone(Record& record)
    {
        const QString uid = record.uid;
        const Place place{record.day, record.slot};
        if (!record.detached) {
            const bool holds = record.own ? ownText(place.day, place.slot) == record.placed
                                          : Holds(place, textAt(place), record.placed);
            if (holds)
                removeText(place, record.placed);
            // Otherwise the text stays; a slot's own event is written again
            // with what the slot holds now.
            if (place.slot >= 0)
                touchedSlots.emplace(DayNumber(place.day), place.slot);
        }
        eraseRecord(uid);
    }

    void fileGone(const QString& name)
    {
        for (const QString& uid : uidsOfFile(name))
            eventGone(records[uid]);
        if (files.erase(name))
            dirtyCommon = true;
    }

    void takeInWholeVdir()
    {
        QDir vdir(where.vdir);
        if (!vdir.exists()) {
            fail(QStringLiteral("Le dossier de l'agenda « %1 » n'existe pas.").arg(where.vdir));
            return;
        }
        QSet<QString> present;
        QDirIterator entries(where.vdir, {QStringLiteral("*.ics")}, QDir::Files);
        while (entries.hasNext()) {
            const QString name = entries.nextFileInfo().fileName();
            if (!IsEventName(name))
                continue;
            present.insert(name);
            if (!unchangedOnDisk(name))
                takeInFile(name);
        }
        QStringList gone;
        for (const auto& [name, stamp] : files)
            if (!present.contains(name))
                gone << name;
        for (const QString& name : gone)
            fileGone(name);
    }

    AgendaReport finish()
    {
        batching = false;
        exportTouched();
        commitBatch();
        // Slots whose new file's name another program took meanwhile.
        exportTouched();
        writePages();
        saveState();
        AgendaReport done = std::move(report);
        report = {};
        failures.clear();
        return done;
    }
};

QString UserTimeZoneName()
{
    QString tz = qEnvironmentVariable("TZ");
    if (tz.startsWith(u':'))
        tz = tz.mid(1);
    if (!tz.isEmpty())
        return tz;
    const QString target = QFileInfo(QStringLiteral("/etc/localtime")).symLinkTarget();
    const qsizetype zoneinfo = target.indexOf(QStringLiteral("zoneinfo/"));
    if (zoneinfo >= 0)
        return target.mid(zoneinfo + 9);
    return QStringLiteral("UTC");
}

Agenda::Agenda(AgendaPlace place) : m(std::make_unique<State>(std::move(place))) {}

Agenda::~Agenda() = default;

AgendaReport Agenda::start(Day today, std::stop_token stop)
{
    m->beginCall(today);
    // The temporaries of a first export killed before its batch was named.
    RemoveLeftoverTemporaries(m->where.vdir);
    m->takeInWholeVdir();
    m->exportTouched();
    m->writePages();
    // Every page from 31 days ago on, found by its slot file's name.
    const Day first = today - std::chrono::days{kExportedDaysBack};
    m->batching = true;
    const QString diary = m->where.diary.path();
    QDirIterator entries(diary.isEmpty() ? QStringLiteral(".") : diary, {QStringLiteral("*.tx2")},
                         QDir::Files);
    int since = 0;
    while (entries.hasNext() && !stop.stop_requested()) {
        const std::optional<PageFile> name = ParsePageFile(entries.nextFileInfo().fileName());
        if (!name || name->isMemo)
            continue;
        const Day day = name->day;
        if (day < first)
            continue;
        m->exportDay(day);
        // The pages read are let go as the walk goes on.
        if (++since == 256) {
            since = 0;
            m->exportTouched();
            m->commitBatch();
            m->writePages();
        }
    }
    return m->finish();
}

AgendaReport Agenda::pageSaved(Day day, Day today)
{
    m->beginCall(today);
    m->exportDay(day);
    return m->finish();
}

AgendaReport Agenda::vdirChanged(Day today, const QStringList& names)
{
    m->beginCall(today);
    if (names.isEmpty()) {
        m->takeInWholeVdir();
    } else {
        for (const QString& name : names)
            if (IsEventName(name) && !m->unchangedOnDisk(name))
                m->takeInFile(name);
    }
    return m->finish();
}

void Agenda::setDiaryFolder(DiaryFolder folder)
{
    m->where.diary = folder;
    m->pages.setFolder(std::move(folder));
}

QString Agenda::stateFolder() const
{
    return m->stateFolder;
}
