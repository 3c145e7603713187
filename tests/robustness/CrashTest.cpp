// A program killed in the middle of a save leaves each file whole: the old
// version or the new one, never a mix or a part. The crash writer saves two
// versions of a page and of the settings file in turn until it is killed
// with SIGKILL at a random moment; after every kill each file holds exactly
// one of the two versions, and whatever the kill left behind is never read
// as a day page.
#include "QtPrinters.h"
#include "SavedVersions.h"
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"
#include "TForm1.h"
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
    return LinesBytes(QStringList(version.settings.begin(), version.settings.end()));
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
    void RunAndKill(std::chrono::microseconds lifetime)
    {
        QProcess writer;
        writer.setWorkingDirectory(folder.path());
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(CRASH_WRITER), {});
        ASSERT_TRUE(writer.waitForReadyRead(10'000)) << "the writer did not start";
        QThread::usleep(lifetime.count());
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10'000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer stopped by itself";
    }

    ScratchFolder folder;
    ScopedClock clock{CrashDay + EncodeTime(7, 50, 0, 0)};
    ScopedLocaleFormats formats{LocaleFormats::french()};
    ScriptedBoxes boxes;
};

TEST_F(CrashTest, EveryFileIsOneOfTheTwoVersionsAfterEachKill)
{
    TForm1 form(boxes);
    form.CurrentDate = CrashDay;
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
        form.LoadDay();
        const QString slot1 = form.Edit(1)->text();
        if (slotVersion == '-') {
            EXPECT_EQ(slot1, QString());
        } else {
            EXPECT_EQ(slot1, (slotVersion == 'A' ? VersionA : VersionB).slotTexts[0]);
            EXPECT_EQ(form.Edit(26)->text(),
                      (slotVersion == 'A' ? VersionA : VersionB).slotTexts[25]);
        }
        const QString memoText = form.Memo1->toPlainText();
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

} // namespace
