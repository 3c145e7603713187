// SPDX-License-Identifier: GPL-3.0-or-later
// The reading of an inotify descriptor that the folder's watch and the
// agenda's share.
#include "window/InotifyEvents.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

TEST(InotifyEvents, ReadsEveryWaitingEventInOrderThenStops)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(inotify, 0);
    ASSERT_GE(::inotify_add_watch(inotify, QFile::encodeName(dir.path()).constData(), IN_CREATE),
              0);

    // Long names, so that the events fill more than one read of the buffer.
    QStringList made;
    for (int i = 0; i < 200; ++i) {
        made << QStringLiteral("%1-%2").arg(i, 3, 10, QChar(u'0')).arg(QString(200, u'x'));
        QFile file(dir.filePath(made.last()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QStringList seen;
    ReadInotifyEvents(inotify, [&](const inotify_event& event) {
        EXPECT_TRUE(event.mask & IN_CREATE);
        seen << QFile::decodeName(event.name);
    });
    EXPECT_EQ(seen, made);

    int more = 0;
    ReadInotifyEvents(inotify, [&](const inotify_event&) { ++more; });
    EXPECT_EQ(more, 0);
    ::close(inotify);
}

} // namespace
