// SPDX-License-Identifier: GPL-3.0-or-later
#include "DayFolder.h"
#include "Days.h"

#include "storage/DayFiles.h"

#include <QDir>
#include <QFile>

namespace
{

// Plain writes: the bench's folders need no sync, and 100 000 synced saves
// would take minutes.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

int FillWithDayFiles(const QString& folder, int count, Day skip)
{
    QByteArray slotFile;
    // One line per slot, blank where there is no text: the fifth, at index 4 counting from zero,
    // holds the appointment.
    for (int n = 1; n <= kSlotCount; ++n)
        slotFile += n == 5 ? "Rendez-vous\r\n" : "\r\n";
    const QByteArray memoFile = "Notes du jour\r\n";

    const QDir dir(folder);
    const QString skipped = DayKey(skip);
    int written = 0;
    // written counts files, not days: with a count of 3, the first day gets both its files and the
    // second its slot file alone. A slot file that cannot be written ends the loop.
    for (Day day = DayAt(1901, 1, 1); written < count; day = day + std::chrono::days{1}) {
        if (DayKey(day) == skipped)
            continue;
        if (!WriteFile(dir.filePath(SlotFileName(day)), slotFile))
            break;
        ++written;
        if (written < count && WriteFile(dir.filePath(MemoFileName(day)), memoFile))
            ++written;
    }
    return written;
}
