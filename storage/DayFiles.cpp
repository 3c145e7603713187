// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/DayFiles.h"

#include "calendar/Calendar.h"
#include "runtime/AtomicFileWriter.h"
#include "runtime/Cp1252.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "storage/LineBreaks.h"
#include "storage/PageFileNames.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdint>

namespace
{

// Worded like the other file errors: the file's name, then the reason.
EInOutError FileTooLarge(const QString& action, const QString& path, qint64 size, qint64 maxBytes,
                         const QString& contents)
{
    // The two texts fill %1 and %2 in one go; each later arg() then takes the lowest number left,
    // so the size, the bound and the contents must follow in this order.
    return EInOutError(QStringLiteral("Impossible %1 le fichier « %2 » : trop grand (%3 octets, "
                                      "plus que les %4 permis pour %5)")
                           .arg(action, QFileInfo(path).fileName())
                           .arg(size)
                           .arg(maxBytes)
                           .arg(contents));
}

EInOutError SlotFileTooLarge(const QString& action, const QString& path, qint64 size)
{
    return FileTooLarge(action, path, size, SlotFileMaxBytes, QStringLiteral("des rendez-vous"));
}

EInOutError MemoFileTooLarge(const QString& action, const QString& path, qint64 size)
{
    return FileTooLarge(action, path, size, MemoFileMaxBytes, QStringLiteral("des notes"));
}

} // namespace

QString DayKey(Day date)
{
    return DayKey(YearOf(date), DayOfYear(date));
}

// Neither number is padded with zeros: 1 January 2024 gives "20241" and 31 December 2024 gives
// "2024366".
QString DayKey(std::uint16_t year, std::uint16_t dayOfYear)
{
    return QString::number(year) + QString::number(dayOfYear);
}

QString SlotFileName(Day date)
{
    return DayKey(date) + QStringLiteral(".tx2");
}

QString SlotFileName(std::uint16_t year, std::uint16_t dayOfYear)
{
    return DayKey(year, dayOfYear) + QStringLiteral(".tx2");
}

// Gives nothing, rather than 26 empty texts, when the day has no slot file, and also when the file
// cannot be read or is too large: no EInOutError reaches the caller.
std::optional<SlotTexts> ReadSlotsForReminders(const DiaryFolder& folder, std::uint16_t year,
                                               std::uint16_t dayOfYear)
{
    if (!HasPageFiles(year, dayOfYear))
        return std::nullopt;
    const QString fileName = SlotFileName(year, dayOfYear);
    if (!FileExists(folder, fileName))
        return std::nullopt;
    try {
        return ReadSlotFile(folder, fileName);
    } catch (const EInOutError&) {
        return std::nullopt;
    }
}

QString MemoFileName(Day date)
{
    return DayKey(date) + QStringLiteral(".tx1");
}

namespace
{

// The one reading behind all the slot readers. Takes 26 lines, then what follows them if asked,
// and throws as soon as the bound is passed. The stamp is written last, so a reading that throws
// leaves the caller's as it was.
SlotFileContents ReadSlots(const DiaryFolder& folder, const QString& path, FileStamp* stamp,
                           bool withExtraLines)
{
    // The size of the opened file is checked before reading, so that a huge
    // file is never loaded. A file that grows in between, or one whose size
    // the system does not tell, still never gives more than the bound: no
    // line is kept past what is left of it.
    TextFileReader reader(folder, path,
                          stamp ? TextFileReader::Hash::Kept : TextFileReader::Hash::Spared);
    if (reader.size() > SlotFileMaxBytes)
        throw SlotFileTooLarge(QStringLiteral("de lire"), path, reader.size());
    SlotFileContents contents;
    qint64 left = SlotFileMaxBytes;
    for (QString& slot : contents.texts) {
        // One character more than what is left is asked for, so that a line too long shows itself:
        // with 10 left, it comes back with 11 and is refused, while a line of exactly 10 passes
        // and leaves 0 for the next ones.
        slot = reader.readLine(left + 1);
        if (slot.size() > left) {
            // The size taken at opening may be within the bound if the file grew since; the
            // message then gives the bound plus one, so that it never calls a permitted size too
            // large.
            throw SlotFileTooLarge(QStringLiteral("de lire"), path,
                                   std::max(reader.size(), SlotFileMaxBytes + 1));
        }
        left -= slot.size();
    }
    // The reader now stands after the 26th line, so this is all that follows, kept as bytes and
    // not decoded, ready to be written back unchanged.
    if (withExtraLines)
        contents.extraLines = reader.readRest();
    // A plain reading of the texts skips this, so lines after the 26th do not count against the
    // bound there once the size at opening has passed.
    if (stamp || withExtraLines) {
        // Bounded like the lines: what follows them counts towards the size.
        const FileStamp read = reader.finish();
        if (read.size > SlotFileMaxBytes)
            throw SlotFileTooLarge(QStringLiteral("de lire"), path, read.size);
        if (stamp)
            *stamp = read;
    }
    return contents;
}

} // namespace

SlotTexts ReadSlotFile(const QString& path, FileStamp* stamp)
{
    return ReadSlotFile(DiaryFolder(), path, stamp);
}

SlotTexts ReadSlotFile(const DiaryFolder& folder, const QString& name, FileStamp* stamp)
{
    return ReadSlots(folder, name, stamp, false).texts;
}

// For a caller that will write the page again: extraLines handed back to WriteSlotFile keeps what
// the file holds after its 26 slots.
SlotFileContents ReadSlotFileContents(const DiaryFolder& folder, const QString& name,
                                      FileStamp* stamp)
{
    return ReadSlots(folder, name, stamp, true);
}

SlotFileContents ReadSlotFileContents(const QString& path, FileStamp* stamp)
{
    return ReadSlotFileContents(DiaryFolder(), path, stamp);
}

FileStamp WriteSlotFile(const QString& path, const SlotTexts& texts, const QByteArray& extraLines)
{
    return WriteSlotFile(DiaryFolder(), path, texts, extraLines);
}

// Gives the writer filled but not committed: the old file stays until the caller commits, which
// lets the caller choose when and how the file is replaced.
std::unique_ptr<AtomicFileWriter> SlotFileWriter(const DiaryFolder& folder, const QString& path,
                                                 const SlotTexts& texts,
                                                 const QByteArray& extraLines)
{
    SlotTexts lines;
    qint64 size = extraLines.size();
    for (int n = 0; n < kSlotCount; ++n) {
        // A line break inside a slot would push every later slot down by one line when read back.
        lines[n] = JoinedOnOneLine(texts[n]);
        // One byte a character, as in Windows-1252, and two for CR LF: 26 empty slots without
        // extra lines make 52 bytes.
        size += lines[n].size() + 2;
    }
    // What is written must load again.
    if (size > SlotFileMaxBytes)
        throw SlotFileTooLarge(QStringLiteral("d'écrire"), path, size);

    // Made only after the size check, so a page refused as too large never gets as far as a
    // writer.
    auto writer = std::make_unique<AtomicFileWriter>(folder, path);
    for (const QString& line : lines) {
        writer->write(line);
        writer->writeLineEnd();
    }
    // Written as they are, with no line end added, so that they do not grow by a line at each
    // save.
    writer->writeBytes(extraLines);
    return writer;
}

FileStamp WriteSlotFile(const DiaryFolder& folder, const QString& path, const SlotTexts& texts,
                        const QByteArray& extraLines)
{
    return SlotFileWriter(folder, path, texts, extraLines)->commit();
}

QString ReadMemoFile(const QString& path, FileStamp* stamp)
{
    return ReadMemoFile(DiaryFolder(), path, stamp);
}

QString ReadMemoFile(const DiaryFolder& folder, const QString& path, FileStamp* stamp)
{
    // Checked before reading so that a huge file is never loaded, and again
    // after, in case it grew in between.
    TextFileReader reader(folder, path,
                          stamp ? TextFileReader::Hash::Kept : TextFileReader::Hash::Spared);
    if (reader.size() > MemoFileMaxBytes)
        throw MemoFileTooLarge(QStringLiteral("de lire"), path, reader.size());
    const QByteArray bytes = reader.readRest();
    if (bytes.size() > MemoFileMaxBytes)
        throw MemoFileTooLarge(QStringLiteral("de lire"), path, bytes.size());
    if (stamp)
        *stamp = reader.finish();

    // The writer ends every line, the last one too, so exactly one final break is taken off. A
    // memo "a\n" is written as "a", CR LF, CR LF, read as "a\n\n" and given back as "a\n"; taking
    // off more would lose the user's own empty lines.
    QString memo = WithNewlineBreaks(decodeCp1252(bytes));
    if (memo.endsWith(u'\n'))
        memo.chop(1);
    return memo;
}

FileStamp WriteMemoFile(const QString& path, const QString& memo)
{
    return WriteMemoFile(DiaryFolder(), path, memo);
}

// Like SlotFileWriter, checks the size first and leaves the commit to the caller.
std::unique_ptr<AtomicFileWriter> MemoFileWriter(const DiaryFolder& folder, const QString& path,
                                                 const QString& memo)
{
    // Splitting an empty memo still gives one empty line, so its file holds a single CR LF, which
    // ReadMemoFile turns back into the empty text. "a\nb" gives two lines and a size of 6.
    const QStringList lines = WithNewlineBreaks(memo).split(u'\n');
    qint64 size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    // What is written must load again.
    if (size > MemoFileMaxBytes)
        throw MemoFileTooLarge(QStringLiteral("d'écrire"), path, size);

    auto writer = std::make_unique<AtomicFileWriter>(folder, path);
    for (const QString& line : lines) {
        writer->write(line);
        writer->writeLineEnd();
    }
    return writer;
}

FileStamp WriteMemoFile(const DiaryFolder& folder, const QString& path, const QString& memo)
{
    return MemoFileWriter(folder, path, memo)->commit();
}
