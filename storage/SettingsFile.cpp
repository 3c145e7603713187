// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SettingsFile.h"

#include "runtime/TextFile.h"
#include "storage/LineBreaks.h"

FileStamp WriteDefaultSettingsFile(const QString& path)
{
    static const char* const defaults[] = {"Quotidedor", "7112127", "0", "150", "150"};
    AtomicTextWriter writer(path);
    for (const char* line : defaults) {
        writer.write(QString::fromLatin1(line));
        writer.writeLineEnd();
    }
    return writer.commit();
}

SettingLines ReadSettingsFile(const QString& path, FileStamp* stamp)
{
    TextFileReader reader(path);
    SettingLines lines;
    for (QString& line : lines)
        line = reader.readLine(SettingMaxChars);
    if (stamp)
        *stamp = reader.finish();
    return lines;
}

FileStamp WriteSettingsFile(const QString& path, const SettingLines& lines)
{
    AtomicTextWriter writer(path);
    for (const QString& line : lines) {
        writer.write(JoinedOnOneLine(line).left(SettingMaxChars));
        writer.writeLineEnd();
    }
    return writer.commit();
}
