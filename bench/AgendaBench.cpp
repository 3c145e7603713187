// SPDX-License-Identifier: GPL-3.0-or-later
// The agenda of a diary of 100 000 pages (one appointment each, as
// bench/FillDayFolder makes them): the first export of every page into an
// empty vdir, which runs on a worker, beside its floor (the same files
// written through the one batch, with one syncfs); and the cost it adds to one save: a
// slot changed, and a save that changed nothing. The diary is made once per
// run in a temporary folder, or kept in QUOTIDOR_BENCH_DIARY when that names
// one (made when empty).
#include "BenchDiary.h"
#include "DayFolder.h"
#include "agenda/Agenda.h"
#include "runtime/AtomicFileWriter.h"
#include "storage/DayFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <utility>
#include <vector>

namespace
{

constexpr int PageCount = 100000;
// The pages start on 1 January 1901: a month later, every one of them is
// from 31 days ago on, and exported.
const Day FirstPage{std::chrono::year{1901} / 1 / 1};
const Day Today = FirstPage + std::chrono::days{31};

struct Diary : BenchDiary {
    Diary()
        : BenchDiary([](const QString& empty) {
              return FillWithDayFiles(empty, 2 * PageCount, Day{}) == 2 * PageCount;
          })
    {
    }

    AgendaPlace place(const QString& name) const
    {
        const QString vdir = QDir(scratch.path()).filePath(name);
        QDir(vdir).removeRecursively();
        QDir().mkpath(vdir);
        QDir(QDir(scratch.path()).filePath(name + "-state")).removeRecursively();
        return {DiaryFolder::open(folder), vdir, QDir(scratch.path()).filePath(name + "-state"),
                QStringLiteral("Europe/Paris")};
    }
};

Diary& TheDiary()
{
    static Diary diary;
    return diary;
}

void FirstExport(benchmark::State& state)
{
    Diary& diary = TheDiary();
    for (auto _ : state) {
        state.PauseTiming();
        Agenda agenda(diary.place("vdir-first"));
        state.ResumeTiming();
        const AgendaReport report = agenda.start(Today);
        if (!report.notices.isEmpty())
            state.SkipWithError(qPrintable(report.notices.front()));
    }
    state.counters["pages"] = PageCount;
}
BENCHMARK(FirstExport)->Unit(benchmark::kSecond)->Iterations(1);

// The floor of that export: the files it wrote (read back beforehand),
// written again into an empty folder through the same batch, made durable
// with one syncfs and then named, and nothing else.
void FirstExportFloor(benchmark::State& state)
{
    Diary& diary = TheDiary();
    const QString exported = QDir(diary.scratch.path()).filePath("vdir-first");
    std::vector<std::pair<QString, QByteArray>> files;
    for (const QString& name : QDir(exported).entryList({QStringLiteral("*.ics")}, QDir::Files)) {
        QFile file(QDir(exported).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.emplace_back(name, file.readAll());
    }
    if (files.size() < size_t(PageCount))
        state.SkipWithError("run FirstExport first");
    for (auto _ : state) {
        state.PauseTiming();
        const QString vdir = QDir(diary.scratch.path()).filePath("vdir-floor");
        QDir(vdir).removeRecursively();
        QDir().mkpath(vdir);
        const DiaryFolder folder = DiaryFolder::open(vdir);
        state.ResumeTiming();
        AtomicWriteBatch batch(folder);
        for (const auto& [name, bytes] : files) {
            auto writer = std::make_unique<AtomicFileWriter>(folder, name);
            writer->writeBytes(bytes);
            batch.add(std::move(writer));
        }
        for (const AtomicWriteBatch::Outcome& outcome : batch.commit())
            if (!outcome.written)
                state.SkipWithError(qPrintable(outcome.failure));
    }
    state.counters["pages"] = double(files.size());
}
BENCHMARK(FirstExportFloor)->Unit(benchmark::kSecond)->Iterations(1);

// One save with an agenda set, after the first export: the slot's event
// rewritten, or nothing to write.
void SaveWithAgenda(benchmark::State& state)
{
    Diary& diary = TheDiary();
    const bool changed = state.range(0) != 0;
    Agenda agenda(diary.place("vdir-save"));
    agenda.start(Today);
    const DiaryFolder folder = DiaryFolder::open(diary.folder);
    const Day day = FirstPage + std::chrono::days{PageCount / 2};
    const QString name = SlotFileName(day);
    SlotTexts texts = ReadSlotFile(folder, name);
    int round = 0;
    for (auto _ : state) {
        if (changed) {
            state.PauseTiming();
            texts[7] = QStringLiteral("Rendez-vous %1").arg(++round);
            WriteSlotFile(folder, name, texts);
            state.ResumeTiming();
        }
        const AgendaReport report = agenda.pageSaved(day, Today);
        if (!report.notices.isEmpty())
            state.SkipWithError(qPrintable(report.notices.front()));
    }
}
BENCHMARK(SaveWithAgenda)->ArgName("slot_changed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
