// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/InotifyEvents.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

// Drains the descriptor batch by batch into one reused stack buffer, so an event reference must
// not outlive its callback.
void ReadInotifyEvents(int inotify, const std::function<void(const inotify_event&)>& each)
{
    // Aligned for the cast below; even 64 longest-named events fit.
    alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t length = ::read(inotify, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // len includes the name's padding: 16 header bytes plus len 16 moves 32.
            at += ssize_t(sizeof(inotify_event) + event->len);
            each(*event);
        }
    }
}
