// SPDX-License-Identifier: GPL-3.0-or-later
// The agenda's series: a vdir of daily series over ten years (half with an
// UNTIL, half with a COUNT), placed once into an empty diary, then a start
// with nothing changed, and a start on each next day, when one occurrence of
// each series comes into the horizon. Each start is the program's: the
// state read, the vdir read, the diary's pages walked. Beside the time, the
// pages the start opened, as inotify sees them in the diary's folder.
#include "agenda/Agenda.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{

constexpr int kSeries = 20;
const Day kToday{std::chrono::year{2027} / 1 / 5};

QByteArray DailySeries(int index)
{
    // Each in its own half hour from 07:00, started five years ago.
    const int minutes = 7 * 60 + 30 * (index % 26);
    const QByteArray time = QString::asprintf("T%02d%02d00", minutes / 60, minutes % 60).toLatin1();
    const QByteArray end =
        index % 2 ? QByteArray("COUNT=3650") : QByteArray("UNTIL=20320105T000000Z");
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Banc//FR\r\nBEGIN:VEVENT\r\nUID:serie-" +
           QByteArray::number(index) +
           "\r\nDTSTAMP:20220101T000000Z\r\nDTSTART;TZID=Europe/Paris:20220105" + time +
           "\r\nDURATION:PT30M\r\nRRULE:FREQ=DAILY;" + end + "\r\nSUMMARY:Série " +
           QByteArray::number(index) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The diary, the vdir and the state, with the series placed once.
struct Setting {
    QTemporaryDir scratch;
    AgendaPlace place;
    int placedDays = 0;

    Setting()
    {
        QDir root(scratch.path());
        root.mkpath(QStringLiteral("diary"));
        root.mkpath(QStringLiteral("vdir"));
        for (int i = 0; i < kSeries; ++i) {
            QFile file(root.filePath(QStringLiteral("vdir/serie-%1.ics").arg(i)));
            if (file.open(QIODevice::WriteOnly))
                file.write(DailySeries(i));
        }
        place = {DiaryFolder::open(root.filePath(QStringLiteral("diary"))),
                 root.filePath(QStringLiteral("vdir")), root.filePath(QStringLiteral("state")),
                 QStringLiteral("Europe/Paris")};
        const AgendaReport first = Agenda(place).start(kToday);
        placedDays = int(first.changedDays.size());
    }
};

Setting& TheSetting()
{
    static Setting setting;
    return setting;
}

// The files opened in a folder, counted from inotify.
class Opens
{
public:
    explicit Opens(const QString& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~Opens() { ::close(m_fd); }
    Opens(const Opens&) = delete;
    Opens& operator=(const Opens&) = delete;

    int take()
    {
        int count = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t read = ::read(m_fd, buffer, sizeof buffer);
            if (read <= 0)
                return count;
            for (ssize_t at = 0; at < read;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The folder itself, listed by the walk, is no page.
                count += event->len > 0 ? 1 : 0;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
};

void Run(benchmark::State& state, bool nextDay)
{
    Setting& setting = TheSetting();
    Opens opens(setting.place.diary.path());
    opens.take();
    static int days = 0;
    int opened = 0;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        if (nextDay)
            ++days;
        const auto began = std::chrono::steady_clock::now();
        Agenda agenda(setting.place);
        const AgendaReport report = agenda.start(kToday + std::chrono::days{days});
        spent += std::chrono::steady_clock::now() - began;
        if (!report.notices.isEmpty())
            state.SkipWithError(qPrintable(report.notices.front()));
        state.PauseTiming();
        opened += opens.take();
        state.ResumeTiming();
    }
    state.counters["series"] = kSeries;
    state.counters["days_placed_first"] = setting.placedDays;
    state.counters["pages_opened"] = benchmark::Counter(opened, benchmark::Counter::kAvgIterations);
    state.counters["ms_per_series"] = std::chrono::duration<double, std::milli>(spent).count() /
                                      double(state.iterations()) / kSeries;
}

// A start on the day the series were last placed: nothing to read but the
// state and the vdir's stamps.
void StartNothingChanged(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(StartNothingChanged)->Unit(benchmark::kMillisecond)->Iterations(20);

// A start on the next day: each series walked again, one page written for
// the occurrence that came into the horizon.
void StartNextDay(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(StartNextDay)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
