// SPDX-License-Identifier: GPL-3.0-or-later
// Times one start of a program on the X display, as the X server sees it:
// from the launch to the MapNotify of its first top-level window (without a
// window manager the server maps, and so exposes, the window at once). At that
// moment it also reads the processor time the program's threads have used so
// far, which a loaded machine changes much less than the elapsed time. The
// program is then left to paint and settle for SETTLE_MS, asked to end
// (SIGTERM) and waited for, which gives its peak memory.
//
//   start_to_map SETTLE_MS PROGRAM [ARGUMENTS...]
//
// Prints "<ms to the map> <peak RSS in kB> <processor ms to the map>" on one
// line; exits 1, with the reason on standard error, when no window came
// within 20 s.
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// Waits for the first top-level window mapped on the display; -1 when the
// child ended first or nothing came in time.
double WaitForMap(Display* display, pid_t child, Clock::time_point begin)
{
    const Clock::time_point deadline = begin + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // Menus and tooltips are override-redirect: not the window.
            if (event.type == MapNotify && !event.xmap.override_redirect)
                return MsSince(begin);
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "start_to_map: the program ended before showing a window\n");
            return -1;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 1);
    }
    std::fprintf(stderr, "start_to_map: no window within 20 s\n");
    return -1;
}

// The processor time of all the threads of the process, in ms, from the
// scheduler's statistics (nanoseconds on the CPU, first field).
double ProcessorMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    double ns = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        double onCpu = 0;
        if (stat >> onCpu)
            ns += onCpu;
    }
    closedir(dir);
    return ns / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SETTLE_MS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const int settleMs = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "start_to_map: no X display\n");
        return 2;
    }
    // Every window mapped on the screen is announced to the root's
    // substructure watchers; selected and synced before the clock starts.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);

    const Clock::time_point begin = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::perror(argv[2]);
        return 2;
    }
    const double mappedMs = WaitForMap(display, child, begin);
    const double processorMs = mappedMs >= 0 ? ProcessorMs(child) : -1;
    if (mappedMs >= 0)
        usleep(static_cast<useconds_t>(settleMs) * 1000);

    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    XCloseDisplay(display);
    if (mappedMs < 0)
        return 1;
    std::printf("%.2f %ld %.2f\n", mappedMs, usage.ru_maxrss, processorMs);
    return 0;
}
