// Program entry: the application, its French translations, the one window.
#include "runtime/ErrorGuard.h"
#include "runtime/TextFile.h"
#include "runtime/WorkingFolder.h"
#include "window/FrenchTranslation.h"
#include "window/InstanceLock.h"
#include "window/MainWindow.h"
#include "window/QtBoxes.h"
#include "window/SignalClose.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>

int main(int argc, char* argv[])
{
    // The menu bar belongs to the diary's fixed layout: never exported to a
    // desktop's global menu (which also spares the start a D-Bus round trip).
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    InstallFrenchTranslation(app);
    // The application's name alone, no display name: Qt would add a display
    // name to every window title, and the caption is the stored title as it is.
    QApplication::setApplicationName("Quotidor");

    QtBoxes boxes;
    // Before the window exists: a second start on this folder touches no file.
    InstanceLock lock;
    if (!ClaimWorkingFolder(lock, boxes))
        return 1;
    // Only the holder of the folder may: another program could be writing one.
    RemoveLeftoverTemporaries(QDir::currentPath());
    // A folder removed and put back while the program runs takes its saves again.
    RememberWorkingFolder();
    MainWindow window(boxes);
    boxes.setParent(&window);
    CloseOnTerminationSignals(window);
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
    window.show();
    return app.exec();
}
