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
#include <QSessionManager>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace
{

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

int main(int argc, char* argv[])
{
    // Without any display Qt would end the program with an abort and a
    // message about its platform plugins: the user is told in one line.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::fputs("quotidor : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY) ; "
                   "la fenêtre ne peut pas s'ouvrir (voir « quotidor --help » pour les "
                   "commandes sans fenêtre)\n",
                   stderr);
        return 1;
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
        if (AskRunningProgramToRaise(QDir::currentPath()))
            return 0;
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
    QObject::connect(&secondStarts, &RaiseListener::raiseRequested, &window,
                     [&window] { BringToFront(window); });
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
    // A notice the close's own save raised opens after the window is gone
    // and would hold the program, and its lock, with no window: the close
    // ends the program, whatever else is on screen.
    QObject::connect(&window, &MainWindow::closeTaken, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return app.exec();
}
