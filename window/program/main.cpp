// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: the application, its French translations, the one window.
#include "desktop/RaiseChannel.h"
#include "runtime/DiaryFolder.h"
#include "runtime/ErrorGuard.h"
#include "search/DiaryIndex.h"
#include "search/IndexLocation.h"
#include "storage/AgendaSetting.h"
#include "storage/SavedScan.h"
#include "window/AfterFirstExpose.h"
#include "window/BringToFront.h"
#include "window/DeferredIconStyle.h"
#include "window/FrenchTranslation.h"
#include "window/InstanceLock.h"
#include "window/MainWindow.h"
#include "window/QtBoxes.h"
#include "window/SharedAgenda.h"
#include "window/SignalClose.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSessionManager>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace
{

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// The second start has handed its request over; the program running on the
// folder could not bring its window to the front: the user is told why, on
// the error output (the second start has no window of its own).
void TellWhyNotInFront(RaiseOutcome outcome)
{
    if (outcome == RaiseOutcome::WithoutToken)
        std::fputs("quotidor : ce carnet est déjà ouvert, mais sa fenêtre ne peut pas passer au "
                   "premier plan : ce lancement n'a reçu aucun jeton d'activation du bureau "
                   "(XDG_ACTIVATION_TOKEN)\n",
                   stderr);
    else if (outcome == RaiseOutcome::Refused)
        std::fputs("quotidor : ce carnet est déjà ouvert, mais le bureau a refusé de mettre sa "
                   "fenêtre au premier plan\n",
                   stderr);
}

// Why the Wayland display named by WAYLAND_DISPLAY cannot be used, or
// nothing when it can: Qt's Wayland plugin must be installed and the
// compositor's socket there. Qt would otherwise fall back to X11, and with
// no DISPLAY end on an abort.
QByteArray WaylandFault()
{
    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    const bool plugin = std::any_of(folders.cbegin(), folders.cend(), [](const QString& folder) {
        return QFileInfo::exists(folder + QStringLiteral("/platforms/libqwayland-generic.so")) ||
               QFileInfo::exists(folder + QStringLiteral("/platforms/libqwayland-egl.so"));
    });
    if (!plugin)
        return "(WAYLAND_DISPLAY est défini, mais le module Wayland de Qt, du paquet "
               "qt6-wayland, n'est pas installé, et DISPLAY ne l'est pas)";
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString socket = QDir::isAbsolutePath(name)
                               ? name
                               : QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(name);
    if (!QFileInfo::exists(socket))
        return QStringLiteral("(l'affichage Wayland « %1 » n'existe pas, et DISPLAY n'est pas "
                              "défini)")
            .arg(socket)
            .toLocal8Bit();
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    // Without any display Qt would end the program with an abort and a
    // message about its platform plugins: the user is told in one line.
    if (!Set("DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        const QByteArray waylandFault = WaylandFault();
        if (!Set("WAYLAND_DISPLAY") || !waylandFault.isEmpty()) {
            std::fprintf(stderr,
                         "quotidor : aucun affichage graphique %s ; la fenêtre ne peut pas "
                         "s'ouvrir (voir « quotidor --help » pour les commandes sans fenêtre)\n",
                         Set("WAYLAND_DISPLAY") ? waylandFault.constData()
                                                : "(ni DISPLAY ni WAYLAND_DISPLAY)");
            return 1;
        }
    }
    // A termination signal that comes while the program starts waits until
    // the window can close on it, instead of ending the program on the spot;
    // held before any thread starts, so that every thread holds it too.
    HoldTerminationSignals();
    // The menu bar belongs to the diary's fixed layout: never exported to a
    // desktop's global menu (which also spares the start a D-Bus round trip).
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
    InstallFrenchTranslationOnFirstUse(app);
    // The application's name alone, no display name: Qt would add a display
    // name to every window title, and the caption is the stored title as it is.
    QApplication::setApplicationName("Quotidor");

    QtBoxes boxes;
    // Before the window exists: a second start on this folder touches no file.
    // It brings the program running there to the front and ends; only when
    // that one does not answer is the user told, in a box.
    InstanceLock lock;
    if (!lock.claim()) {
        // A second start has no page to save: a signal ends it as usual.
        ReleaseTerminationSignals();
        const std::optional<RaiseOutcome> outcome = AskRunningProgramToRaise(
            QDir::currentPath(), qEnvironmentVariable("XDG_ACTIVATION_TOKEN"));
        if (outcome) {
            TellWhyNotInFront(*outcome);
            return 0;
        }
        if (!ClaimWorkingFolder(lock, boxes))
            return 1;
    }
    // The folder is the one the program starts in (its launcher starts it in
    // the diary's folder), taken once: nothing after depends on the working
    // directory. The window looks it up again each minute, so that a folder
    // removed and put back takes its saves again.
    const DiaryFolder folder = DiaryFolder::open(QDir::currentPath());
    // Outlives the window, which asks it; it reads nothing before its first
    // request. Its worker follows the folder by its path.
    DiaryIndex index(folder.path(), IndexFilePath(folder.path(), DefaultCacheFolder()));
    MainWindow window(boxes, folder);
    boxes.setParent(&window);
    window.setFolderLock(lock.held(), lock.failure());
    window.attachSearch(index);
    window.keepFolderReadingIn(SavedScanPath(folder.path(), DefaultCacheFolder()));
    // The shared agenda's setting is one small file; its folders are read
    // on its worker once the window is on screen.
    window.attachAgenda(AgendaSetting(), LibraryAgendaMaker());
    CloseOnTerminationSignals(window);
    SaveWhenTheDisplayIsLost([&window, &lock] {
        bool saved = false;
        RunGuarded([&] { saved = window.finish(); });
        // exit() runs no destructor: the folder is given back here.
        lock.release();
        return saved;
    });
    RaiseListener secondStarts(folder.path());
    secondStarts.setRaiser(
        [&window](const QString& token, std::function<void(RaiseOutcome)> answer) {
            // A Wayland compositor brings a window to the front only with a
            // token from the user's own action (a launcher's): without one
            // the second start is told so.
            const bool tokenWanted = QGuiApplication::platformName() == QLatin1String("wayland");
            BringToFrontWithToken(window, token, [token, tokenWanted, answer](bool active) {
                answer(active                           ? RaiseOutcome::Raised
                       : token.isEmpty() && tokenWanted ? RaiseOutcome::WithoutToken
                                                        : RaiseOutcome::Refused);
            });
        });
    secondStarts.listen();
    // At the end of the desktop session the page and the position are saved
    // as at a close, and the session manager then ends the program itself. A
    // page that could not be saved asks to keep the session, as a refused
    // close keeps the window.
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &window,
        [&window](QSessionManager& manager) {
            bool saved = false;
            RunGuarded([&] { saved = window.finish(); });
            if (!saved)
                manager.cancel();
        },
        Qt::DirectConnection);
    // Another window of the program still open (the search window) would
    // hold the program, and its lock, with no diary: the close ends the
    // program, whatever else is on screen.
    QObject::connect(&window, &MainWindow::closeTaken, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return app.exec();
}
