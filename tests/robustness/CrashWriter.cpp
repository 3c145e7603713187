// SPDX-License-Identifier: GPL-3.0-or-later
// Saves the two versions of the page and of the settings file in turn, for
// ever, in the working folder; the crash test kills it at random moments.
#include "SavedVersions.h"

#include <cstdio>

namespace
{

void Save(const SavedVersion& version)
{
    WriteSlotFile(SlotFileName(CrashDay), version.slotTexts);
    WriteMemoFile(MemoFileName(CrashDay), version.memo);
    WriteSettingsFile(SettingsFileName, version.settings);
}

} // namespace

int main()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;) {
        Save(VersionA);
        Save(VersionB);
    }
}
