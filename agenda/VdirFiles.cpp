// SPDX-License-Identifier: GPL-3.0-or-later
#include "VdirFiles.h"

#include "runtime/Clock.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "storage/PageTexts.h"

#include <QDir>
#include <QDirIterator>

namespace
{

// A version found in the place of the one expected, put aside under a dot
// name that no reader of a vdir takes for an item:
// ".a.ics.quotidor-conflict-20261226-101500", then "-2"... when taken.
AtomicFileWriter::KeepName KeptVersionName(const QString& name)
{
    // The clock is read once, outside the returned function, so that all the names tried for one
    // kept version share the same moment and differ only in their number.
    const LocalMoment when = Now();
    const std::chrono::hh_mm_ss time{std::chrono::floor<std::chrono::seconds>(when.time)};
    const QString base =
        u'.' + name + QStringLiteral(".quotidor-conflict-") +
        QString::asprintf("%04d%02d%02d-%02d%02d%02d", when.day.year(), when.day.month(),
                          when.day.dayOfMonth(), int(time.hours().count()),
                          int(time.minutes().count()), int(time.seconds().count()));
    // The base is captured by value because the function is called after this one has returned.
    // Attempts count from 1, which gives the bare name; attempt 2 gives "-2".
    return [base](int attempt) {
        return attempt == 1 ? base : base + QStringLiteral("-%1").arg(attempt);
    };
}

QString OwnFileBase(Day day, int slot)
{
    // The agenda's slots start at 0 and SlotStartMinute counts one higher, hence the + 1. A start
    // at minute 570 gives 570 / 60 = 9 and 570 % 60 = 30, written "0930".
    const int minutes = SlotStartMinute(slot + 1);
    return QString::asprintf("quotidor-%04d%02d%02d-%02d%02d", day.year(), day.month(),
                             day.dayOfMonth(), minutes / 60, minutes % 60);
}

const QString kIcs = QStringLiteral(".ics");

} // namespace

QString OwnEventUid(const QString& name)
{
    // The last four characters are cut unseen, so the name must end in ".ics".
    // "quotidor-20261226-0930-2.ics" gives "quotidor-20261226-0930-2@quotidor": the rank stays in
    // the UID, and IsOwnUidOf has to allow for it.
    return name.chopped(kIcs.size()) + QStringLiteral("@quotidor");
}

bool IsOwnUidOf(const QString& uid, Day day, int slot)
{
    const QString domain = QStringLiteral("@quotidor");
    // A negative slot is the memo, which has no own event and no start to build a name from.
    if (slot < 0 || !uid.endsWith(domain))
        return false;
    const QString base = OwnFileBase(day, slot);
    const QStringView stem = QStringView(uid).chopped(domain.size());
    if (!stem.startsWith(base))
        return false;
    // "-2", "-3"... when the first name was taken.
    const QStringView rest = stem.mid(base.size());
    // An empty rest is the first name. "-2" parses to 2 and passes; "-1" is refused as never
    // given, "-x" as no number, and a rest without a dash keeps the false set here.
    bool number = rest.isEmpty();
    if (rest.startsWith(u'-'))
        number = rest.mid(1).toInt(&number) > 1 && number;
    return number;
}

bool IsEventName(const QString& name)
{
    // The suffix is compared with its case: "a.ICS" is not an event's name.
    return !name.startsWith(u'.') && name.endsWith(QStringLiteral(".ics")) && !name.contains(u'/');
}

// The folder is opened from m_path, already moved into, so m_path must stay declared before
// m_folder.
VdirFiles::VdirFiles(QString path, AgendaStore& store, AgendaNotices& notices)
    : m_path(std::move(path)), m_folder(DiaryFolder::open(m_path)), m_store(store),
      m_notices(notices)
{
}

VdirFiles::~VdirFiles() = default;

// The file as the agenda last read or wrote it, with the device and inode it
// has now (a state read again knows neither), for the replace to expect;
// nothing when it changed since.
std::optional<FileStamp> VdirFiles::expectedOnDisk(const QString& name) const
{
    const FileStamp quick = QuickStampOf(m_folder, name);
    const FileStamp* known = m_store.stampOf(name);
    // For a name with no stamp the only version expected is no file at all, which an empty stamp
    // stands for. A file found there is unknown to the agenda and counts as changed.
    if (!known)
        return quick.exists ? std::nullopt : std::optional<FileStamp>(FileStamp{});
    const FileStamp& stamp = *known;
    // An inode of 0 is one not known, and is not compared. When known, it tells a file put in the
    // place of another even if the quick look sees no difference.
    if (LooksChanged(stamp, quick) ||
        (stamp.inode != 0 && (stamp.device != quick.device || stamp.inode != quick.inode)))
        return std::nullopt;
    FileStamp expected = stamp;
    expected.device = quick.device;
    expected.inode = quick.inode;
    return expected;
}

bool VdirFiles::unchanged(const QString& name) const
{
    // A waiting file is not under its name yet, so the disk is not asked: the commit finds out
    // whether the name was taken.
    return waitsInBatch(name) || expectedOnDisk(name).has_value();
}

VdirFiles::Read VdirFiles::read(const QString& name)
{
    // The stamp read is only handed back, not recorded: until the caller stores it, the file still
    // counts as changed. The result starts as Failed, which the last case relies on.
    Read read;
    const QString path = pathOf(name);
    WholeFileRead whole = ReadWholeFile(m_folder, name, kMaxEventFileBytes);
    switch (whole.result) {
    case WholeFileRead::Result::Read:
        read.result = Read::Result::Read;
        read.bytes = std::move(whole.bytes);
        read.stamp = whole.stamp;
        break;
    case WholeFileRead::Result::Missing:
        read.result = Read::Result::Gone;
        break;
    case WholeFileRead::Result::NotPlainFile:
        read.result = Read::Result::Skipped;
        m_notices.tell(QStringLiteral("notplain:") + name,
                       QStringLiteral("« %1 » n'est pas un fichier ordinaire : l'agenda le laisse "
                                      "de côté.")
                           .arg(path));
        break;
    case WholeFileRead::Result::TooLarge:
        read.result = Read::Result::Skipped;
        m_notices.tell(QStringLiteral("toolarge:") + name,
                       QStringLiteral("Le fichier « %1 » de l'agenda dépasse %2 Mio : l'agenda le "
                                      "laisse de côté.")
                           .arg(path)
                           .arg(kMaxEventFileBytes / (1024 * 1024)));
        break;
    case WholeFileRead::Result::Failed:
        m_notices.fail(QStringLiteral("Le fichier « %1 » de l'agenda ne peut pas être lu : %2")
                           .arg(path, whole.reason));
        break;
    }
    return read;
}

void VdirFiles::tellKept(const QString& name, const QString& keptAs)
{
    // Told as a failure although the write or removal went through: the callers still return Done.
    m_notices.fail(QStringLiteral("Le fichier « %1 » de l'agenda a été changé ailleurs au moment "
                                  "même où il était écrit : la version trouvée est gardée dans "
                                  "« %2 ».")
                       .arg(pathOf(name), m_folder.filePath(keptAs)));
}

VdirFiles::Write VdirFiles::write(const QString& name, const QByteArray& bytes, bool fresh)
{
    const std::optional<FileStamp> expected =
        fresh ? std::optional<FileStamp>(FileStamp{}) : expectedOnDisk(name);
    if (!expected)
        return Write::Changed;
    try {
        auto writer = std::make_unique<AtomicFileWriter>(m_folder, name);
        writer->writeBytes(bytes);
        // Only files new to the vdir wait. Done then means accepted, with no stamp recorded:
        // commitBatch records it, or reports the file as not written.
        if (m_batching && !expected->exists) {
            if (!m_batch)
                m_batch = std::make_unique<AtomicWriteBatch>(m_folder);
            m_batch->add(std::move(writer));
            return Write::Done;
        }
        const AtomicFileWriter::Replace replace =
            writer->commitOver(*expected, KeptVersionName(name));
        using Found = AtomicFileWriter::Replace::Found;
        // No stamp is recorded here, so that the caller's reading takes the other program's file
        // in as a new one.
        if (replace.found == Found::NameTaken)
            return Write::Changed;
        if (replace.found == Found::OtherVersion)
            tellKept(name, replace.otherKeptAs);
        // Without this stamp the agenda would take its own write for a change made elsewhere.
        m_store.setStamp(name, replace.written);
        return Write::Done;
    } catch (const EInOutError& error) {
        m_notices.fail(QStringLiteral("Le fichier « %1 » de l'agenda ne peut pas être écrit : %2")
                           .arg(pathOf(name), error.reason()));
        return Write::Failed;
    }
}

VdirFiles::Write VdirFiles::remove(const QString& name)
{
    const std::optional<FileStamp> expected = expectedOnDisk(name);
    if (!expected)
        return Write::Changed;
    try {
        const Removal removal =
            RemoveFileAsExpected(m_folder, name, *expected, KeptVersionName(name));
        switch (removal.found) {
        // A file already gone is as good as removed, and an other version was put aside: in both
        // cases the name is free and the stamp is dropped below.
        case Removal::Found::Expected:
        case Removal::Found::Gone:
            break;
        case Removal::Found::OtherVersion:
            tellKept(name, removal.otherKeptAs);
            break;
        case Removal::Found::Changed:
            // A link of the user's that leads to another file now.
            return Write::Changed;
        }
    } catch (const EInOutError& error) {
        m_notices.fail(
            QStringLiteral("Le fichier « %1 » de l'agenda ne peut pas être supprimé : %2")
                .arg(pathOf(name), error.reason()));
        return Write::Failed;
    }
    // Reached only once the name is free. A stamp left behind would make the next look at the
    // whole vdir report the file as gone.
    m_store.forgetFile(name);
    return Write::Done;
}

void VdirFiles::setBatching(bool on)
{
    // Turning batching off names nothing: files still waiting need commitBatch. It does drop the
    // listing, so ownFileName looks at the disk again.
    m_batching = on;
    m_listed.reset();
    if (!on)
        return;
    m_listed.emplace();
    // Hidden and system entries are listed too, since a broken link or a pipe also holds its name.
    QDirIterator entries(m_path,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext())
        m_listed->insert(entries.nextFileInfo().fileName());
}

std::vector<AtomicWriteBatch::Outcome> VdirFiles::commitBatch()
{
    std::vector<AtomicWriteBatch::Outcome> failed;
    if (!m_batch)
        return failed;
    std::vector<AtomicWriteBatch::Outcome> outcomes = m_batch->commit();
    // Let go before the outcomes are handled, so that waitsInBatch no longer holds these names and
    // the caller can read or write them again.
    m_batch.reset();
    for (AtomicWriteBatch::Outcome& outcome : outcomes) {
        if (outcome.written) {
            m_store.setStamp(outcome.name, *outcome.written);
        } else {
            // The listing predates the file that took the name; added here, the name is passed
            // over when ownFileName looks for another.
            if (m_listed)
                m_listed->insert(outcome.name);
            failed.push_back(std::move(outcome));
        }
    }
    return failed;
}

QString VdirFiles::ownFileName(Day day, int slot) const
{
    const QString base = OwnFileBase(day, slot);
    // Stops at the first free number: with the bare name and "-2" held, it gives "-3". A file
    // waiting in the batch is not in the listing; its record in the store is what keeps its name
    // from being given twice.
    for (int n = 1;; ++n) {
        const QString name = (n == 1 ? base : base + QStringLiteral("-%1").arg(n)) + kIcs;
        // A name another event holds, or a file the agenda did not write, is
        // not taken.
        if (m_store.uidsOfFile(name).isEmpty() &&
            !(m_listed ? m_listed->contains(name) : QuickStampOf(m_folder, name).exists))
            return name;
    }
}
