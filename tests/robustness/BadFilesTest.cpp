// SPDX-License-Identifier: GPL-3.0-or-later
// Files the program may find in its folder that it never wrote: junk, NUL
// bytes, a huge line, a huge number of lines, lone CRs. The window opens on
// them without crashing, within the test's time limit and the address-space
// limit below, and saving a page nobody typed into rewrites none of them.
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
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sys/resource.h>

namespace
{

const Day Today = DayAt(2024, 5, 15);

QByteArray Junk(qsizetype size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(byte(generator));
    return bytes;
}

QByteArray ManyLines(int count)
{
    QByteArray bytes;
    for (int n = 1; n <= count; ++n)
        bytes += "ligne " + QByteArray::number(n) + "\r\n";
    return bytes;
}

// 20 MB on its first line: more than a day file may hold, so the slot file
// and the memo file are refused; the settings file reads it.
const QByteArray HugeLine = QByteArray(20'000'000, 'x') + "\r\nsuite\r\n";

// A memo of one line with no break opportunity in it.
const QByteArray UnbrokenMemo(1'000'000, 'y');

struct BadFiles {
    const char* name;
    // A fault not mended yet: the row is skipped with this reason.
    const char* knownFault;
    std::optional<QByteArray> slotFile; // no file when empty
    std::optional<QByteArray> memoFile;
    std::optional<QByteArray> settingsFile;
};

void PrintTo(const BadFiles& row, std::ostream* os)
{
    *os << row.name;
}

const BadFiles Rows[] = {
    {"binary junk", nullptr, Junk(64 * 1024, 1), Junk(64 * 1024, 2), Junk(4 * 1024, 3)},
    {"NUL bytes", nullptr, QByteArray(4096, '\0'), QByteArray(4096, '\0'), QByteArray(4096, '\0')},
    {"20 MB line", nullptr, HugeLine, HugeLine, HugeLine},
    {"100 000 lines", nullptr, ManyLines(100'000), ManyLines(100'000), ManyLines(100'000)},
    {"settings of lone CRs", nullptr, {}, {}, QByteArray(1000, '\r')},
    {"lone CR line ends", nullptr, "07:00\r\r07:30\r", "a\rb\r\rc", "Titre\r255\r5\r10\r20\r"},
    {"memo line of 1 MB without a blank",
     nullptr,
     {},
     UnbrokenMemo,
     "Titre\r\n255\r\n5\r\n10\r\n20\r\n"},
};

// A load that would take unbounded memory fails here instead of taking the
// machine down. AddressSanitizer reserves terabytes of address space for
// itself, so its run goes without the limit. g++ says so with a macro, clang
// with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QUOTIDOR_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOTIDOR_UNDER_ASAN 1
#endif
#endif
#if !defined(QUOTIDOR_UNDER_ASAN)
constexpr bool LimitAddressSpace = true;
#else
constexpr bool LimitAddressSpace = false;
#endif

class BadFilesTest : public ::testing::TestWithParam<BadFiles>
{
protected:
    static void SetUpTestSuite()
    {
        if (!LimitAddressSpace)
            return;
        const rlim_t limit = rlim_t(4) << 30;
        rlimit current{};
        ASSERT_EQ(::getrlimit(RLIMIT_AS, &current), 0);
        if (current.rlim_cur == RLIM_INFINITY || current.rlim_cur > limit) {
            current.rlim_cur = limit;
            ASSERT_EQ(::setrlimit(RLIMIT_AS, &current), 0);
        }
    }

    void writeFiles(const BadFiles& row)
    {
        if (row.slotFile)
            folder.write(SlotFileName(Today), *row.slotFile);
        if (row.memoFile)
            folder.write(MemoFileName(Today), *row.memoFile);
        if (row.settingsFile)
            folder.write(SettingsFileName, *row.settingsFile);
        AgeFiles(folder.path());
    }

    ScratchFolder folder;
    ScopedClock clock{LocalMoment{Today, TimeOfDayAt(7, 50)}};
    ScopedLocaleFormats formats{LocaleFormats::french()};
    ScriptedBoxes boxes;
};

TEST_P(BadFilesTest, OpensOnThemAndRewritesNone)
{
    const BadFiles& row = GetParam();
    if (row.knownFault)
        GTEST_SKIP() << row.knownFault;
    ASSERT_NO_FATAL_FAILURE(writeFiles(row));
    const FolderSnapshot before = SnapshotOf(folder.path());

    MainWindow form(boxes);
    form.show(); // reads the settings and loads the page of today
    form.page().save(form.shownDate());
    form.minuteTick().tick();
    clock.advanceMinutes(1);
    form.minuteTick().tick();
    QCoreApplication::processEvents();

    EXPECT_EQ(ChangesBetween(before, SnapshotOf(folder.path())), QStringList());
    EXPECT_EQ(form.shownDate(), Today);
    // What is shown came from the files (or says why not): nothing else
    // would be saved over them once the user types.
    if (row.slotFile && row.slotFile->startsWith("ligne 1\r\n")) {
        EXPECT_EQ(form.slotColumn().slotEdit(26)->text(), "ligne 26");
    }
    if (row.memoFile == UnbrokenMemo) {
        EXPECT_EQ(form.page().memo()->toPlainText().size(), UnbrokenMemo.size());
    }
    // Day files over their size limit are refused, in one box naming both;
    // their halves show nothing and take no typing.
    if (row.slotFile == HugeLine) {
        EXPECT_FALSE(form.slotColumn().anyFilled());
        EXPECT_TRUE(form.slotColumn().slotEdit(1)->isReadOnly());
    }
    if (row.memoFile == HugeLine) {
        EXPECT_EQ(form.page().memo()->toPlainText(), "");
        EXPECT_TRUE(form.page().memo()->isReadOnly());
    }
    if (row.slotFile == HugeLine && row.memoFile == HugeLine) {
        ASSERT_EQ(boxes.notices().size(), 1);
        const QString error = boxes.notices().constFirst();
        EXPECT_TRUE(error.contains(SlotFileName(Today)) && error.contains(MemoFileName(Today)) &&
                    error.count("trop grand") == 2)
            << error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(, BadFilesTest, ::testing::ValuesIn(Rows), RowName());

} // namespace
