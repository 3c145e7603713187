// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SettingsFile.h"

#include "runtime/AtomicFileWriter.h"
#include "runtime/Conversions.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "storage/LineBreaks.h"

#include <array>
#include <utility>

namespace
{

// The lines in the file's order.
template <typename S> auto LinesOf(S& settings)
{
    return std::array{&settings.title, &settings.colour, &settings.leadTime,
                      &settings.left,  &settings.top,    &settings.spare};
}
// A line added to LinesOf without raising SettingLineCount, or the reverse, stops the build.
static_assert(std::tuple_size_v<decltype(LinesOf(std::declval<Settings&>()))> == SettingLineCount);

// Text that does not convert gives no value instead of an error, so each caller of the getters
// below chooses its own fallback.
std::optional<std::int32_t> NumberIn(const QString& line)
{
    try {
        return StrToInt(line);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<TColor> Settings::fixedColour() const
{
    return NumberIn(colour);
}

std::optional<std::int32_t> Settings::leadMinutes() const
{
    return NumberIn(leadTime);
}

std::optional<int> Settings::leftPixels() const
{
    return NumberIn(left);
}

std::optional<int> Settings::topPixels() const
{
    return NumberIn(top);
}

FileStamp WriteDefaultSettingsFile(const QString& path)
{
    return WriteDefaultSettingsFile(DiaryFolder(), path);
}

FileStamp WriteDefaultSettingsFile(const DiaryFolder& folder, const QString& path)
{
    // Five lines against the six of LinesOf, in the same order: spare gets none, so a new file
    // ends after top.
    static const char* const defaults[] = {"Quotidedor", "7112127", "0", "150", "150"};
    AtomicFileWriter writer(folder, path);
    for (const char* line : defaults) {
        writer.write(QString::fromLatin1(line));
        writer.writeLineEnd();
    }
    return writer.commit();
}

Settings ReadSettingsFile(const QString& path, FileStamp* stamp)
{
    return ReadSettingsFile(DiaryFolder(), path, stamp);
}

Settings ReadSettingsFile(const DiaryFolder& folder, const QString& path, FileStamp* stamp)
{
    TextFileReader reader(folder, path);
    Settings settings;
    for (QString* line : LinesOf(settings))
        *line = reader.readLine(SettingMaxChars);
    // Taken from the same reader once the lines are read, so the stamp goes with the texts
    // returned.
    if (stamp)
        *stamp = reader.finish();
    return settings;
}

FileStamp WriteSettingsFile(const QString& path, const Settings& settings)
{
    return WriteSettingsFile(DiaryFolder(), path, settings);
}

FileStamp WriteSettingsFile(const DiaryFolder& folder, const QString& path,
                            const Settings& settings)
{
    AtomicFileWriter writer(folder, path);
    for (const QString* line : LinesOf(settings)) {
        // A line break inside a value would push every later setting down a line. The cut comes
        // after the joining, at the same limit the reader uses.
        writer.write(JoinedOnOneLine(*line).left(SettingMaxChars));
        writer.writeLineEnd();
    }
    return writer.commit();
}

SettingsStore::SettingsStore(DiaryFolder folder, QString name)
    : m_folder(std::move(folder)), m_path(std::move(name))
{
}

void SettingsStore::setFolder(DiaryFolder folder)
{
    m_folder = std::move(folder);
}

void SettingsStore::ensureFile() const
{
    if (!FileExists(m_folder, m_path))
        WriteDefaultSettingsFile(m_folder, m_path);
}

Settings SettingsStore::read()
{
    ensureFile();
    FileStamp stamp;
    Settings settings = ReadSettingsFile(m_folder, m_path, &stamp);
    // Set only after the reading succeeded: if it throws, the texts and stamp known before stay
    // paired.
    m_known = settings;
    m_stamp = stamp;
    return settings;
}

void SettingsStore::update(const std::function<void(Settings&)>& change)
{
    ensureFile();
    // Read afresh rather than taken from m_known, so that lines changed elsewhere are written back
    // as they are and only what the callback touches differs.
    Settings settings = ReadSettingsFile(m_folder, m_path);
    change(settings);
    const FileStamp stamp = WriteSettingsFile(m_folder, m_path, settings);
    // Read back because writing may join or cut a value. Keeping the text as given would make
    // changedElsewhere take our own write for someone else's change.
    m_known = ReadSettingsFile(m_folder, m_path);
    m_stamp = stamp;
}

SettingsStore::ChangedElsewhere SettingsStore::changedElsewhere()
{
    // The quick stamp spares a full reading when nothing moved. A file that is gone counts as no
    // change, and what was known is kept.
    if (!LooksChanged(m_stamp, QuickStampOf(m_folder, m_path)) || !FileExists(m_folder, m_path))
        return {};
    FileStamp stamp;
    const Settings settings = ReadSettingsFile(m_folder, m_path, &stamp);
    // The new texts replace the known ones at once, so a change is told by one call and not again
    // by the next.
    const Settings before = std::exchange(m_known, settings);
    m_stamp = stamp;
    // A change to left, top or spare is remembered in m_known but not reported.
    return {settings.title != before.title, settings.colour != before.colour,
            settings.leadTime != before.leadTime};
}
