// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/AtomicFileWriter.h"
#include "runtime/Day.h"
#include "runtime/DiaryFolder.h"
#include "runtime/FileStamp.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// The two files of a day page, in the working directory: DayKey + ".tx2"
// with the 26 slot texts, one a line, and DayKey + ".tx1" with the memo.
// Windows-1252, CR LF, no byte-order mark. Writes replace the old file whole
// or not at all. Every failure throws EInOutError.

inline constexpr int kSlotCount = 26;
using SlotTexts = std::array<QString, kSlotCount>;

// Year and day of the year, decimal, no separator: 1 January 2024 is "20241".
QString DayKey(Day date);
QString DayKey(std::uint16_t year, std::uint16_t dayOfYear);
QString SlotFileName(Day date);
QString SlotFileName(std::uint16_t year, std::uint16_t dayOfYear);
QString MemoFileName(Day date);

// Each slot text goes whole into a one-line field, which takes about 70 bytes
// of memory and a visible time per character of a long line, so the slot
// file's size is bounded like the memo file's: a larger file is refused with
// an error on reading (and never produced by writing). 26 typed appointments
// take a few kilobytes; the bound also leaves room for a file that carries
// many lines after the 26th (100 000 short lines are 1.3 MB), and keeps the
// worst load, one line of 4 MiB in one field, to about 2 s and 300 MB.
inline constexpr qint64 SlotFileMaxBytes = 4 * 1024 * 1024;

// Line n to slot n; missing lines read empty, lines after the 26th are not
// read into any slot. CR LF, a lone LF and a lone CR all end a line. Throws
// EInOutError for a file over SlotFileMaxBytes, EFileNotFound when there is
// no file by that name (so a file that goes between a look and the read is
// seen as gone, not as broken). The stamp, when asked for, is that of the
// whole file as it was read.
SlotTexts ReadSlotFile(const QString& path, FileStamp* stamp = nullptr);
SlotTexts ReadSlotFile(const DiaryFolder& folder, const QString& name, FileStamp* stamp = nullptr);

// The slot texts of a day for its reminders (the day of the year `dayOfYear`
// of `year`): none when the day has no page files, no slot file, or one that
// cannot be read now; the next look tries again.
std::optional<SlotTexts> ReadSlotsForReminders(const DiaryFolder& folder, std::uint16_t year,
                                               std::uint16_t dayOfYear);

// A slot file written elsewhere may carry lines after the 26th. They are no
// slot, but they are someone's: a page that rewrites the file puts them back.
struct SlotFileContents {
    SlotTexts texts;
    // Every byte after the end of the 26th line, line ends as they are (none
    // when the file has 26 lines or fewer).
    QByteArray extraLines;
};
// ReadSlotFile, with the lines after the 26th.
SlotFileContents ReadSlotFileContents(const QString& path, FileStamp* stamp = nullptr);
SlotFileContents ReadSlotFileContents(const DiaryFolder& folder, const QString& name,
                                      FileStamp* stamp = nullptr);

// Exactly 26 lines, each ended by CR LF, then the extra lines byte for byte.
// A line break inside a slot is written as a blank, so that no slot can shift
// the ones after it. Throws EInOutError, leaving the old file as it was, when
// the file would exceed SlotFileMaxBytes. Gives the stamp of the file written.
// The writer of that slot file, its bytes given and not yet committed, for a
// save that commits it its own way (PageStore). Throws as WriteSlotFile.
std::unique_ptr<AtomicFileWriter> SlotFileWriter(const DiaryFolder& folder, const QString& name,
                                                 const SlotTexts& texts,
                                                 const QByteArray& extraLines = {});
FileStamp WriteSlotFile(const QString& path, const SlotTexts& texts,
                        const QByteArray& extraLines = {});
FileStamp WriteSlotFile(const DiaryFolder& folder, const QString& name, const SlotTexts& texts,
                        const QByteArray& extraLines = {});

// Memo file format: every line of the memo (the text split on "\n") followed
// by CR LF, so the file always ends with a line break: "a\nb" is stored as
// "a\r\nb\r\n", a memo of one line break "\n" as "\r\n\r\n". Reading turns
// CR LF, a lone LF and a lone CR into "\n" and drops exactly one final line
// break, which gives back the saved memo exactly (blank lines and trailing
// blanks included); a file that ends without a line break reads as it is.
//
// A memo file is read whole, so its size is bounded: a larger file is refused
// with an error on reading (and never produced by writing) rather than loaded
// into memory. No typed notes come near this size.
inline constexpr qint64 MemoFileMaxBytes = 16 * 1024 * 1024;

// The memo text with "\n" line breaks, exactly as it was written. Throws
// EFileNotFound when there is no file by that name.
QString ReadMemoFile(const QString& path, FileStamp* stamp = nullptr);
QString ReadMemoFile(const DiaryFolder& folder, const QString& name, FileStamp* stamp = nullptr);
// Each line of the memo followed by CR LF; a CR LF or a lone CR in the memo
// counts as a line break. Throws EInOutError, leaving the old file as it
// was, when the file would exceed MemoFileMaxBytes. Gives the stamp of the
// file written.
// The writer of that memo file, its bytes given and not yet committed.
std::unique_ptr<AtomicFileWriter> MemoFileWriter(const DiaryFolder& folder, const QString& name,
                                                 const QString& memo);
FileStamp WriteMemoFile(const QString& path, const QString& memo);
FileStamp WriteMemoFile(const DiaryFolder& folder, const QString& name, const QString& memo);
