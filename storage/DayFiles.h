#pragma once

#include "runtime/DateTime.h"

#include <QString>
#include <array>

// The two files of a day page, in the working directory: DayKey + ".tx2"
// with the 26 slot texts, one a line, and DayKey + ".tx1" with the memo.
// Windows-1252, CR LF, no byte-order mark. Writes replace the old file whole
// or not at all. Every failure throws EInOutError.

inline constexpr int SlotCount = 26;
using SlotTexts = std::array<QString, SlotCount>;

// Year and day of the year, decimal, no separator: 1 January 2024 is "20241".
QString DayKey(TDateTime date);
QString SlotFileName(TDateTime date);
QString MemoFileName(TDateTime date);

// Line n to slot n; missing lines read empty, lines after the 26th are ignored.
SlotTexts ReadSlotFile(const QString& path);
// Exactly 26 lines, each ended by CR LF.
void WriteSlotFile(const QString& path, const SlotTexts& slots);

// The memo text with "\n" line breaks, exactly as it was written.
QString ReadMemoFile(const QString& path);
// Each line of the memo followed by CR LF.
void WriteMemoFile(const QString& path, const QString& memo);
