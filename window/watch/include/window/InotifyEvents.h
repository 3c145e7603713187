// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <sys/inotify.h>

// Every event waiting on a non-blocking inotify descriptor, one at a time, in
// the order the kernel queued them; a read that a signal broke off is tried
// again, and the reading stops when nothing is left (EAGAIN) or the
// descriptor fails. IN_Q_OVERFLOW comes as an event like the others.
void ReadInotifyEvents(int inotify, const std::function<void(const inotify_event&)>& each);
