// SPDX-License-Identifier: GPL-3.0-or-later
// The window's day change and idle minute tick, on the offscreen platform, in
// a folder that holds no other day and in one that holds 100 000 day files.
// The days are in the Easter weeks of the year 9999, where the holiday line
// works Easter out from the full moon of 1988. A change or a tick on a page
// nobody typed into must write nothing: a benchmark that finds a file
// rewritten fails.
#include "DayFolder.h"
#include "Days.h"
#include "runtime/Clock.h"
#include "runtime/LocaleFormats.h"
#include "storage/DayFiles.h"
#include "window/Boxes.h"
#include "window/MainWindow.h"
#include "window/MinuteTick.h"
#include "window/SlotColumn.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace
{

const Day BenchDay = DayAt(9999, 4, 10);
const Day NextDay = BenchDay + std::chrono::days{1};
// Palm Sunday to Whit Monday of 9999: every day of them is one the holiday
// line has to test against Easter.
const Day FirstEasterDay = DayAt(9999, 3, 21);
const Day LastEasterDay = DayAt(9999, 5, 17);

class SilentBoxes : public Boxes
{
public:
    QString InputBox(const QString&, const QString&, const QString& text) override { return text; }
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
    void ShowMessage(const QString&) override {}
    void ShowNotice(const QString&) override {}
    bool ExecuteColorDialog(TColor&) override { return false; }
    void ShowError(const QString& text) override { lastError = text; }
    bool Confirm(const QString&, const QString&, const QString&) override { return false; }
    QString lastError;
};

// One folder for each number of other days, made once: the two days of the
// bench with text in both halves, and that many other day files.
QString FolderHolding(int otherDays)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[otherDays];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        FillWithDayFiles(folder->path(), otherDays, BenchDay);
        for (const Day day : {BenchDay, NextDay}) {
            QDir::setCurrent(folder->path());
            SlotTexts texts;
            texts[4] = "Réunion";
            texts[20] = "Appeler le garage";
            WriteSlotFile(SlotFileName(day), texts);
            WriteMemoFile(MemoFileName(day), "Penser aux œufs de Pâques\n\nliste :\n- chocolat");
        }
    }
    return folder->path();
}

// The inode and modification time of each file of the two pages.
std::map<QString, std::pair<ino_t, timespec>> PageFiles()
{
    std::map<QString, std::pair<ino_t, timespec>> files;
    for (const Day day : {BenchDay, NextDay}) {
        for (const QString& name : {SlotFileName(day), MemoFileName(day)}) {
            struct stat info {
            };
            ::stat(QFile::encodeName(name).constData(), &info);
            files[name] = {info.st_ino, info.st_mtim};
        }
    }
    return files;
}

bool SameFiles(const std::map<QString, std::pair<ino_t, timespec>>& a,
               const std::map<QString, std::pair<ino_t, timespec>>& b)
{
    for (const auto& [name, state] : a) {
        const auto& other = b.at(name);
        if (state.first != other.first || state.second.tv_sec != other.second.tv_sec ||
            state.second.tv_nsec != other.second.tv_nsec)
            return false;
    }
    return true;
}

// The window on the page of the bench day, at a quarter past ten (no slot
// starts then, so no reminder is due).
struct Window {
    explicit Window(int otherDays) : folder(FolderHolding(otherDays))
    {
        QDir::setCurrent(folder);
        form.showDay(BenchDay);
    }
    QString folder;
    ScopedClock clock{LocalMoment{BenchDay, TimeOfDayAt(10, 15)}};
    ScopedLocaleFormats formats{LocaleFormats::french()};
    SilentBoxes boxes;
    MainWindow form{boxes};
};

// The change of day of a click on an arrow: the page saved, the date and
// the holiday shown, the new page loaded.
void ChangeDay(MainWindow& form, Day day)
{
    form.showDay(day);
    // What the change left for the event loop (the look for conflict copies
    // of the new page) is part of it.
    QCoreApplication::sendPostedEvents();
}

// Back and forth between the two days.
void ChangeDay(MainWindow& form)
{
    ChangeDay(form, form.shownDate() == BenchDay ? NextDay : BenchDay);
}

// Day after day through the Easter weeks, and from the last back to the first.
void EasterDayChange(benchmark::State& state)
{
    Window window(int(state.range(0)));
    ChangeDay(window.form, FirstEasterDay);
    const auto before = PageFiles();
    for (auto _ : state) {
        const Day day = window.form.shownDate();
        ChangeDay(window.form, day >= LastEasterDay ? FirstEasterDay : day + std::chrono::days{1});
    }
    if (!SameFiles(before, PageFiles()))
        state.SkipWithError("a day change without typing wrote a file");
}

// The worst day change: to the same day of the year before and back, so that
// each holiday line works out another year's Easter from the start.
void DayChangeAcrossYears(benchmark::State& state)
{
    Window window(int(state.range(0)));
    const Day yearBefore = DayAt(9998, 4, 10);
    const auto before = PageFiles();
    for (auto _ : state)
        ChangeDay(window.form, window.form.shownDate() == BenchDay ? yearBefore : BenchDay);
    if (!SameFiles(before, PageFiles()))
        state.SkipWithError("a day change without typing wrote a file");
}

void DayChange(benchmark::State& state)
{
    Window window(int(state.range(0)));
    const auto before = PageFiles();
    for (auto _ : state)
        ChangeDay(window.form);
    if (!SameFiles(before, PageFiles()))
        state.SkipWithError("a day change without typing wrote a file");
}

// The same after a slot was typed into: the save writes the slot file
// (synced, renamed into the folder, the folder synced) before the change.
void DayChangeAfterTyping(benchmark::State& state)
{
    Window window(int(state.range(0)));
    int typed = 0;
    for (auto _ : state) {
        window.form.slotColumn().slotEdit(3)->setText(QString::number(++typed));
        ChangeDay(window.form);
    }
    if (!window.boxes.lastError.isEmpty())
        state.SkipWithError(qPrintable(window.boxes.lastError));
}

void IdleTick(benchmark::State& state)
{
    Window window(int(state.range(0)));
    const auto before = PageFiles();
    for (auto _ : state)
        window.form.minuteTick().tick();
    if (!SameFiles(before, PageFiles()))
        state.SkipWithError("an idle minute tick wrote a file");
}

BENCHMARK(EasterDayChange)
    ->ArgName("other_days")
    ->Arg(0)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(DayChangeAcrossYears)
    ->ArgName("other_days")
    ->Arg(0)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(DayChange)->ArgName("other_days")->Arg(0)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DayChangeAfterTyping)
    ->ArgName("other_days")
    ->Arg(0)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(IdleTick)->ArgName("other_days")->Arg(0)->Arg(100'000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
