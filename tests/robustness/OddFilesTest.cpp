// SPDX-License-Identifier: GPL-3.0-or-later
// Odd things in the place of a day file or of the settings file, met by the
// window at its start, its ticks and its close. Nothing hangs (the test's
// time limit), nothing crashes, the user is told once, in French, naming the
// file, nothing in the folder or at the far end of a link changes unless the
// user typed into a page that a link leads to, and a page the window could
// read takes typing as usual.
#include "Days.h"
#include "FolderSnapshot.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"
#include "WindowParts.h"
#include "runtime/Clock.h"
#include "runtime/LocaleFormats.h"
#include "storage/DayFiles.h"
#include "storage/SettingsFile.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cctype>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

const Day Today = DayAt(2024, 5, 15);

enum class Place { SlotFile, MemoFile, SettingsFile };

QString NameOf(Place place)
{
    switch (place) {
    case Place::SlotFile:
        return SlotFileName(Today);
    case Place::MemoFile:
        return MemoFileName(Today);
    case Place::SettingsFile:
        return SettingsFileName;
    }
    return {};
}

// Plain content that each place reads as text.
QByteArray ReadableBytes(Place place)
{
    switch (place) {
    case Place::SlotFile:
        return "lien\r\n" + QByteArray("\r\n").repeated(25);
    case Place::MemoFile:
        return "notes du lien\r\n";
    case Place::SettingsFile:
        return "Par le lien\r\n255\r\n0\r\n150\r\n150\r\n\r\n";
    }
    return {};
}

struct OddThing {
    const char* name;
    void (*make)(const QString& name, Place place, const QString& outside);
    // Whether the window reads what stands there without a word.
    bool readable;
};

void Link(const QString& target, const QString& name)
{
    ASSERT_TRUE(QFile::link(target, name));
}

const OddThing Things[] = {
    {"link to a file in the folder",
     [](const QString& name, Place place, const QString&) {
         WriteFile("ailleurs.txt", ReadableBytes(place));
         Link("ailleurs.txt", name);
     },
     true},
    {"link to a file outside",
     [](const QString& name, Place place, const QString& outside) {
         WriteFile(outside + "/page.txt", ReadableBytes(place));
         Link(outside + "/page.txt", name);
     },
     true},
    {"dangling link",
     [](const QString& name, Place, const QString& outside) { Link(outside + "/absent", name); },
     false},
    {"loop of links",
     [](const QString& name, Place, const QString&) {
         Link(name, "boucle");
         Link("boucle", name);
     },
     false},
    {"named pipe",
     [](const QString& name, Place, const QString&) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0644), 0);
     },
     false},
    {"folder", [](const QString& name, Place, const QString&) { ASSERT_TRUE(QDir().mkdir(name)); },
     false},
    {"link to /dev/zero",
     [](const QString& name, Place, const QString&) { Link("/dev/zero", name); }, false},
    // Sparse, so the test writes nothing of it. Too large for a page; the
    // settings file takes the first 30 characters of its first lines.
    {"100 MB file",
     [](const QString& name, Place, const QString&) {
         QFile file(name);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         ASSERT_TRUE(file.resize(100'000'000));
     },
     false},
};

struct OddCase {
    OddThing thing;
    Place place;
};

void PrintTo(const OddCase& row, std::ostream* os)
{
    *os << row.thing.name << " as " << NameOf(row.place).toStdString();
}

class OddFilesTest : public ::testing::TestWithParam<OddCase>
{
protected:
    ScratchFolder folder;
    QTemporaryDir outside;
    ScopedClock clock{LocalMoment{Today, TimeOfDayAt(7, 50)}};
    ScopedLocaleFormats formats{LocaleFormats::french()};
    ScriptedBoxes boxes;
};

TEST_P(OddFilesTest, ToldOnceNamingTheFileAndNothingChanges)
{
    const auto& [thing, place] = GetParam();
    const QString name = NameOf(place);
    // The settings file is there already when a page is the odd thing.
    if (place != Place::SettingsFile)
        folder.write(SettingsFileName, "Quotidedor\r\n7112127\r\n0\r\n150\r\n150\r\n\r\n");
    ASSERT_NO_FATAL_FAILURE(thing.make(name, place, outside.path()));
    AgeFiles(folder.path());
    AgeFiles(outside.path());
    const FolderSnapshot inside = SnapshotOf(folder.path());
    const FolderSnapshot beyond = SnapshotOf(outside.path());
    // 100 MB of NULs read as settings make a title of NULs: readable.
    const bool readable =
        thing.readable || (place == Place::SettingsFile && QByteArray(thing.name) == "100 MB file");

    MainWindow form(boxes);
    form.show();
    QCoreApplication::processEvents();
    for (int minute = 0; minute < 2; ++minute) {
        form.minuteTick().tick();
        QCoreApplication::processEvents();
        clock.advanceMinutes(1);
    }

    // The start went through whatever the settings file was.
    EXPECT_EQ(form.shownDate(), Today);
    EXPECT_NE(Child<QLabel>(form, "Label5")->text(), "Semaines xx, Jours yy")
        << "the date page is not filled in";
    if (readable) {
        EXPECT_EQ(boxes.notices(), QStringList());
    } else {
        ASSERT_EQ(boxes.notices().size(), 1) << boxes.notices().join('\n').toStdString();
        const QString error = boxes.notices().constFirst();
        EXPECT_TRUE(error.contains(QStringLiteral("« %1 »").arg(name))) << error.toStdString();
    }
    EXPECT_EQ(ChangesBetween(inside, SnapshotOf(folder.path())), QStringList());
    EXPECT_EQ(ChangesBetween(beyond, SnapshotOf(outside.path())), QStringList());

    // A page read through a link is saved back through it.
    if (thing.readable && place != Place::SettingsFile) {
        const QString target = QFileInfo(name).symLinkTarget();
        if (place == Place::SlotFile) {
            EXPECT_EQ(form.slotColumn().slotEdit(1)->text(), "lien");
            form.slotColumn().slotEdit(2)->setText("ajouté");
        } else {
            EXPECT_EQ(form.page().memo()->toPlainText(), "notes du lien");
            form.page().memo()->setPlainText("notes ajoutées");
        }
        form.minuteTick().tick();
        EXPECT_TRUE(QFileInfo(name).isSymLink());
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("ajout")) << target.toStdString();
    }
    EXPECT_TRUE(form.close());
    // Nor does the close write through what stands in the settings file's place.
    if (place == Place::SettingsFile && !readable) {
        EXPECT_EQ(ChangesBetween(inside, SnapshotOf(folder.path())), QStringList());
        EXPECT_EQ(ChangesBetween(beyond, SnapshotOf(outside.path())), QStringList());
    }
}

std::vector<OddCase> Cases()
{
    std::vector<OddCase> cases;
    for (const Place place : {Place::SlotFile, Place::MemoFile, Place::SettingsFile})
        for (const OddThing& thing : Things)
            cases.push_back({thing, place});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(, OddFilesTest, ::testing::ValuesIn(Cases()), [](const auto& row) {
    return TestNameOf(std::string(row.param.thing.name) + " as " +
                      NameOf(row.param.place).toStdString());
});

} // namespace
