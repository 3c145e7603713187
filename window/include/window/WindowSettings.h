// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/FileStamp.h"
#include "storage/SettingsFile.h"

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

// One setting of quotidor.ini by its key: "titre", "couleur", "prea" or
// "posi". The file is made with its defaults whenever it is missing, and
// every read also hands on the lead time it holds; reading "posi" moves the
// window to the stored place, writing it stores the window's place.
class WindowSettings
{
public:
    using LeadTimeRead = std::function<void(std::int32_t minutes)>;
    WindowSettings(QWidget& window, LeadTimeRead leadTimeRead);

    // The value of the key; "posi" and an unknown key give the empty text.
    QString read(const QString& key);
    // Stores a value under its key; "posi" takes no value.
    void write(const QString& key, const QString& value);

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
    void remember(const SettingLines& lines, const FileStamp& stamp);

    QWidget& m_window;
    LeadTimeRead m_leadTimeRead;
    // The file as this window last read or wrote it.
    SettingLines m_lines{};
    FileStamp m_stamp;
};
