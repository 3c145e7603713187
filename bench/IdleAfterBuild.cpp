/*
 * Builds a search index of the folder in argv[1] with the search window open, then measures the
 * CPU time and paints of ten idle seconds. The event loop runs throughout, since the build's end
 * arrives through the progress signal.
 */
#include "search/DiaryIndex.h"
#include "storage/FolderScan.h"
#include "window/SearchWindow.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>
struct Painted : QObject {
    int paints = 0;
    // Returning false lets the paint go on to its widget, so counting changes nothing on screen.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            std::printf("paint %s\n", o->metaObject()->className());
        }
        return false;
    }
};
// User plus system time of the whole process, worker threads included.
double Cpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir cache;
    DiaryIndex index(folder, QDir(cache.path()).filePath("index.sqlite"));
    SearchWindow window(index, nullptr);
    window.present();
    window.findChild<QLineEdit*>("searchField")->setText(argc > 2 ? argv[2] : "");
    bool done = false;
    // Connected before folderRead so that no report is missed.
    QObject::connect(&index, &DiaryIndex::progress, [&](int d, int t) {
        if (d == t)
            done = true;
    });
    index.folderRead(ScanFolder(folder).pageFiles);
    QElapsedTimer t;
    t.start();
    while (!done)
        app.processEvents(QEventLoop::WaitForMoreEvents, 100);
    std::printf("built in %lld ms\n", t.elapsed());
    QElapsedTimer s;
    s.start();
    // Two seconds for work left after the build to settle, outside the measure.
    while (s.elapsed() < 2000)
        app.processEvents(QEventLoop::AllEvents, 100);
    Painted p;
    app.installEventFilter(&p);
    const double c = Cpu();
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // Ten seconds times 6 makes a minute: 0.05 s used prints 0.300; paints stay the ten-second
    // count.
    std::printf("idle cpu per minute %.3f s, paints %d\n", (Cpu() - c) * 6, p.paints);
}
