// SPDX-License-Identifier: GPL-3.0-or-later
// "Ouvrir à la connexion": freedesktop.org's autostart entry written and
// removed from the Option menu, the check mark following it.
#include "WindowFixture.h"
#include "desktop/Autostart.h"
#include "window/StartAtLoginItem.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace
{

// The marker sets a file that cannot be opened apart from an empty one in a failed check.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

// Points XDG_CONFIG_HOME at a temporary folder, so that the entry is written there and not among
// the user's own autostart entries.
class StartAtLogin : public WindowTest
{
protected:
    QAction* item() const { return Child<QAction>(form, "Ouvriralaconnexion1"); }
    QString entry() const { return config.path() + "/autostart/quotidor.desktop"; }
    void click()
    {
        run([this] { item()->trigger(); });
    }

    // Declared before the variable, whose initialiser reads this path.
    QTemporaryDir config;
    ScopedVariable configHome{"XDG_CONFIG_HOME", config.path() + ""};
};

TEST_F(StartAtLogin, TheItemWritesTheEntryAndTakesItAway)
{
    ASSERT_TRUE(item()->isCheckable());
    EXPECT_FALSE(item()->isChecked());

    click();
    EXPECT_TRUE(item()->isChecked());
    const QByteArray written = Contents(entry());
    EXPECT_TRUE(written.startsWith("[Desktop Entry]\nType=Application\nName=Quotidor\n"));
    // The line breaks on both sides make the whole Exec line match, with nothing before or after
    // the launcher. The launcher is worked out from the test program's own folder, since its path
    // depends on the build.
    EXPECT_TRUE(written.contains(
        "\nExec=" + StartAtLoginItem::LauncherFor(QCoreApplication::applicationDirPath()).toUtf8() +
        "\n"));
    EXPECT_TRUE(written.contains("\nX-GNOME-Autostart-enabled=true\n"));
    // An extra check that runs only where the tool is installed; without it the test still passes
    // on the checks above.
    if (const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
        !validate.isEmpty()) {
        QProcess check;
        check.start(validate, {entry()});
        ASSERT_TRUE(check.waitForFinished(10000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    }

    click();
    EXPECT_FALSE(item()->isChecked());
    EXPECT_FALSE(QFile::exists(entry()));
    EXPECT_TRUE(boxes.errors().isEmpty());
}

// The entry's presence is not enough: Hidden=true, or GNOME's own key set to false, switches it
// off while the file stays in place.
TEST_F(StartAtLogin, AnEntrySwitchedOffByTheSessionLeavesTheItemUnchecked)
{
    const struct {
        const char* name;
        QByteArray text;
        bool checked;
    } rows[] = {
        {"written by the item", AutostartEntry("/usr/bin/quotidor", {}), true},
        {"hidden", AutostartEntry("/usr/bin/quotidor", {}) + "Hidden=true\n", false},
        {"switched off in GNOME's settings",
         QByteArray(AutostartEntry("/usr/bin/quotidor", {}))
             .replace("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false"),
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // QFile does not create missing folders, so the autostart folder has to exist before the
        // open.
        QDir().mkpath(config.path() + "/autostart");
        QFile file(entry());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.text);
        // Closing flushes the text to the disk, where StartsAtLogin() and the new window have to
        // find it.
        file.close();
        EXPECT_EQ(StartsAtLogin(), row.checked);
        // A new window for each row, built after the entry was written, so its check mark reflects
        // this row and not an earlier one.
        TestWindow bench;
        EXPECT_EQ(Child<QAction>(bench.form, "Ouvriralaconnexion1")->isChecked(), row.checked);
    }
}

TEST_F(StartAtLogin, AnEntryThatCannotBeWrittenLeavesTheItemUncheckedAndSaysWhy)
{
    // /dev/null is a device and not a folder, so nothing can be created below it, even by root.
    // This replaces the fixture's folder for the rest of the test.
    const ScopedVariable nowhere("XDG_CONFIG_HOME", "/dev/null/config");
    click();
    // Triggering a checkable action checks it, so after the failure the mark has to be taken back.
    EXPECT_FALSE(item()->isChecked());
    ASSERT_EQ(boxes.errors().size(), 1);
    EXPECT_TRUE(boxes.errors()[0].startsWith("L'ouverture à la connexion n'a pas pu être"))
        << boxes.errors()[0].toStdString();
}

TEST(StartAtLoginEntry, TheSessionRunsTheLauncherOnTheDiaryInUse)
{
    // A path is quoted only when it needs it, as the blank in "Mon agenda" does. Special
    // characters are escaped twice, once for the quoting in Exec and once for the string in the
    // entry: $ gets two backslashes before it, and a single backslash becomes four.
    const struct {
        const char* name;
        QString launcher;
        QString diary;
        const char* exec;
    } rows[] = {
        {"installed, ~/Quotidor", "/usr/bin/quotidor", "", "/usr/bin/quotidor"},
        {"another diary", "/usr/bin/quotidor", "/home/zoé/Mon agenda",
         "env QUOTIDOR_HOME=\"/home/zoé/Mon agenda\" /usr/bin/quotidor"},
        {"characters the quoting escapes", "/opt/q$/bin/quotidor", "/a\"b\\c",
         "env QUOTIDOR_HOME=\"/a\\\\\"b\\\\\\\\c\" \"/opt/q\\\\$/bin/quotidor\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray text = AutostartEntry(row.launcher, row.diary);
        EXPECT_TRUE(text.contains("\nExec=" + QByteArray(row.exec) + "\n")) << text.toStdString();
    }
}

TEST(StartAtLoginEntry, TheLauncherIsFoundBesideTheProgramInstalledOrBuilt)
{
    QTemporaryDir root;
    // Creates an empty executable file together with the folders above it.
    const auto make = [&](const QString& path) {
        QDir().mkpath(QFileInfo(root.filePath(path)).path());
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    make("usr/bin/quotidor");
    make("usr/libexec/quotidor/quotidor");
    make("build/bin/quotidor");
    make("build/window/quotidor");
    // The program has the same file name as its launcher, so the answer must be the one in bin and
    // not the file in the folder asked about. Installed, bin is two folders up and across; in a
    // build it is one.
    EXPECT_EQ(StartAtLoginItem::LauncherFor(root.filePath("usr/libexec/quotidor")),
              root.filePath("usr/bin/quotidor"));
    EXPECT_EQ(StartAtLoginItem::LauncherFor(root.filePath("build/window")),
              root.filePath("build/bin/quotidor"));
    // With no launcher nearby the bare name is given, which the session looks up in its PATH.
    EXPECT_EQ(StartAtLoginItem::LauncherFor(root.filePath("elsewhere")), "quotidor");
}

} // namespace
