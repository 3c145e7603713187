// SPDX-License-Identifier: GPL-3.0-or-later
// A page nobody types into is never written: not by the minute tick, not by
// a reminder that switches to today, not by a change of day there and back.
// The files keep their inode and their time, not just their bytes.
#include "Days.h"
#include "FolderSnapshot.h"
#include "QtPrinters.h"
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"
#include "WindowParts.h"
#include "runtime/Clock.h"
#include "runtime/LocaleFormats.h"
#include "runtime/TextFile.h"
#include "storage/DayFiles.h"
#include "storage/SettingsFile.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace
{

const Day Today = DayAt(2024, 5, 15);

class UntypedPageTest : public ::testing::Test
{
protected:
    UntypedPageTest()
    {
        QByteArray slotLines;
        for (int n = 1; n <= kSlotCount; ++n)
            slotLines += n == 4 ? "rendez-vous\r\n" : "\r\n"; // 08:30
        folder.write(SlotFileName(Today), slotLines);
        folder.write(MemoFileName(Today), "notes\r\n\r\nsuite\r\n");
        folder.write(SlotFileName(Today + std::chrono::days{1}),
                     QByteArray("\r\n").repeated(25) + "19:30\r\n");
        folder.write(SettingsFileName, "Titre\r\n255\r\n0\r\n150\r\n150\r\n\r\n");
        AgeFiles(folder.path());
        before = SnapshotOf(folder.path());
        form.show();
    }

    QStringList changes() const { return ChangesBetween(before, SnapshotOf(folder.path())); }

    ScratchFolder folder;
    ScopedClock clock{LocalMoment{Today, TimeOfDayAt(8, 10)}};
    ScopedLocaleFormats formats{LocaleFormats::french()};
    ScriptedBoxes boxes;
    FolderSnapshot before;
    MainWindow form{boxes};
};

TEST_F(UntypedPageTest, MinuteTicksAndAReminderWriteNothing)
{
    for (int minute = 0; minute < 30; ++minute) {
        form.minuteTick().tick();
        QCoreApplication::processEvents();
        clock.advanceMinutes(1);
    }
    EXPECT_FALSE(boxes.messages().isEmpty()) << "the 08:30 reminder";
    EXPECT_EQ(boxes.errors(), QStringList());
    EXPECT_EQ(changes(), QStringList());
}

// Not even begun: a write that made its temporary file and removed it again
// would leave the folder as it was. Typing then makes the next tick write
// the slot file, and that one only.
TEST_F(UntypedPageTest, AnIdleTickBeginsNoWriteAndATickAfterTypingOne)
{
    ScopedFileChangeRecorder recorder;
    for (int minute = 0; minute < 5; ++minute) {
        form.minuteTick().tick();
        QCoreApplication::processEvents();
        clock.advanceMinutes(1);
    }
    EXPECT_EQ(recorder.changes(), QStringList());

    form.slotColumn().slotEdit(6)->setText("appeler"); // 09:30
    form.minuteTick().tick();
    EXPECT_EQ(recorder.changes(), QStringList{SlotFileName(Today)});
    recorder.clear();
    form.minuteTick().tick();
    EXPECT_EQ(recorder.changes(), QStringList());
    EXPECT_EQ(boxes.errors(), QStringList());
}

TEST_F(UntypedPageTest, AChangeOfDayThereAndBackWritesNothing)
{
    form.nextDay();
    form.nextDay();
    form.previousDay();
    form.previousDay();
    EXPECT_EQ(form.shownDate(), Today);
    EXPECT_EQ(boxes.errors(), QStringList());
    EXPECT_EQ(changes(), QStringList());
}

} // namespace
