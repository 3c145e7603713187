// SPDX-License-Identifier: GPL-3.0-or-later
// The connection under the index, stopped from another thread.
#include "Sqlite.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stop_token>
#include <thread>

namespace
{

// A query that would never end stops once another thread asks, and the
// connection serves the next one.
TEST(Sqlite, AStopFromAnotherThreadInterruptsTheQueryRunning)
{
    if (!SqliteDatabase::isAvailable())
        GTEST_SKIP() << "no libsqlite3";
    std::stop_source stop;
    SqliteDatabase db(QString(), stop.get_token());
    SqliteStatement endless(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                "SELECT i FROM n");
    ASSERT_TRUE(endless.step());
    std::atomic<bool> running = false;
    std::thread stopper([&] {
        running.wait(false);
        stop.request_stop();
    });
    int code = 0;
    try {
        for (;;) {
            endless.step();
            running = true;
            running.notify_one();
        }
    } catch (const SqliteError& error) {
        code = error.code();
        EXPECT_TRUE(error.isInterruption()) << error.what();
    }
    stopper.join();
    EXPECT_NE(code, 0);
    endless.reset();
    EXPECT_EQ(db.value("SELECT 6 * 7"), QStringLiteral("42"));
}

} // namespace
