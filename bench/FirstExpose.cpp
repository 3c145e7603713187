// Starts a program on the X display several times and measures, for each
// start, the time until its first window is mapped (without a window manager
// the server exposes it at that moment) and the peak memory of the process.
// The process is then asked to end (SIGTERM) and waited for.
//
//   first_expose RUNS PROGRAM [ARGUMENTS...]
//
// Prints "start_ms <median>" and "peak_rss_kb <median>", and each run on
// standard error.
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

struct Run {
    double startMs = 0;
    long peakRssKb = 0;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool RunOnce(Display* display, char** command, Run& run)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, command[0], nullptr, nullptr, command, environ) != 0) {
        std::perror(command[0]);
        return false;
    }

    bool mapped = false;
    const Clock::time_point deadline = begin + std::chrono::seconds(20);
    while (!mapped && Clock::now() < deadline) {
        while (!mapped && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                run.startMs =
                    std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
                mapped = true;
            }
        }
        if (!mapped) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "%s ended before showing a window\n", command[0]);
                return false;
            }
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 5);
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.peakRssKb = usage.ru_maxrss;
    if (!mapped)
        std::fprintf(stderr, "%s showed no window within 20 s\n", command[0]);
    return mapped;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    std::vector<double> times;
    std::vector<double> peaks;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!RunOnce(display, argv + 2, run))
            return 1;
        XSync(display, True); // what the ended run left in the queue
        std::fprintf(stderr, "run %d: %.1f ms, %ld kB\n", i + 1, run.startMs, run.peakRssKb);
        times.push_back(run.startMs);
        peaks.push_back(double(run.peakRssKb));
    }
    std::printf("start_ms %.1f\npeak_rss_kb %.0f\n", Median(times), Median(peaks));
    XCloseDisplay(display);
    return 0;
}
