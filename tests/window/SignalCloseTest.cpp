// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, ended by a signal as a desktop session or a terminal ends
// it, or left without its display: it must close as by its close button,
// saving its page and position, and say on its error output why it ended.
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace
{

QString SlotFileOf(const QDate& date)
{
    return QString::number(date.year()) + QString::number(date.dayOfYear()) + ".tx2";
}

// Today's slot file with 26 empty lines: the page loads empty, and the save
// at the close deletes the file. The day after is there in case the program
// starts after midnight.
void PutEmptySlotFiles(const QDir& dir)
{
    const QDate today = QDate::currentDate();
    for (const QDate& day : {today, today.addDays(1)}) {
        QFile file(dir.filePath(SlotFileOf(day)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(26, '\0').replace('\0', "\r\n"));
    }
}

// The close saved the page (the empty slot file is gone) and the position
// (the settings file has its sixth line).
void ExpectPageAndPositionSaved(const QDir& dir)
{
    const QDate today = QDate::currentDate();
    EXPECT_TRUE(!dir.exists(SlotFileOf(today)) || !dir.exists(SlotFileOf(today.addDays(1))));
    QFile settings(dir.filePath("quotidor.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), "Quotidedor\r\n7112127\r\n0\r\n150\r\n150\r\n\r\n");
}

// Starts the real program in the folder (on the offscreen platform unless
// the environment says otherwise) and waits until its window has started to
// show, which writes the settings file. Its error output is kept apart.
void StartShown(QProcess& program, const QDir& dir,
                const QProcessEnvironment& extra = QProcessEnvironment())
{
    program.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QString& name : extra.keys())
        environment.insert(name, extra.value(name));
    program.setProcessEnvironment(environment);
    program.start(QUOTIDOR_BINARY, {});
    ASSERT_TRUE(program.waitForStarted(10'000));

    QElapsedTimer waited;
    waited.start();
    while (!dir.exists("quotidor.ini") && program.state() == QProcess::Running &&
           waited.elapsed() < 10'000)
        program.waitForFinished(20);
    ASSERT_TRUE(dir.exists("quotidor.ini"));
}

TEST(SignalClose, TerminationSignalsSaveThePageAndThePosition)
{
    const struct {
        const char* name;
        int signal;
    } rows[] = {
        {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"SIGPIPE", SIGPIPE}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QDir dir(folder.path());

        ASSERT_NO_FATAL_FAILURE(PutEmptySlotFiles(dir));

        QProcess program;
        ASSERT_NO_FATAL_FAILURE(StartShown(program, dir));
        ::kill(static_cast<pid_t>(program.processId()), row.signal);

        ASSERT_TRUE(program.waitForFinished(10'000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        ExpectPageAndPositionSaved(dir);
        const QString said = QString::fromUtf8(program.readAllStandardError());
        EXPECT_TRUE(said.contains(row.name) && said.contains("page enregistrée"))
            << said.toStdString();
    }
}

// The X server goes away under the program (the session ended, the display
// was closed): Qt then ends the program at once, and only what runs before
// that can save the page.
TEST(DisplayLost, TheProgramSavesItsPageAndSaysWhy)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "no Xvfb to start a display with";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    ASSERT_NO_FATAL_FAILURE(PutEmptySlotFiles(dir));

    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server.waitForReadyRead(10'000)) << "Xvfb gave no display";
    const QByteArray display = server.readLine().trimmed();

    QProcessEnvironment environment;
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", ":" + QString::fromLatin1(display));
    QProcess program;
    ASSERT_NO_FATAL_FAILURE(StartShown(program, dir, environment));
    program.waitForFinished(300); // the window maps
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10'000));

    const bool ended = program.waitForFinished(10'000);
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    ExpectPageAndPositionSaved(dir);
    const QString said = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(said.contains("affichage") && said.contains("page enregistrée"))
        << said.toStdString();
}

// A page that cannot be read at the start opens an error box. A signal that
// comes while that box is open must still end the program once the window
// has closed, rather than leave it running behind the box.
TEST(SignalClose, EndsTheProgramWhileTheStartErrorBoxIsOpen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir dir(folder.path());
    // A folder in the place of today's slot file (and of tomorrow's, in case
    // the program starts after midnight): the page cannot be read.
    const QDate today = QDate::currentDate();
    for (const QDate& day : {today, today.addDays(1)})
        ASSERT_TRUE(dir.mkdir(SlotFileOf(day)));

    QProcess program;
    ASSERT_NO_FATAL_FAILURE(StartShown(program, dir));
    // Time for the error box to open; nobody answers it.
    program.waitForFinished(500);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);

    const bool ended = program.waitForFinished(10'000);
    if (!ended) {
        program.kill();
        program.waitForFinished(10'000);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The page that could not be read is left as it was, and the position is stored.
    EXPECT_TRUE(QFileInfo(dir.filePath(SlotFileOf(today))).isDir());
    QFile settings(dir.filePath("quotidor.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), "Quotidedor\r\n7112127\r\n0\r\n150\r\n150\r\n\r\n");
}

} // namespace
