// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/FileStamp.h"

#include <QString>
#include <array>

// "quotidor.ini" in the working directory: six bare lines of at most 30
// characters (title, colour or "hasard", lead time, left, top, a sixth line
// that is only carried over). Windows-1252, CR LF. Every failure throws
// EInOutError; a rewrite replaces the old file whole or not at all.

inline constexpr auto SettingsFileName = "quotidor.ini";
inline constexpr int SettingLineCount = 6;
inline constexpr int SettingMaxChars = 30;
using SettingLines = std::array<QString, SettingLineCount>;

// Five lines: "Quotidedor", "7112127", "0", "150", "150".
FileStamp WriteDefaultSettingsFile(const QString& path);
// The first 30 characters of each of the first six lines; missing lines read
// empty, the rest of a long line and every line after the sixth are skipped.
// CR LF, a lone LF and a lone CR all end a line.
SettingLines ReadSettingsFile(const QString& path, FileStamp* stamp = nullptr);
// Six lines, each cut to 30 characters; a line break inside a value is
// written as a blank. The writes give the stamp of the file written, the
// read the stamp of the file as it was read.
FileStamp WriteSettingsFile(const QString& path, const SettingLines& lines);
