// SPDX-License-Identifier: GPL-3.0-or-later
// search_figures FOLDER: the search's costs on a diary folder (100 000 pages
// of French text, bench/FrenchPages.h), one line each, "name value", for
// scripts/bench to print beside the figures of before:
// - the first build: wall and CPU time, bytes written, the index's size
//   (the log included) against the text's;
// - a start with the index up to date: the folder's one reading (the
//   watch's worker) and the index's comparison of it (the index's worker),
//   each with its CPU time and the bytes it read;
// - a minute of the search window open and idle, in CPU time;
// - a keystroke's answer of 200 lines in the search window, in CPU time of
//   the window's thread;
// - the queries a user types, and a page saved, found at once.
// Nothing here asserts a figure: they are to read.
#include "search/DiaryIndex.h"
#include "search/PageIndex.h"
#include "storage/DayFiles.h"
#include "storage/FolderScan.h"
#include "window/SearchWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

double CpuSeconds(int who)
{
    if (who == RUSAGE_THREAD) {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }
    rusage usage{};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A field of /proc/thread-self/io (rchar, wchar): bytes through read() and
// write() and their kin, from the page cache or not.
qint64 IoOfThread(const char* field)
{
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field) + ':'))
            return line.mid(qsizetype(std::strlen(field)) + 1).trimmed().toLongLong();
    }
    return 0;
}

// The CPU time of every thread of the process but the window's.
double WorkersCpuSeconds()
{
    double seconds = 0;
    const QString self = QString::number(::getpid());
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == self)
            continue;
        QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
        if (stat.open(QIODevice::ReadOnly))
            seconds += stat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return seconds;
}

void Print(const char* name, double value)
{
    std::printf("%s %.4g\n", name, value);
    std::fflush(stdout);
}

qint64 IndexBytes(const QString& path)
{
    return QFileInfo(path).size() + QFileInfo(path + "-wal").size();
}

// What a piece of work costs the calling thread.
struct Cost {
    double wall = 0;
    double cpu = 0;
    qint64 read = 0;
    qint64 written = 0;
};

template <typename Work> Cost CostOf(Work work, int who = RUSAGE_THREAD)
{
    QElapsedTimer wall;
    const double cpu = CpuSeconds(who);
    const qint64 read = IoOfThread("rchar");
    const qint64 written = IoOfThread("wchar");
    wall.start();
    work();
    return {double(wall.nsecsElapsed()) / 1e9, CpuSeconds(who) - cpu, IoOfThread("rchar") - read,
            IoOfThread("wchar") - written};
}

QList<SearchHit> TwoHundredHits()
{
    QList<SearchHit> hits;
    for (int n = 0; n < DiaryIndex::MaxDays; ++n) {
        SearchHit hit;
        hit.day = *Day::FromDate(2024, 1, 1) - std::chrono::days{n};
        hit.slot = n % 27;
        hit.memoLine = n % 3;
        hit.text = QStringLiteral("Rendez-vous chez le dentiste à 18h, puis courses pour le "
                                  "dîner de Noël avec la famille, numéro %1")
                       .arg(n);
        hit.marks = {{12, 5}, {20, 8}};
        hits.append(hit);
    }
    return hits;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir cache;
    const QString indexPath = QDir(cache.path()).filePath("index.sqlite");

    qint64 textBytes = 0;
    for (const PageFileSeen& file : ScanFolder(folder).pageFiles) {
        textBytes += QFileInfo(QDir(folder).filePath(file.isMemo ? MemoFileName(file.day)
                                                                 : SlotFileName(file.day)))
                         .size();
    }
    Print("text_MB", double(textBytes) / 1e6);

    // The first build, all threads of the process.
    const Cost build = CostOf(
        [&] {
            PageIndex index(folder, indexPath);
            index.update();
        },
        RUSAGE_SELF);
    Print("build_wall_s", build.wall);
    Print("build_cpu_s", build.cpu);
    Print("build_written_MB", double(build.written) / 1e6);
    Print("index_MB", double(IndexBytes(indexPath)) / 1e6);
    Print("build_written_per_index", double(build.written) / double(IndexBytes(indexPath)));
    Print("index_per_text", double(IndexBytes(indexPath)) / double(textBytes));

    // A start: the watch's reading, then the index's comparison.
    FolderScan scan;
    const Cost reading = CostOf([&] { scan = ScanFolder(folder); });
    Print("start_folder_reading_cpu_s", reading.cpu);
    Print("start_folder_reading_read_MB", double(reading.read) / 1e6);
    // The best of three: the machine may be busy with other work.
    int pending = -1;
    Cost start{1e9, 1e9, 0, 0};
    Cost opening{1e9, 1e9, 0, 0};
    for (int round = 0; round < 3; ++round) {
        std::optional<PageIndex> index;
        const Cost open = CostOf([&] { index.emplace(folder, indexPath); });
        const Cost compare = CostOf([&] {
            index->beginUpdate(scan.pageFiles);
            pending = index->pagesToUpdate();
        });
        if (open.cpu + compare.cpu < start.cpu) {
            start = {open.wall + compare.wall, open.cpu + compare.cpu, open.read + compare.read, 0};
            opening = open;
        }
    }
    Print("start_index_open_cpu_s", opening.cpu);
    Print("start_index_cpu_s", start.cpu);
    Print("start_index_read_MB", double(start.read) / 1e6);
    Print("start_pages_to_read", pending);
    Print("start_all_workers_cpu_s", reading.cpu + start.cpu);

    // The queries, each the best of three, as typed.
    {
        PageIndex index(folder, indexPath);
        index.beginUpdate(scan.pageFiles);
        double slowest = 0;
        for (const char* words :
             {"d", "de", "den", "dentiste", "rendez-vous", "eleve", "réunion équipe",
              "jerome angouleme", "pharmacie urgent", "facture électricité", "noel cadeau famille",
              "coeur", "zo", "kw", "zzz"}) {
            double best = 1e9;
            qsizetype hits = 0;
            for (int round = 0; round < 3; ++round) {
                best = std::min(
                    best, CostOf([&] {
                              hits =
                                  index.find(QString::fromUtf8(words), DiaryIndex::MaxDays).size();
                          }).wall);
            }
            std::printf("query_ms[%s] %.1f (%lld lines)\n", words, best * 1e3,
                        static_cast<long long>(hits));
            slowest = std::max(slowest, best);
        }
        Print("query_slowest_ms", slowest * 1e3);

        // A page saved, then found.
        const Day day = *Day::FromDate(1790, 1, 1) + std::chrono::days{50000};
        SlotTexts texts;
        texts[4] = QStringLiteral("Rendez-vous chez le zythologue");
        WriteSlotFile(QDir(folder).filePath(SlotFileName(day)), texts);
        const Cost saved = CostOf([&] {
            index.updatePage(day);
            pending = int(index.find(QStringLiteral("zythologue"), DiaryIndex::MaxDays).size());
        });
        std::printf("page_saved_then_found_ms %.1f (%d lines)\n", saved.wall * 1e3, pending);
    }

    // The search window, open on an index up to date.
    DiaryIndex index(folder, indexPath);
    SearchWindow window(index, nullptr);
    window.present();
    index.folderRead(scan.pageFiles);
    auto* field = window.findChild<QLineEdit*>("searchField");
    auto* results = window.findChild<QTreeView*>("searchResults");
    // The answer to each keystroke, shown and painted; its query runs on
    // the index's thread.
    const QList<SearchHit> hits = TwoHundredHits();
    const QString typed = QStringLiteral("rendez-vous dentiste");
    for (int warm = 0; warm < 3; ++warm) {
        field->setText(typed.left(warm + 1));
        emit index.found(field->text(), hits);
        window.repaint();
        results->viewport()->repaint();
    }
    double keystrokes = 0;
    constexpr int Keys = 20;
    for (int key = 0; key < Keys; ++key) {
        const QString words = typed.left(3 + key % (typed.size() - 3));
        keystrokes += CostOf([&] {
                          field->setText(words);
                          emit index.found(words, hits);
                          results->viewport()->repaint();
                          field->repaint();
                      }).cpu;
    }
    Print("keystroke_window_cpu_ms", keystrokes / Keys * 1e3);

    // Idle: a few seconds of the window open, its index up to date.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2000)
        app.processEvents(QEventLoop::AllEvents, 100);
    constexpr int IdleMs = 10000;
    const double workers = WorkersCpuSeconds();
    const Cost idle = CostOf(
        [&] {
            QEventLoop loop;
            QTimer::singleShot(IdleMs, &loop, &QEventLoop::quit);
            loop.exec();
        },
        RUSAGE_SELF);
    Print("idle_cpu_s_per_minute", idle.cpu * 60000.0 / IdleMs);
    Print("idle_workers_cpu_s_per_minute", (WorkersCpuSeconds() - workers) * 60000.0 / IdleMs);
    return 0;
}
