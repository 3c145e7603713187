// SPDX-License-Identifier: GPL-3.0-or-later
// A program killed in the middle of a save leaves each file whole: the old
// version or the new one, never a mix or a part. The crash writer saves two
// versions of a page and of the settings file in turn until it is killed
// with SIGKILL at a random moment; after every kill each file holds exactly
// one of the two versions, and whatever the kill left behind is never read
// as a day page. The crash typist does the same through the window: typing,
// ticks and changes of day over three days, killed at 200 moments.
#include "QtPrinters.h"
#include "SavedVersions.h"
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"
#include "WindowParts.h"
#include "runtime/Clock.h"
#include "runtime/LocaleFormats.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <random>

namespace
{

QByteArray LinesBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

QByteArray SlotBytes(const SavedVersion& version)
{
    return LinesBytes(QStringList(version.slotTexts.begin(), version.slotTexts.end()));
}
QByteArray MemoBytes(const SavedVersion& version)
{
    return LinesBytes(version.memo.split(u'\n'));
}
QByteArray SettingsBytes(const SavedVersion& version)
{
    return LinesBytes(QStringList{version.settings.title, version.settings.colour,
                                  version.settings.leadTime, version.settings.left,
                                  version.settings.top, version.settings.spare});
}

// The page files the program would read for some day, and its settings file.
bool ReadAsProgramFile(const QString& name)
{
    static const QRegularExpression dayFile(QStringLiteral("^[0-9]+\\.tx[12]$"));
    return dayFile.match(name).hasMatch() || name == SettingsFileName;
}

class CrashTest : public ::testing::Test
{
protected:
    // Which of the two versions the file holds: 'A', 'B', '-' when it is
    // absent, '?' when it holds anything else.
    char VersionOf(const QString& name, QByteArray (*bytesOf)(const SavedVersion&)) const
    {
        if (!folder.exists(name))
            return '-';
        const QByteArray bytes = folder.read(name);
        if (bytes == bytesOf(VersionA))
            return 'A';
        if (bytes == bytesOf(VersionB))
            return 'B';
        return '?';
    }

    // Starts the writer and kills it once it has been saving for that long.
    void RunAndKill(std::chrono::microseconds lifetime, const QString& program = CRASH_WRITER,
                    const QStringList& arguments = {})
    {
        QProcess writer;
        writer.setWorkingDirectory(folder.path());
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(program, arguments);
        ASSERT_TRUE(writer.waitForReadyRead(10'000)) << "the writer did not start";
        QThread::usleep(lifetime.count());
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10'000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer stopped by itself";
    }

    ScratchFolder folder;
    ScopedClock clock{LocalMoment{CrashDay, TimeOfDayAt(7, 50)}};
    ScopedLocaleFormats formats{LocaleFormats::french()};
    ScriptedBoxes boxes;
};

TEST_F(CrashTest, EveryFileIsOneOfTheTwoVersionsAfterEachKill)
{
    MainWindow form(boxes);
    form.showDay(CrashDay);
    const QString slotFile = SlotFileName(CrashDay);
    const QString memoFile = MemoFileName(CrashDay);

    std::mt19937 random(20240515);
    // Up to a few full rounds of saves, so that kills land everywhere in one.
    std::uniform_int_distribution<int> lifetime(0, 40'000);
    QString seen;            // the versions found, for the record
    bool present[3] = {};    // slot file, memo file, settings file
    QSet<QString> leftovers; // files a kill left behind
    for (int kill = 1; kill <= 50; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        ASSERT_NO_FATAL_FAILURE(RunAndKill(std::chrono::microseconds(lifetime(random))));

        const char slotVersion = VersionOf(slotFile, SlotBytes);
        const char memoVersion = VersionOf(memoFile, MemoBytes);
        const char settings = VersionOf(SettingsFileName, SettingsBytes);
        seen += QString("%1%2%3 ").arg(slotVersion).arg(memoVersion).arg(settings);
        // Absent only until the first save of that file got through.
        const char versions[] = {slotVersion, memoVersion, settings};
        for (int file = 0; file < 3; ++file) {
            EXPECT_NE(versions[file], '?') << "file " << file;
            if (present[file]) {
                EXPECT_NE(versions[file], '-') << "file " << file << " went missing";
            }
            present[file] = present[file] || versions[file] != '-';
        }

        for (const QString& name : folder.files()) {
            if (name == slotFile || name == memoFile || name == SettingsFileName)
                continue;
            leftovers.insert(name);
            EXPECT_FALSE(ReadAsProgramFile(name)) << name.toStdString();
        }

        // The window reads the day as one of the versions, half by half.
        form.page().load(form.shownDate());
        const QString slot1 = form.slotColumn().slotEdit(1)->text();
        if (slotVersion == '-') {
            EXPECT_EQ(slot1, QString());
        } else {
            EXPECT_EQ(slot1, (slotVersion == 'A' ? VersionA : VersionB).slotTexts[0]);
            EXPECT_EQ(form.slotColumn().slotEdit(26)->text(),
                      (slotVersion == 'A' ? VersionA : VersionB).slotTexts[25]);
        }
        const QString memoText = form.page().memo()->toPlainText();
        EXPECT_EQ(memoText,
                  memoVersion == '-' ? QString() : (memoVersion == 'A' ? VersionA : VersionB).memo);
    }
    RecordProperty("versions", seen.toStdString());
    QStringList leftoverNames(leftovers.begin(), leftovers.end());
    leftoverNames.sort();
    RecordProperty("leftover files", leftoverNames.join(u' ').toStdString());
    // Each version must have been caught at least once, or the kills missed the saves.
    EXPECT_TRUE(seen.contains(u'A') && seen.contains(u'B')) << seen.toStdString();
}

// A slot file holds 26 lines, each CR LF, each the text of one of the two
// versions of its slot or empty; a memo file is one of the two notes whole.
bool WholeSlotFile(const QByteArray& bytes)
{
    if (!bytes.endsWith("\r\n") || bytes.count("\r\n") != kSlotCount ||
        bytes.count('\r') != kSlotCount || bytes.count('\n') != kSlotCount)
        return false;
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    for (int n = 0; n < kSlotCount; ++n) {
        const QByteArray line = lines[n].endsWith('\r') ? lines[n].chopped(1) : lines[n];
        if (!line.isEmpty() && line != TypedA.slotTexts[n].toLatin1() &&
            line != TypedB.slotTexts[n].toLatin1())
            return false;
    }
    return true;
}

bool WholeMemoFile(const QByteArray& bytes)
{
    return bytes == MemoBytes(TypedA) || bytes == MemoBytes(TypedB);
}

TEST_F(CrashTest, KilledWhileTypingTickingAndChangingDaysEveryPageFileIsWhole)
{
    std::mt19937 random(20241225);
    // Mostly short lives, so that kills land inside saves; one in twenty long
    // enough for the typist to walk all three days, also when a sanitizer or
    // a loaded machine slows its start.
    std::uniform_int_distribution<int> lifetime(0, 30'000);
    const auto lifetimeOf = [&](int kill) {
        return std::chrono::microseconds(kill % 20 == 0 ? 300'000 : lifetime(random));
    };
    QSet<QString> present;
    int pageFilesSeen = 0;
    for (int kill = 1; kill <= 200; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        ASSERT_NO_FATAL_FAILURE(
            RunAndKill(lifetimeOf(kill), CRASH_TYPIST, {QString::number(kill)}));
        for (int day = 0; day < CrashDayCount; ++day) {
            for (const QString& name : {SlotFileName(CrashDay + std::chrono::days{day}),
                                        MemoFileName(CrashDay + std::chrono::days{day})}) {
                if (!folder.exists(name)) {
                    EXPECT_FALSE(present.contains(name)) << name.toStdString() << " went missing";
                    continue;
                }
                present.insert(name);
                ++pageFilesSeen;
                const QByteArray bytes = folder.read(name);
                EXPECT_TRUE(name.endsWith(".tx2") ? WholeSlotFile(bytes) : WholeMemoFile(bytes))
                    << name.toStdString() << ": " << bytes.left(200).toStdString();
            }
        }
        for (const QString& name : folder.files()) {
            if (!present.contains(name) && name != SettingsFileName) {
                EXPECT_FALSE(ReadAsProgramFile(name)) << name.toStdString();
            }
        }
    }
    RecordProperty("page files seen", pageFilesSeen);
    // The kills must have let the saves of all three days through.
    EXPECT_EQ(present.size(), 2 * CrashDayCount);
}

} // namespace
