// SPDX-License-Identifier: GPL-3.0-or-later
// The program's folder taken away while the window runs: removed, replaced
// by a file, put back. The typed page stays on screen, the user is told once,
// nothing is written into the file in the folder's place, and the first tick
// once a folder of that name is back saves the page there.
#include "Days.h"
#include "QtPrinters.h"
#include "ScriptedBoxes.h"
#include "SlotFileBytes.h"
#include "runtime/Clock.h"
#include "runtime/ErrorGuard.h"
#include "runtime/LocaleFormats.h"
#include "window/MainWindow.h"
#include "window/MinuteTick.h"
#include "window/Preferences.h"
#include "window/SlotColumn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

enum class Away { Removed, ReplacedByAFile, MovedAway };

void PrintTo(Away away, std::ostream* os)
{
    *os << (away == Away::Removed           ? "removed"
            : away == Away::ReplacedByAFile ? "replaced by a file"
                                            : "moved away");
}

class FolderGoneTest : public ::testing::TestWithParam<Away>
{
protected:
    void tick()
    {
        RunGuarded([this] { window.minuteTick().tick(); });
        QCoreApplication::sendPostedEvents();
        clock.advanceMinutes(1);
    }

    // Made before the window, which is given it: the working directory is
    // not the folder.
    static QString MadeFolder(const QTemporaryDir& parent)
    {
        EXPECT_TRUE(QDir(parent.path()).mkdir("Quotidor"));
        return parent.filePath("Quotidor");
    }

    QTemporaryDir parent;
    QString folder = MadeFolder(parent);
    ScopedClock clock{MomentAt(2024, 5, 15, 7, 50, 0)};
    ScopedLocaleFormats formats{LocaleFormats::french()};
    ScriptedBoxes boxes;
    MainWindow window{boxes, DiaryFolder::open(folder)};
};

TEST_P(FolderGoneTest, ThePageWaitsOnScreenAndIsSavedOnceTheFolderIsBack)
{
    window.show();
    QCoreApplication::sendPostedEvents();
    window.preferences().setLeadMinutes(-1);
    ASSERT_EQ(boxes.notices(), QStringList());

    // Moved away, the old folder lives on under another name: the saves go
    // into neither it nor the folder put back until the tick takes that one.
    const QString moved = parent.filePath("Quotidor.old");
    if (GetParam() == Away::MovedAway)
        ASSERT_TRUE(QDir().rename(folder, moved));
    else
        ASSERT_TRUE(QDir(folder).removeRecursively());
    if (GetParam() == Away::ReplacedByAFile) {
        QFile file(folder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pas un dossier");
    }
    window.slotColumn().slotEdit(3)->setText("Dentiste");
    for (int minute = 0; minute < 3; ++minute)
        tick();
    EXPECT_EQ(boxes.notices().size(), 1) << boxes.notices().join('\n').toStdString();
    EXPECT_EQ(window.slotColumn().slotEdit(3)->text(), "Dentiste");
    if (GetParam() == Away::ReplacedByAFile) {
        QFile file(folder);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "pas un dossier");
        ASSERT_TRUE(QFile::remove(folder));
    }

    ASSERT_TRUE(QDir(parent.path()).mkdir("Quotidor"));
    tick();
    QFile saved(folder + "/2024136.tx2");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), SlotFileBytes({{3, "Dentiste"}}));
    EXPECT_EQ(boxes.notices().size(), 1);
    EXPECT_FALSE(QFile::exists(moved + "/2024136.tx2"));
}

INSTANTIATE_TEST_SUITE_P(, FolderGoneTest,
                         ::testing::Values(Away::Removed, Away::ReplacedByAFile, Away::MovedAway),
                         [](const ::testing::TestParamInfo<Away>& row) {
                             return row.param == Away::Removed           ? "Removed"
                                    : row.param == Away::ReplacedByAFile ? "ReplacedByAFile"
                                                                         : "MovedAway";
                         });

} // namespace
