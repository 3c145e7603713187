// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChildProcess.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "TextLines.h"

#include "runtime/Errors.h"
#include "storage/DayFiles.h"
#include "storage/SettingsFile.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// One kind of file, with an old content already on disk and a new one to
// replace it. Every new content is far larger than the file size limit of
// the disk-full row.
struct FileColumn {
    const char* name;
    // Relative to the current folder. The writers and readers in Columns spell the name out again,
    // and the checks go by this field, so the two must agree.
    const char* fileName;
    std::function<void()> writeOld;
    std::function<void()> writeNew;
    // Tries to store a character the file's code page has no byte for; FileKindTest expects an
    // EInOutError from it.
    std::function<void()> writeUnstorable;
    std::function<bool()> readsOld;
    std::function<bool()> readsNew;
    // Drops what it reads: it serves the cases where only the exception matters.
    std::function<void()> read;
};

SlotTexts OldSlots()
{
    SlotTexts texts;
    texts[2] = QStringLiteral("ancien rendez-vous");
    return texts;
}

// Fills every slot. The shortest text, "nouveau rendez-vous n° 1", has 24 characters, so three
// slots already pass the 64 bytes of FileSizeLimit.
SlotTexts NewSlots()
{
    SlotTexts texts;
    for (int n = 0; n < kSlotCount; ++n)
        texts[n] = QStringLiteral("nouveau rendez-vous n° %1").arg(n + 1);
    return texts;
}

const QString OldMemo = QStringLiteral("anciennes notes\n");
const QString NewMemo =
    QStringLiteral("nouvelles notes, première ligne\n\nseconde ligne, à revoir avant jeudi\n");
// Must equal what WriteDefaultSettingsFile stores, since that call writes the old file and
// readsOld compares it with this value.
const Settings OldSettings = {"Quotidedor", "7112127", "0", "150", "150", ""};
// The six texts make 69 characters before any line end. Without the last one there would be 44, or
// 54 with five line ends of two bytes, and the file would fit under FileSizeLimit.
const Settings NewSettings = {"Agenda de toute la famille ici", "hasard", "15", "-8", "1200",
                              "une ligne que rien ne lit"};

const FileColumn Columns[] = {
    {"SlotFile", "20241.tx2", [] { WriteSlotFile("20241.tx2", OldSlots()); },
     [] { WriteSlotFile("20241.tx2", NewSlots()); },
     [] {
         SlotTexts texts = NewSlots();
         // Only slot 25 holds characters that cannot be stored. A writer that put out slots as it
         // converted them would have overwritten the old file before reaching it.
         texts[25] = QStringLiteral("会議");
         WriteSlotFile("20241.tx2", texts);
     },
     [] { return ReadSlotFile("20241.tx2") == OldSlots(); },
     [] { return ReadSlotFile("20241.tx2") == NewSlots(); }, [] { ReadSlotFile("20241.tx2"); }},
    {"MemoFile", "20241.tx1", [] { WriteMemoFile("20241.tx1", OldMemo); },
     [] { WriteMemoFile("20241.tx1", NewMemo); },
     [] { WriteMemoFile("20241.tx1", NewMemo + QStringLiteral("\n😀")); },
     [] { return ReadMemoFile("20241.tx1") == OldMemo; },
     [] { return ReadMemoFile("20241.tx1") == NewMemo; }, [] { ReadMemoFile("20241.tx1"); }},
    {"SettingsFile", SettingsFileName, [] { WriteDefaultSettingsFile(SettingsFileName); },
     [] { WriteSettingsFile(SettingsFileName, NewSettings); },
     [] {
         Settings lines = NewSettings;
         lines.title = QStringLiteral("Ωμέγα");
         WriteSettingsFile(SettingsFileName, lines);
     },
     [] { return ReadSettingsFile(SettingsFileName) == OldSettings; },
     [] { return ReadSettingsFile(SettingsFileName) == NewSettings; },
     [] { ReadSettingsFile(SettingsFileName); }},
};

// Which operation of the column must fail while the fault is in force.
enum class Attempt { Write, Read };

// A cause of failure that the child process can bring about and take away
// again. Each returns what kept it from doing so, or the empty text.
struct FaultRow {
    const char* name;
    Attempt attempt;
    std::string (*cause)(const char* fileName);
    // Has to undo the cause completely: the same process then reads the file and writes it again.
    std::string (*cure)(const char* fileName);
};

// In bytes. It must stay below the size of every new content, which FailThenRecover checks at its
// end.
constexpr rlim_t FileSizeLimit = 64;

// Limits the size of files this process may write, which stands in for a full disk. The limit
// holds for the whole process, hence the child.
std::string SetFileSizeLimit(bool limited)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return "getrlimit failed";
    // Only the soft limit moves. The hard one stays as it was, so lifting the soft limit back up
    // to it needs no privilege.
    limit.rlim_cur = limited ? FileSizeLimit : limit.rlim_max;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return "setrlimit failed";
    return {};
}

std::string ChangeMode(const char* path, mode_t mode)
{
    if (chmod(path, mode) != 0)
        return std::string("chmod ") + path + " failed";
    return {};
}

// Here a granted access is the failure. Root passes over permission bits, so without this check a
// row would blame the storage code for a fault that was never in force.
std::string MustBeDenied(const char* path, int access_mode)
{
    if (access(path, access_mode) == 0)
        return std::string("permission bits are not in force on ") + path;
    return {};
}

const FaultRow Rows[] = {
    {"DiskFull", Attempt::Write,
     [](const char*) {
         // A write past the limit then fails with EFBIG instead of killing the process.
         std::signal(SIGXFSZ, SIG_IGN);
         return SetFileSizeLimit(true);
     },
     [](const char*) { return SetFileSizeLimit(false); }},
    {"ReadOnlyFile", Attempt::Write,
     [](const char* file) {
         const std::string failure = ChangeMode(file, 0444);
         return failure.empty() ? MustBeDenied(file, W_OK) : failure;
     },
     [](const char* file) { return ChangeMode(file, 0644); }},
    {"ReadOnlyFolder", Attempt::Write,
     [](const char*) {
         // The file itself stays writable, so a writer that overwrote it in place would succeed
         // and be reported for raising no error. The row expects a save to need a new entry in the
         // folder.
         const std::string failure = ChangeMode(".", 0555);
         return failure.empty() ? MustBeDenied(".", W_OK) : failure;
     },
     [](const char*) { return ChangeMode(".", 0755); }},
    {"UnreadableFile", Attempt::Read,
     [](const char* file) {
         const std::string failure = ChangeMode(file, 0200);
         return failure.empty() ? MustBeDenied(file, R_OK) : failure;
     },
     [](const char* file) { return ChangeMode(file, 0644); }},
};

std::string Quoted(const QByteArray& bytes)
{
    return ::testing::PrintToString(bytes);
}

std::string Joined(const QStringList& names)
{
    return names.join(", ").toStdString();
}

// Runs in the child: old file, fault, failed attempt, cure, successful write.
std::string FailThenRecover(const FaultRow& row, const FileColumn& column)
{
    // A folder of the child's own, so that it may take its write permission away.
    if (mkdir("page", 0755) != 0 || !QDir::setCurrent("page"))
        return "cannot make and enter a folder of the child's own";
    // Comes before the fault: the mode changes need a file to act on, and its bytes and the
    // folder's entries are what the later checks compare with.
    column.writeOld();
    const QByteArray oldBytes = FileBytes(column.fileName);
    const QStringList oldEntries = FolderEntries();

    // If the fault cannot be set, the run ends here, since the attempt would prove nothing. From
    // here on failures are collected, so one run reports them all.
    std::string failures = row.cause(column.fileName);
    if (!failures.empty())
        return failures;
    try {
        if (row.attempt == Attempt::Write)
            column.writeNew();
        else
            column.read();
        // Reached only when the attempt did not throw.
        failures += "no error was raised; ";
    } catch (const EInOutError& error) {
        if (!error.message().contains(column.fileName))
            failures +=
                "the message does not name the file: " + error.message().toStdString() + "; ";
    } catch (const std::exception& error) {
        failures += std::string("not an EInOutError: ") + error.what() + "; ";
    }
    // Must precede the comparison of bytes: in the UnreadableFile row the file cannot be read
    // until its mode is back.
    const std::string cureFailure = row.cure(column.fileName);
    if (!cureFailure.empty())
        return failures + cureFailure;

    const QByteArray bytes = FileBytes(column.fileName);
    if (bytes != oldBytes)
        failures += "the old bytes " + Quoted(oldBytes) + " became " + Quoted(bytes) + "; ";
    // Catches a temporary file left behind by the failed save.
    if (FolderEntries() != oldEntries)
        failures += "the folder now holds " + Joined(FolderEntries()) + "; ";
    if (row.attempt == Attempt::Read && !column.readsOld())
        failures += "once readable again the file does not read back as before; ";
    // Done in the same process as the failed attempt, so anything that attempt left open or half
    // done would show here.
    column.writeNew();
    if (!column.readsNew())
        failures += "the write after the cure did not store the new content; ";
    // Guards the DiskFull row: a content of 64 bytes or fewer fits under the limit, and the write
    // would rightly succeed.
    if (QFileInfo(column.fileName).size() <= qint64(FileSizeLimit))
        failures += "the new content must be larger than the file size limit; ";
    return failures;
}

// Short names in failure output instead of raw bytes.
void PrintTo(const FaultRow& row, std::ostream* out)
{
    *out << row.name;
}
void PrintTo(const FileColumn& column, std::ostream* out)
{
    *out << column.name;
}

// One test for each pair of cause and file: four rows by three columns make twelve.
class FaultTest : public ::testing::TestWithParam<std::tuple<FaultRow, FileColumn>>
{
protected:
    ScratchFolder folder;
};

TEST_P(FaultTest, OldFileKeptErrorNamesItAndALaterWriteWorks)
{
    // Named, not bound: clang 14 lets no lambda capture a structured binding.
    const FaultRow& row = std::get<0>(GetParam());
    const FileColumn& column = std::get<1>(GetParam());
    if (RunsAsRoot()) {
        // Lets a child that runs under another account than root make its "page" folder in here.
        ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    }
    // The child hands its findings back as text, because a gtest failure recorded in another
    // process would not count in this one. Empty text means success.
    EXPECT_EQ(RunInChildProcess([&] { return FailThenRecover(row, column); }), "");
}

INSTANTIATE_TEST_SUITE_P(ByCauseAndFile, FaultTest,
                         ::testing::Combine(::testing::ValuesIn(Rows),
                                            ::testing::ValuesIn(Columns)),
                         RowPairName());

// These failures need no change to limits or permissions, so they run in the test process itself.
class FileKindTest : public ::testing::TestWithParam<FileColumn>
{
protected:
    ScratchFolder folder;
};

TEST_P(FileKindTest, CharacterWithoutAByteLeavesTheOldFile)
{
    const FileColumn& column = GetParam();
    column.writeOld();
    const QByteArray oldBytes = FileBytes(column.fileName);
    try {
        // Must throw before the old file is touched; the bytes and the folder's entries are
        // compared below.
        column.writeUnstorable();
        ADD_FAILURE() << "a character the code page cannot hold was written";
    } catch (const EInOutError& error) {
        EXPECT_TRUE(error.message().contains(column.fileName)) << error.message().toStdString();
    }
    EXPECT_EQ(FileBytes(column.fileName), oldBytes);
    EXPECT_EQ(FolderEntries(), QStringList{column.fileName});
}

TEST_P(FileKindTest, MissingFileIsAnErrorNamingIt)
{
    const FileColumn& column = GetParam();
    try {
        column.read();
        ADD_FAILURE() << "a missing file was read";
    } catch (const EInOutError& error) {
        EXPECT_TRUE(error.message().contains(column.fileName)) << error.message().toStdString();
    }
    // A failed read must not create the file it looked for.
    EXPECT_TRUE(FolderEntries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachFile, FileKindTest, ::testing::ValuesIn(Columns), RowName());

} // namespace
