// SPDX-License-Identifier: GPL-3.0-or-later
// A disk that fills up under the program: every save fails whole, the old
// files stay as they were, the user is told (the minute tick once, not every
// minute), the typed page stays on screen and keeps its flags, a change of
// day or a close stops rather than lose it, and the first save once there is
// room again writes it all.
//
// The disk is a small tmpfs of this process's own, mounted in a private mount
// namespace (and a user namespace when not run as root): a real ENOSPC, not
// a file size limit. It is set up before main, while the process has one
// thread, as unshare() requires. Where no mount is allowed, the same cases
// run a second time with the small-disk shim preloaded (QUOTIDOR_SMALL_DISK_SHIM
// set): a plain folder whose writes run out of room as the tmpfs's would.
#include "Days.h"
#include "QtPrinters.h"
#include "ScriptedBoxes.h"
#include "WindowParts.h"
#include "runtime/Clock.h"
#include "runtime/ErrorGuard.h"
#include "runtime/LocaleFormats.h"
#include "storage/DayFiles.h"
#include "storage/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace
{

// A file of the kernel's (a user namespace's maps): written in place, in one
// write, as the kernel asks; no file of the program's.
bool WriteProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool done = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return done;
}

constexpr const char* DiskBytes = "262144";

// A 256 kB disk at a fresh folder, seen by this process alone.
struct SmallDisk {
    SmallDisk()
    {
        if (std::getenv("QUOTIDOR_SMALL_DISK_SHIM"))
            emulate();
        else
            mount();
    }

    // A tmpfs of its own.
    void mount()
    {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            unavailable = std::string("unshare: ") + std::strerror(errno);
            return;
        }
        if (uid != 0 && !(WriteProcFile("/proc/self/setgroups", "deny") &&
                          WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
                          WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))) {
            unavailable = "no user namespace map";
            return;
        }
        // Nothing mounted here may reach the rest of the system. Inside a
        // chroot "/" is no mount point; /tmp, where the disk goes, may be.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 &&
            ::mount(nullptr, "/tmp", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            unavailable = std::string("private mounts: ") + std::strerror(errno);
            return;
        }
        if (!makeFolder())
            return;
        const std::string size = std::string("size=") + DiskBytes + ",mode=0755";
        if (::mount("tmpfs", path.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            unavailable = std::string("mount tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted = true;
    }

    // A plain folder that the preloaded shim makes small.
    void emulate()
    {
        if (!::dlsym(RTLD_DEFAULT, "quotidor_small_disk_shim")) {
            unavailable = "QUOTIDOR_SMALL_DISK_SHIM is set but the shim is not preloaded";
            shimMissing = true;
            return;
        }
        if (!makeFolder())
            return;
        ::setenv("QUOTIDOR_SMALL_DISK", path.c_str(), 1);
        ::setenv("QUOTIDOR_SMALL_DISK_BYTES", DiskBytes, 1);
        emulated = true;
    }

    bool makeFolder()
    {
        char folder[] = "/tmp/quotidor-full-disk-XXXXXX";
        if (!::mkdtemp(folder)) {
            unavailable = std::string("mkdtemp: ") + std::strerror(errno);
            return false;
        }
        path = folder;
        return true;
    }

    bool ready() const { return mounted || emulated; }

    ~SmallDisk()
    {
        if (mounted)
            ::umount2(path.c_str(), MNT_DETACH);
        if (!path.empty())
            ::rmdir(path.c_str());
    }
    std::string path;
    std::string unavailable;
    bool mounted = false;
    bool emulated = false;
    bool shimMissing = false;
};

const SmallDisk Disk;

const Day Today = DayAt(2024, 5, 15);
const QByteArray OldSlots =
    QByteArray("\r\n\r\nancien rendez-vous\r\n") + QByteArray("\r\n").repeated(23);
const QByteArray OldMemo = "anciennes notes\r\n";
const QByteArray OldSettings = "Titre\r\n255\r\n0\r\n150\r\n150\r\n\r\n";

class FullDiskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Disk.shimMissing) << Disk.unavailable;
        if (!Disk.ready())
            GTEST_SKIP() << "no private file system to fill (the shim. cases run the same on a "
                            "preloaded small disk): "
                         << Disk.unavailable;
        folder = QString::fromStdString(Disk.path);
        ASSERT_TRUE(QDir::setCurrent(folder));
        write(SlotFileName(Today), OldSlots);
        write(MemoFileName(Today), OldMemo);
        write(SettingsFileName, OldSettings);

        form = std::make_unique<MainWindow>(boxes);
        form->show();
        ASSERT_EQ(form->slotColumn().slotEdit(3)->text(), "ancien rendez-vous");
        form->slotColumn().slotEdit(3)->setText("nouveau rendez-vous");
        form->page().memo()->setPlainText("nouvelles notes");
    }

    void TearDown() override
    {
        // A skipped set-up has no folder: QDir("") would be the working folder.
        if (folder.isEmpty())
            return;
        form.reset();
        QFile::remove(filler());
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(name);
        QDir::setCurrent(QDir::tempPath());
    }

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray read(const QString& name) const
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
    }

    QString filler() const { return folder + "/filler"; }

    // Takes every byte the disk has left.
    void fillTheDisk()
    {
        QFile file(filler());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (file.write(block) == block.size()) {
        }
        const QByteArray byte(1, 'x');
        while (file.write(byte) == 1) {
        }
    }

    void expectOldFiles()
    {
        EXPECT_EQ(read(SlotFileName(Today)), OldSlots);
        EXPECT_EQ(read(MemoFileName(Today)), OldMemo);
        EXPECT_EQ(read(SettingsFileName), OldSettings);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"2024136.tx1", "2024136.tx2", "filler", "quotidor.ini"}));
    }

    void expectTypedPageOnScreen()
    {
        EXPECT_EQ(form->shownDate(), Today);
        EXPECT_EQ(form->slotColumn().slotEdit(3)->text(), "nouveau rendez-vous");
        EXPECT_EQ(form->page().memo()->toPlainText(), "nouvelles notes");
        EXPECT_TRUE(form->page().slotsChanged());
        EXPECT_TRUE(form->page().memoChanged());
    }

    ScopedClock clock{LocalMoment{Today, TimeOfDayAt(7, 50)}};
    ScopedLocaleFormats formats{LocaleFormats::french()};
    ScriptedBoxes boxes;
    QString folder;
    std::unique_ptr<MainWindow> form;
};

TEST_F(FullDiskTest, TheTickSaysSoOnceAndSavesOnceThereIsRoom)
{
    ASSERT_NO_FATAL_FAILURE(fillTheDisk());
    for (int minute = 0; minute < 3; ++minute) {
        form->minuteTick().tick();
        QCoreApplication::processEvents();
        clock.advanceMinutes(1);
    }
    EXPECT_EQ(boxes.notices().size(), 1) << boxes.notices().join('\n').toStdString();
    expectOldFiles();
    expectTypedPageOnScreen();

    QFile::remove(filler());
    form->minuteTick().tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.notices().size(), 1);
    EXPECT_TRUE(read(SlotFileName(Today)).contains("\r\n\r\nnouveau rendez-vous\r\n"));
    EXPECT_EQ(read(MemoFileName(Today)), "nouvelles notes\r\n");
    EXPECT_FALSE(form->page().slotsChanged());
    EXPECT_FALSE(form->page().memoChanged());
}

// Room for the slot file but not for the longer memo: the memo file's write
// stops short, and the old memo file must stay whole rather than be replaced
// by the part that fitted.
TEST_F(FullDiskTest, AMemoThatFitsOnlyInPartIsNotSavedAtAll)
{
    const QString longMemo = QString("des notes bien longues ").repeated(400);
    form->page().memo()->setPlainText(longMemo);
    ASSERT_NO_FATAL_FAILURE(fillTheDisk());
    QFile filling(filler());
    ASSERT_TRUE(filling.resize(filling.size() - 4096)); // one page left

    form->minuteTick().tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.notices().size(), 1);
    EXPECT_TRUE(read(SlotFileName(Today)).contains("\r\n\r\nnouveau rendez-vous\r\n"));
    EXPECT_FALSE(form->page().slotsChanged());
    EXPECT_EQ(read(MemoFileName(Today)), OldMemo);
    EXPECT_TRUE(form->page().memoChanged());

    QFile::remove(filler());
    form->minuteTick().tick();
    EXPECT_EQ(read(MemoFileName(Today)), longMemo.toLatin1() + "\r\n");
    EXPECT_FALSE(form->page().memoChanged());
}

TEST_F(FullDiskTest, AChangeOfDayOrACloseStopsWithThePageOnScreen)
{
    ASSERT_NO_FATAL_FAILURE(fillTheDisk());
    EXPECT_FALSE(RunGuarded([this] { form->nextDay(); }));
    boxes.answerConfirm(false);
    EXPECT_FALSE(form->close()) << "the window must stay open with its page";
    EXPECT_EQ(boxes.errors().size(), 1);
    EXPECT_EQ(boxes.confirms().size(), 1);
    expectOldFiles();
    expectTypedPageOnScreen();
}

TEST_F(FullDiskTest, ANewTitleIsRefusedAndTheSettingsFileKept)
{
    ASSERT_NO_FATAL_FAILURE(fillTheDisk());
    boxes.answerText(QString("Nouveau titre"));
    EXPECT_FALSE(RunGuarded([this] { form->preferences().askTitle(); }));
    EXPECT_EQ(boxes.errors().size(), 1);
    expectOldFiles();
}

} // namespace
