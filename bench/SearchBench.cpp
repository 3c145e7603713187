// SPDX-License-Identifier: GPL-3.0-or-later
// The search of a diary of 100 000 pages of French text: the first build of
// the index, the look at the folder at each start, the queries a user types
// (the one that matters: at most 50 ms), the read of a page just saved.
// The folder is made once per run in a temporary folder, or kept in
// QUOTIDOR_BENCH_DIARY when that names one (made when empty).
#include "Days.h"
#include "FrenchPages.h"
#include "search/DiaryIndex.h"
#include "search/PageIndex.h"
#include "storage/DayFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

namespace
{

constexpr int PageCount = 100000;

struct Diary {
    QTemporaryDir scratch;
    QString folder;
    QString indexPath;
    std::optional<PageIndex> index;

    Diary()
    {
        const QString kept = qEnvironmentVariable("QUOTIDOR_BENCH_DIARY");
        folder = kept.isEmpty() ? QDir(scratch.path()).filePath("diary") : kept;
        indexPath = QDir(scratch.path()).filePath("cache/index.sqlite");
        QDir().mkpath(folder);
        if (QDir(folder).isEmpty() && FillWithFrenchPages(folder, PageCount) != PageCount)
            std::fprintf(stderr, "cannot fill %s\n", qPrintable(folder));
    }

    void removeIndex()
    {
        index.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(indexPath + QLatin1String(suffix));
    }
};

Diary& TheDiary()
{
    static Diary diary;
    return diary;
}

void FirstBuild(benchmark::State& state)
{
    Diary& diary = TheDiary();
    for (auto _ : state) {
        state.PauseTiming();
        diary.removeIndex();
        state.ResumeTiming();
        diary.index.emplace(diary.folder, diary.indexPath);
        diary.index->update();
    }
    state.counters["pages"] = PageCount;
    state.counters["index_MB"] = static_cast<double>(QFile(diary.indexPath).size() +
                                                     QFile(diary.indexPath + "-wal").size()) /
                                 1e6;
}

// What a start costs once the index is built: open it, check it, compare
// every file of the folder with it.
void OpenAndCheck(benchmark::State& state)
{
    Diary& diary = TheDiary();
    for (auto _ : state) {
        diary.index.reset();
        diary.index.emplace(diary.folder, diary.indexPath);
        diary.index->beginUpdate();
        if (diary.index->pagesToUpdate() != 0)
            state.SkipWithError("the index was not up to date");
    }
}

void Query(benchmark::State& state, const char* words)
{
    Diary& diary = TheDiary();
    const QString typed = QString::fromUtf8(words);
    qsizetype hits = 0;
    for (auto _ : state)
        hits = diary.index->find(typed, DiaryIndex::MaxDays).size();
    state.counters["hits"] = static_cast<double>(hits);
}

// A page the program has just written, read again into the index.
void PageSaved(benchmark::State& state)
{
    Diary& diary = TheDiary();
    const Day day = DayAt(1790, 1, 1) + std::chrono::days{PageCount / 2};
    SlotTexts texts;
    int saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        texts[4] = QStringLiteral("Rendez-vous chez le dentiste, version %1").arg(++saves);
        WriteSlotFile(QDir(diary.folder).filePath(SlotFileName(day)), texts);
        state.ResumeTiming();
        diary.index->updatePage(day);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("FirstBuild", FirstBuild)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("OpenAndCheck", OpenAndCheck)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // As typed, letter by letter, and the words users look for.
    for (const char* words : {"d", "de", "den", "dentiste", "rendez-vous", "eleve",
                              "réunion équipe", "jerome angouleme", "pharmacie urgent",
                              "facture électricité", "noel cadeau famille", "zzz"}) {
        benchmark::RegisterBenchmark((std::string("Query/") + words).c_str(), Query, words)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("PageSaved", PageSaved)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
