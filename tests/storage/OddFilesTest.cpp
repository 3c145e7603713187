// SPDX-License-Identifier: GPL-3.0-or-later
// Things other than a plain file in the place of a day file or the settings
// file: links of every kind, a named pipe, a device, a folder, nothing at
// all. A link to a plain file is the user's way of keeping a page elsewhere:
// it is read and written through, and stays a link. Anything else is refused
// by name, at once (nothing waits on a pipe), and a save never creates a file
// at the far end of a link.
#include "QtPrinters.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "TextLines.h"

#include "runtime/Errors.h"
#include "storage/DayFiles.h"
#include "storage/SettingsFile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// One of the program's files, read and written through storage/.
struct FileColumn {
    const char* name;
    const char* fileName;
    std::function<void()> read;
    std::function<void()> write;
    // The bytes write() puts in the file.
    QByteArray written;
};

SlotTexts SomeSlots()
{
    SlotTexts texts;
    texts[0] = QStringLiteral("rendez-vous");
    return texts;
}

const QByteArray SomeSlotBytes = "rendez-vous" + QByteArray("\r\n").repeated(26);

const FileColumn Columns[] = {
    {"SlotFile", "2024136.tx2", [] { ReadSlotFile("2024136.tx2"); },
     [] { WriteSlotFile("2024136.tx2", SomeSlots()); }, SomeSlotBytes},
    {"MemoFile", "2024136.tx1", [] { ReadMemoFile("2024136.tx1"); },
     [] { WriteMemoFile("2024136.tx1", QStringLiteral("notes")); }, "notes\r\n"},
    {"SettingsFile", SettingsFileName, [] { ReadSettingsFile(SettingsFileName); },
     [] { WriteDefaultSettingsFile(SettingsFileName); },
     "Quotidedor\r\n7112127\r\n0\r\n150\r\n150\r\n"},
};

enum class Outcome {
    Followed, // read and written through, the link kept
    Refused,  // both refused, nothing changed anywhere
    Missing,  // nothing by that name: reading says so, writing creates it
};

struct OddThing {
    const char* name;
    // Puts the thing in the folder under the name; outside is a second folder.
    void (*make)(const QString& name, const QString& outside);
    Outcome outcome;
    // Words of the reason a refusal gives.
    const char* reason;
};

const QByteArray OldBytes = "ancien\r\n";

void Link(const QString& target, const QString& name)
{
    ASSERT_TRUE(QFile::link(target, name)) << name.toStdString();
}

const OddThing Things[] = {
    {"link to a file in the folder",
     [](const QString& name, const QString&) {
         WriteFile("ailleurs.txt", OldBytes);
         Link("ailleurs.txt", name);
     },
     Outcome::Followed, ""},
    {"link to a file outside the folder",
     [](const QString& name, const QString& outside) {
         WriteFile(outside + "/page.txt", OldBytes);
         Link(outside + "/page.txt", name);
     },
     Outcome::Followed, ""},
    {"link to a missing file outside the folder",
     [](const QString& name, const QString& outside) { Link(outside + "/page.txt", name); },
     Outcome::Refused, "qui n'existe pas"},
    {"loop of links",
     [](const QString& name, const QString&) {
         Link(name, "boucle");
         Link("boucle", name);
     },
     Outcome::Refused, "boucle"},
    {"link to an endless device",
     [](const QString& name, const QString&) { Link("/dev/zero", name); }, Outcome::Refused,
     "pas un fichier ordinaire"},
    {"link to a folder", [](const QString& name, const QString& outside) { Link(outside, name); },
     Outcome::Refused, ""},
    {"named pipe",
     [](const QString& name, const QString&) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0644), 0);
     },
     Outcome::Refused, "pas un fichier ordinaire"},
    {"folder",
     [](const QString& name, const QString&) { ASSERT_TRUE(QDir::current().mkdir(name)); },
     Outcome::Refused, ""},
    {"nothing", [](const QString&, const QString&) {}, Outcome::Missing, ""},
};

void PrintTo(const OddThing& thing, std::ostream* os)
{
    *os << thing.name;
}
void PrintTo(const FileColumn& column, std::ostream* os)
{
    *os << column.name;
}

// Names, kinds and contents of every entry of a folder, links as their targets.
QStringList Contents(const QString& path)
{
    QStringList contents;
    const QDir dir(path);
    for (const QFileInfo& info : dir.entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        QString entry = info.fileName();
        if (info.isSymLink())
            entry += " -> " + info.symLinkTarget();
        else if (info.isFile())
            entry += " = " + QString::fromLatin1(FileBytes(info.filePath()).toHex());
        contents << entry;
    }
    return contents;
}

class OddFileTest : public ::testing::TestWithParam<std::tuple<OddThing, FileColumn>>
{
protected:
    ScratchFolder folder;
    QTemporaryDir outside;
};

TEST_P(OddFileTest, ALinkToAFileIsFollowedAnythingElseIsRefusedByName)
{
    const auto& [thing, column] = GetParam();
    const QString name = QString::fromLatin1(column.fileName);
    ASSERT_NO_FATAL_FAILURE(thing.make(name, outside.path()));
    const QStringList inside = Contents(folder.path());
    const QStringList beyond = Contents(outside.path());

    switch (thing.outcome) {
    case Outcome::Followed: {
        EXPECT_NO_THROW(column.read());
        const QString target = QFileInfo(name).symLinkTarget();
        column.write();
        EXPECT_TRUE(QFileInfo(name).isSymLink()) << "the link was replaced by a file";
        EXPECT_EQ(FileBytes(target), column.written);
        // Nothing else appeared or changed on either side.
        EXPECT_EQ(Contents(folder.path()).size(), inside.size());
        EXPECT_EQ(Contents(outside.path()).size(), beyond.size());
        break;
    }
    case Outcome::Refused:
        for (const auto& [attempt, run] :
             {std::pair{"read", column.read}, std::pair{"write", column.write}}) {
            SCOPED_TRACE(attempt);
            try {
                run();
                ADD_FAILURE() << "not refused";
            } catch (const EFileNotFound& error) {
                ADD_FAILURE() << "taken for a missing file: " << error.message().toStdString();
            } catch (const EInOutError& error) {
                EXPECT_TRUE(error.message().contains(QStringLiteral("« %1 »").arg(name)))
                    << error.message().toStdString();
                EXPECT_TRUE(error.message().contains(QString::fromUtf8(thing.reason)))
                    << error.message().toStdString();
            }
            EXPECT_EQ(Contents(folder.path()), inside);
            EXPECT_EQ(Contents(outside.path()), beyond);
        }
        break;
    case Outcome::Missing:
        EXPECT_THROW(column.read(), EFileNotFound);
        column.write();
        EXPECT_EQ(FileBytes(name), column.written);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(ByThingAndFile, OddFileTest,
                         ::testing::Combine(::testing::ValuesIn(Things),
                                            ::testing::ValuesIn(Columns)),
                         RowPairName());

} // namespace
