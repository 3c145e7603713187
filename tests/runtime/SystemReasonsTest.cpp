// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/SystemReasons.h"
#include "ChildProcess.h"
#include "runtime/AtomicFileWriter.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace
{

TEST(SystemReasonsTest, ErrorNumbersHaveFrenchReasons)
{
    struct Row {
        int error;
        const char* reason;
    };
    // The last row is a number without a reason of its own: the text then carries the number
    // itself, so 9999 gives "erreur du système n° 9999".
    const Row rows[] = {
        {EACCES, "permission refusée"},      {ENOSPC, "plus de place sur le disque"},
        {EROFS, "disque en lecture seule"},  {ENOENT, "aucun fichier ou dossier de ce nom"},
        {9999, "erreur du système n° 9999"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        EXPECT_EQ(FrenchSystemReason(row.error), QString::fromUtf8(row.reason));
    }
}

TEST(SystemReasonsTest, QtTextsOfSystemErrorsBecomeFrenchAndItsOwnAreKept)
{
    // The name only labels a failure. The text is a QString because one row is computed at run
    // time from strerror, in whatever locale the test runs.
    struct Row {
        const char* name;
        QString qtText;
        const char* reason;
    };
    // Surrounding blanks do not prevent a match, a text that is no known system error comes back
    // unchanged, and an empty one still gets a reason.
    const Row rows[] = {
        // Qt's fixed English texts for a few errors, whatever the locale.
        {"Qt's fixed text", "Permission denied", "permission refusée"},
        {"Qt's fixed text", "No space left on device", "plus de place sur le disque"},
        {"the C library's text", QString::fromLocal8Bit(std::strerror(EDQUOT)),
         "quota de disque dépassé"},
        {"blanks around", " Read-only file system\n", "disque en lecture seule"},
        {"Qt's own text", QString::fromUtf8("Écriture annulée"), "Écriture annulée"},
        {"no text", "", "erreur inconnue"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FrenchReasonOf(row.qtText), QString::fromUtf8(row.reason));
    }
}

// The user of a German desktop reads the same French reasons: the C library's
// German texts, and Qt's English ones, are both recognised.
TEST(SystemReasonsTest, AGermanHostGivesTheSameFrenchReasons)
{
    QTemporaryDir locales;
    // The locale is built in a temporary folder, so none needs to be installed. A localedef that
    // is missing or fails gives a non-zero result, and the test is skipped.
    const int built = QProcess::execute(
        "localedef", {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")});
    if (built != 0)
        GTEST_SKIP() << "no German locale could be built (localedef: " << built << ")";
    QTemporaryDir folder;
    QFile plain(folder.filePath("2024136.tx2"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    const QByteArray locpath = QFile::encodeName(locales.path());
    const QString missing = folder.filePath("2024137.tx2");
    // Uses the plain file above as if it were a folder, which makes the system answer ENOTDIR.
    const QString underAFile = folder.filePath("2024136.tx2/2024138.tx2");
    // The environment and the locale belong to the whole process, so they are changed in a child.
    // It reports the first check that failed, or an empty string.
    const std::string report = RunInChildProcess(
        [&]() -> std::string {
            // Set before setlocale, which looks there for the locale. LANGUAGE is removed because
            // it would take precedence over LC_ALL in choosing the language of messages.
            setenv("LOCPATH", locpath.constData(), 1);
            unsetenv("LANGUAGE");
            if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
                return "no German locale";
            // The test means something only if the host speaks German.
            if (std::strcmp(std::strerror(ENOTDIR), "Not a directory") == 0)
                return "the C library does not speak German";
            // Opening alone must fail, so the reader is only constructed. Without an exception the
            // result is empty, which matches no expected message.
            const auto readError = [](const QString& path) {
                try {
                    TextFileReader reader(path);
                } catch (const EInOutError& error) {
                    return error.message();
                }
                return QString();
            };
            // Nothing is written or committed: the constructor itself must report the failure.
            const auto writeError = [](const QString& path) {
                try {
                    AtomicFileWriter writer(path);
                } catch (const EInOutError& error) {
                    return error.message();
                }
                return QString();
            };
            // ENOENT goes through the German text and comes out in French; the message names the
            // file without its folder.
            if (readError(missing) !=
                QString::fromUtf8(
                    "Impossible de lire le fichier « 2024137.tx2 » : aucun fichier ou "
                    "dossier de ce nom"))
                return "the reading error is not in French";
            // Here 2024136.tx2 is a file in the middle of the path, hence the reason about a part
            // that is not a folder.
            if (writeError(underAFile) !=
                QString::fromUtf8("Impossible d'écrire le fichier « 2024138.tx2 » : une partie du "
                                  "chemin n'est pas un dossier"))
                return "the writing error is not in French";
            return {};
        },
        ChildUser::Same);
    // Comparing the text rather than a flag shows the failed check's sentence in the test output.
    EXPECT_EQ(report, "");
}

} // namespace
