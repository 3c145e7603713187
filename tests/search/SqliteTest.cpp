// SPDX-License-Identifier: GPL-3.0-or-later
// The connection under the index: the libraries it accepts, and a stop
// from another thread.
#include "Sqlite.h"
#include "RowName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <stop_token>
#include <thread>

namespace
{

// A library older than 3.33.0 has no sqlite_schema: the index is not opened.
struct VersionRow {
    const char* name;
    int versionNumber;
    bool usable;
};

void PrintTo(const VersionRow& row, std::ostream* out)
{
    *out << row.versionNumber;
}

class SqliteVersion : public ::testing::TestWithParam<VersionRow>
{
};

TEST_P(SqliteVersion, OnlyALibraryWithTheSchemaTableServesTheIndex)
{
    EXPECT_EQ(IsUsableSqliteVersion(GetParam().versionNumber), GetParam().usable);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SqliteVersion,
    ::testing::Values(VersionRow{"v3_32_3_refused", 3032003, false},
                      VersionRow{"v3_31_1_of_an_older_release_refused", 3031001, false},
                      VersionRow{"v3_33_0_accepted", 3033000, true},
                      VersionRow{"v3_40_1_of_Debian_12_accepted", 3040001, true},
                      VersionRow{"v3_46_1_accepted", 3046001, true}),
    RowName());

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
