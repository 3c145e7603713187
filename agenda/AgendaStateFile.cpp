// SPDX-License-Identifier: GPL-3.0-or-later
#include "AgendaStateFile.h"

#include "storage/PageTexts.h"

#include <QDataStream>
#include <QFile>

namespace
{

// The state's files: "QAG1" before occurrences had records of their own,
// "QAG2" since, each record with its RECURRENCE-ID after its UID, and the
// slots' bases after the records; "QAG3" since series are placed, each
// record ending with its day after the event's first, its start and whether
// it is of a series, and the pages the agenda wrote after the bases.
constexpr quint32 kStateMagicV1 = 0x51414731; // "QAG1"
constexpr quint32 kStateMagicV2 = 0x51414732; // "QAG2"
constexpr quint32 kStateMagic = 0x51414733;   // "QAG3"

// The fields go out in the order ReadRecord takes them in: one added or moved on one side alone
// shifts all that follow. The numbers are written as qint32, so that their width in the file is
// fixed.
QDataStream& operator<<(QDataStream& out, const Record& r)
{
    return out << r.uid << r.recurrenceId << r.file << r.written << r.own << r.detached
               << r.unstorable << r.summary << r.placed << qint32(DayNumber(r.day))
               << qint32(r.slot) << qint32(r.part) << qint32(r.minutes) << r.series;
}

// A record of before: its start from its slot, or the time its memo line
// begins with.
int StartOfOlder(const Record& r)
{
    if (r.slot >= 0)
        return SlotStartMinute(r.slot + 1);
    bool hours = false;
    bool minutes = false;
    const int h = r.placed.mid(0, 2).toInt(&hours);
    const int m = r.placed.mid(3, 2).toInt(&minutes);
    // The size is tested before the characters at 2 and 5 are looked at. "08:30 Dentiste" gives 8
    // * 60 + 30 = 510; a line without such a time gives -1.
    if (r.placed.size() > 5 && r.placed[2] == u':' && r.placed[5] == u' ' && hours && minutes)
        return h * 60 + m;
    return -1;
}

// The magic says which fields are there: asking for one that an older file lacks would take the
// bytes of the next field for it.
void ReadRecord(QDataStream& in, Record& r, quint32 magic)
{
    qint32 day = 0;
    qint32 slot = 0;
    in >> r.uid;
    if (magic != kStateMagicV1)
        in >> r.recurrenceId;
    in >> r.file >> r.written >> r.own >> r.detached >> r.unstorable >> r.summary >> r.placed >>
        day >> slot;
    r.day = DayOfNumber(day);
    r.slot = slot;
    if (magic == kStateMagic) {
        qint32 part = 0;
        qint32 minutes = -1;
        in >> part >> minutes >> r.series;
        r.part = part;
        r.minutes = minutes;
    } else {
        // Worked out last, since it needs the slot and the placed text just read; the part keeps
        // the value a new Record has.
        r.minutes = StartOfOlder(r);
    }
}

QDataStream& operator<<(QDataStream& out, const FileStamp& s)
{
    // The device and inode of a stamp are not kept: one read back has them as a new FileStamp
    // does.
    return out << s.exists << s.size << s.modifiedNs << s.hash;
}

QDataStream& operator>>(QDataStream& in, FileStamp& s)
{
    return in >> s.exists >> s.size >> s.modifiedNs >> s.hash;
}

} // namespace

// Writes the newest format whatever was read, so an older file is converted when it is next saved.
// Each list follows its count, in the order ParseStateFile expects.
QByteArray StateBytes(const QList<QString>& toldList,
                      const std::vector<std::pair<QString, FileStamp>>& stamps,
                      const std::vector<const Record*>& kept, const std::vector<SlotBase>& bases,
                      const std::vector<std::pair<int, PlacedPage>>& placed)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixed, and the same as in ParseStateFile: otherwise the encoding would follow the Qt release
    // the program runs with.
    out.setVersion(QDataStream::Qt_6_4);
    out << kStateMagic << toldList << quint32(stamps.size());
    for (const auto& [fileName, stamp] : stamps)
        out << fileName << stamp;
    out << quint32(kept.size());
    for (const Record* record : kept)
        out << *record;
    out << quint32(bases.size());
    for (const auto& [place, text] : bases)
        out << qint32(place.first) << qint32(place.second) << text;
    out << quint32(placed.size());
    for (const auto& [day, page] : placed) {
        out << qint32(day);
        for (const std::optional<FileStamp>& half : {page.slotHalf, page.memoHalf}) {
            // A flag before each half, and a stamp only after a true one: a page with its slots
            // known and no memo is true, stamp, false.
            out << half.has_value();
            if (half)
                out << *half;
        }
    }
    return bytes;
}

std::optional<StateFile> ParseStateFile(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    in >> magic;
    if (magic != kStateMagic && magic != kStateMagicV2 && magic != kStateMagicV1)
        return std::nullopt;
    StateFile parsed;
    quint32 fileCount = 0;
    quint32 recordCount = 0;
    in >> parsed.told >> fileCount;
    // The status is tested at each turn, so that a damaged count, which may be in the billions,
    // ends the loop at the first read past the end.
    for (quint32 i = 0; i < fileCount && in.status() == QDataStream::Ok; ++i) {
        QString name;
        FileStamp stamp;
        in >> name >> stamp;
        parsed.stamps.emplace_back(std::move(name), stamp);
    }
    in >> recordCount;
    for (quint32 i = 0; i < recordCount && in.status() == QDataStream::Ok; ++i) {
        Record record;
        ReadRecord(in, record, magic);
        parsed.records.push_back(std::move(record));
    }
    // Stays 0 for a file without this list, and the loop below is then not entered.
    quint32 baseCount = 0;
    if (magic != kStateMagicV1)
        in >> baseCount;
    for (quint32 i = 0; i < baseCount && in.status() == QDataStream::Ok; ++i) {
        qint32 day = 0;
        qint32 slot = 0;
        QString text;
        in >> day >> slot >> text;
        parsed.bases.push_back({{day, slot}, std::move(text)});
    }
    quint32 placedCount = 0;
    if (magic == kStateMagic)
        in >> placedCount;
    for (quint32 i = 0; i < placedCount && in.status() == QDataStream::Ok; ++i) {
        qint32 day = 0;
        PlacedPage page;
        in >> day;
        for (std::optional<FileStamp>* half : {&page.slotHalf, &page.memoHalf}) {
            bool known = false;
            in >> known;
            if (known) {
                FileStamp stamp;
                in >> stamp;
                *half = stamp;
            }
        }
        parsed.placed.emplace_back(day, std::move(page));
    }
    // Bytes left over are refused like missing ones: either way the counts and the content do not
    // agree, and nothing of the file is used.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return parsed;
}

std::optional<int> YearOfStateFile(const QString& name)
{
    bool isYear = false;
    // Cuts the six characters of ".state": "2027.state" leaves 2027, "common.state" leaves a word
    // that is no number, so none. The name must have at least six characters, as those listed by
    // "*.state" do.
    const int year = QStringView(name).chopped(6).toInt(&isYear);
    return isYear ? std::optional<int>(year) : std::nullopt;
}

std::optional<QByteArray> ReadStateFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives empty bytes, not none; ParseStateFile then refuses them for want of a
    // magic.
    return file.readAll();
}
