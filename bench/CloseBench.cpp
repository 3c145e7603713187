// SPDX-License-Identifier: GPL-3.0-or-later
// Closing while a worker is busy: the index destroyed in the middle of a
// first build of 100 000 pages of French text, and the folder's watch
// destroyed in the middle of its reading of the folder. Each figure is the
// time the destructor takes, which is the time the window waits to close
// (the goal: at most 0.2 s). The folder is made once per run in a temporary
// folder, or kept in QUOTIDOR_BENCH_DIARY when that names one.
#include "BenchDiary.h"
#include "FrenchPages.h"
#include "search/DiaryIndex.h"
#include "window/DiskWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>

namespace
{

constexpr int PageCount = 100000;

struct Diary : BenchDiary {
    Diary()
        : BenchDiary([](const QString& empty) {
              return FillWithFrenchPages(empty, PageCount) == PageCount;
          })
    {
    }
};

Diary& TheDiary()
{
    static Diary diary;
    return diary;
}

template <typename Work> double SecondsOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The index is destroyed once the build has read `pages` pages (0: while it
// still compares the folder with the index).
void CloseDuringFirstBuild(benchmark::State& state)
{
    Diary& diary = TheDiary();
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QTemporaryDir cache;
        std::optional<DiaryIndex> index;
        index.emplace(diary.folder, QDir(cache.path()).filePath("index.sqlite"));
        int done = -1;
        QObject::connect(&*index, &DiaryIndex::progress, [&done](int read, int) { done = read; });
        index->refresh();
        while (pages > 0 && done < pages)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(SecondsOf([&] { index.reset(); }));
    }
}

// The watch is destroyed while its worker reads the folder.
void CloseDuringFolderReading(benchmark::State& state)
{
    Diary& diary = TheDiary();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(diary.folder);
    for (auto _ : state) {
        std::optional<DiskWatch> watch;
        watch.emplace();
        watch->start();
        state.SetIterationTime(SecondsOf([&] { watch.reset(); }));
    }
    QDir::setCurrent(previous);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("CloseDuringFirstBuild", CloseDuringFirstBuild)
        ->Arg(0)
        ->Arg(1000)
        ->Arg(20000)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CloseDuringFolderReading", CloseDuringFolderReading)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
