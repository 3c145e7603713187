// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "storage/DayFiles.h"
#include "storage/SettingsFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Two versions of one day page and of the settings file, which the crash
// writer saves in turn. They differ in every line and in length, so that any
// mix or cut of the two shows in the bytes. Plain ASCII: the expected bytes
// are the texts with CR LF after each line.
struct SavedVersion {
    SlotTexts slotTexts;
    QString memo;
    Settings settings;
};

inline const Day CrashDay{std::chrono::year{2024} / 5 / 15};
// The typist goes back and forth over this many days from CrashDay on.
inline constexpr int CrashDayCount = 3;

inline SavedVersion MakeVersion(char tag, int memoLines)
{
    SavedVersion version;
    for (int n = 1; n <= kSlotCount; ++n)
        version.slotTexts[n - 1] = QStringLiteral("version %1, creneau %2").arg(tag).arg(n);
    QStringList memo;
    for (int n = 1; n <= memoLines; ++n)
        memo << QStringLiteral("version %1, ligne %2 des notes").arg(tag).arg(n);
    version.memo = memo.join(u'\n');
    version.settings = {QStringLiteral("Titre %1").arg(tag),
                        tag == 'A' ? "255" : "16711680",
                        tag == 'A' ? "0" : "15",
                        "150",
                        tag == 'A' ? "150" : "-8",
                        QString()};
    return version;
}

// A short version and a long one: the long memo takes several writes.
inline const SavedVersion VersionA = MakeVersion('A', 3);
inline const SavedVersion VersionB = MakeVersion('B', 20000);
// The same for the typist, whose notes are laid out in the window at each change.
inline const SavedVersion TypedA = MakeVersion('A', 2);
inline const SavedVersion TypedB = MakeVersion('B', 400);
