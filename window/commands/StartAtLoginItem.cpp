// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/StartAtLoginItem.h"

#include "desktop/Autostart.h"
#include "runtime/ErrorGuard.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

// Ties a checkable menu item to the session's autostart entry: a click flips the mark, apply()
// makes the entry match, then the entry is read back into the mark.
StartAtLoginItem::StartAtLoginItem(QAction& item, QString programFolder)
    : QObject(&item), m_item(item), m_programFolder(std::move(programFolder))
{
    m_item.setCheckable(true);
    m_item.setChecked(StartsAtLogin());
    // setChecked() does not emit triggered, so apply() can correct the mark without running itself
    // again.
    connect(&m_item, &QAction::triggered, this, guarded([this] { apply(); }));
}

QString StartAtLoginItem::LauncherFor(const QString& programFolder)
{
    // From /usr/libexec/quotidor the first path cleans to /usr/bin/quotidor; it is tried before
    // the build folder's.
    for (const char* relative : {"../../bin/quotidor", "../bin/quotidor"}) {
        const QFileInfo launcher(QDir(programFolder).filePath(QString::fromLatin1(relative)));
        if (launcher.isFile() && launcher.isExecutable())
            return QDir::cleanPath(launcher.absoluteFilePath());
    }
    return QStringLiteral("quotidor");
}

void StartAtLoginItem::apply()
{
    const bool wanted = m_item.isChecked();
    try {
        if (wanted) {
            // The diary the launcher opens: ~/Quotidor unless named.
            const QString home = qEnvironmentVariable("QUOTIDOR_HOME");
            // A relative QUOTIDOR_HOME is made absolute here, as the login session may start in
            // another directory.
            StartAtLogin(LauncherFor(m_programFolder),
                         home.isEmpty() ? QString() : QDir(home).absolutePath());
        } else {
            StopStartingAtLogin();
        }
    } catch (...) {
        m_item.setChecked(StartsAtLogin());
        throw;
    }
    m_item.setChecked(StartsAtLogin());
}
