// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FrenchTranslation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <utility>

namespace
{

// Waits for the first context menu, then installs the translation and goes.
class FirstContextMenu : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ContextMenu)
            EnsureFrenchTranslation();
        return false;
    }
};

QCoreApplication* g_pendingApp = nullptr;
FirstContextMenu* g_contextMenuFilter = nullptr;

} // namespace

bool InstallFrenchTranslation(QCoreApplication& app)
{
    // Owned by the application, so it lives as long as the texts it gives.
    auto* translator = new QTranslator(&app);
    if (!translator->load("qtbase_fr", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void InstallFrenchTranslationOnFirstUse(QCoreApplication& app)
{
    g_pendingApp = &app;
    g_contextMenuFilter = new FirstContextMenu(&app);
    app.installEventFilter(g_contextMenuFilter);
}

void EnsureFrenchTranslation()
{
    if (!g_pendingApp)
        return;
    QCoreApplication& app = *std::exchange(g_pendingApp, nullptr);
    // Deleted later: this may run inside the filter's own call.
    app.removeEventFilter(g_contextMenuFilter);
    std::exchange(g_contextMenuFilter, nullptr)->deleteLater();
    InstallFrenchTranslation(app);
}
