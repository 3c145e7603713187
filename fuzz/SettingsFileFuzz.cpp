// SPDX-License-Identifier: GPL-3.0-or-later
// The settings reader on any bytes: six values of at most 30 characters, no
// line break in any, and a rewrite that reads back the same six values.
#include "FuzzSupport.h"
#include "storage/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = FileHolding("input", InputBytes(data, size));
    const QString saved = FuzzFolder().filePath("saved");

    const Settings lines = ReadSettingsFile(input);
    for (const QString& line :
         {lines.title, lines.colour, lines.leadTime, lines.left, lines.top, lines.spare}) {
        FuzzCheck(line.size() <= SettingMaxChars, "a setting of at most 30 characters");
        FuzzCheck(!line.contains(u'\r') && !line.contains(u'\n'), "a setting holds one line");
    }
    WriteSettingsFile(saved, lines);
    FuzzCheck(ReadSettingsFile(saved) == lines, "rewritten settings read back the same");
    return 0;
}
