// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Colors.h"
#include "runtime/DiaryFolder.h"
#include "runtime/FileStamp.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// "quotidor.ini" in the working directory: six bare lines of at most 30
// characters (title, colour or "hasard", lead time, left, top, a sixth line
// that is only carried over). Windows-1252, CR LF. Every failure throws
// EInOutError; a rewrite replaces the old file whole or not at all.

inline constexpr auto SettingsFileName = "quotidor.ini";
inline constexpr int SettingLineCount = 6;
inline constexpr int SettingMaxChars = 30;
// The colour line of random colours.
inline constexpr auto RandomColoursSetting = "hasard";

// The six lines as the file holds them: a line that is no number where one is
// expected is kept as it is, so that a rewrite of another line leaves it be.
// The typed readings give nothing for such a line.
struct Settings {
    QString title;
    QString colour;   // a colour number, or "hasard"
    QString leadTime; // minutes, as the user typed them
    QString left;     // the window frame's outer corner, in screen pixels
    QString top;
    QString spare; // read by nothing, written back

    bool randomColours() const { return colour == QLatin1String(RandomColoursSetting); }
    std::optional<TColor> fixedColour() const;
    // Negative: no reminders.
    std::optional<std::int32_t> leadMinutes() const;
    std::optional<int> leftPixels() const;
    std::optional<int> topPixels() const;

    bool operator==(const Settings&) const = default;
};

// Five lines: "Quotidedor", "7112127", "0", "150", "150".
FileStamp WriteDefaultSettingsFile(const QString& path);
FileStamp WriteDefaultSettingsFile(const DiaryFolder& folder, const QString& name);
// The first 30 characters of each of the first six lines; missing lines read
// empty, the rest of a long line and every line after the sixth are skipped.
// CR LF, a lone LF and a lone CR all end a line.
Settings ReadSettingsFile(const QString& path, FileStamp* stamp = nullptr);
Settings ReadSettingsFile(const DiaryFolder& folder, const QString& name,
                          FileStamp* stamp = nullptr);
// Six lines, each cut to 30 characters; a line break inside a value is
// written as a blank. The writes give the stamp of the file written, the
// read the stamp of the file as it was read.
FileStamp WriteSettingsFile(const QString& path, const Settings& settings);
FileStamp WriteSettingsFile(const DiaryFolder& folder, const QString& name,
                            const Settings& settings);

// The settings file of one window, made with its defaults whenever it is
// missing, and what it held when this window last read or wrote it.
class SettingsStore
{
public:
    // The file name in folder (the working directory by default).
    explicit SettingsStore(DiaryFolder folder = {},
                           QString name = QString::fromLatin1(SettingsFileName));
    // The folder looked up again: the next read or write goes there.
    void setFolder(DiaryFolder folder);

    Settings read();
    // Reads the file as it is now, lets change set what it stores, and writes
    // the six lines back: the lines change leaves stay as the file had them.
    // What change throws leaves the file as it was.
    void update(const std::function<void(Settings&)>& change);

    // Which settings someone else changed in the file since this window last
    // read or wrote it (the other machine's, brought by a sync engine). The
    // window position is left out: it stays this machine's.
    struct ChangedElsewhere {
        bool title = false;
        bool colour = false;
        bool leadTime = false;
    };
    ChangedElsewhere changedElsewhere();

private:
    void ensureFile() const;

    DiaryFolder m_folder;
    QString m_path;
    Settings m_known{};
    FileStamp m_stamp;
};
