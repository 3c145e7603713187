// SPDX-License-Identifier: GPL-3.0-or-later
// build_floor FOLDER: the index's first build against its floor, on the
// same pages, in the same run, in wall time of one thread:
// - build_s: PageIndex's first build from the folder's one reading;
// - floor_read_s: each page file read once (open, one read, close);
// - floor_fts5_s: sqlite3 building the same FTS5 table (the same options)
//   of the same text, in one transaction;
// - floor_s: the two together.
// The best of three rounds each, the page cache warm. Nothing asserts.
#include "search/PageIndex.h"
#include "storage/DayFiles.h"
#include "storage/FolderScan.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace
{

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

QByteArray ReadWhole(const QByteArray& path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[16384];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

void Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        sqlite3_free(error);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const FolderScan scan = ScanFolder(folder);
    std::vector<QByteArray> paths;
    for (const PageFileSeen& file : scan.pageFiles) {
        paths.push_back(QFile::encodeName(
            QDir(folder).filePath(file.isMemo ? MemoFileName(file.day) : SlotFileName(file.day))));
    }
    double build = 1e9;
    double read = 1e9;
    double fts5 = 1e9;
    for (int round = 0; round < 3; ++round) {
        {
            QTemporaryDir cache;
            QElapsedTimer timer;
            timer.start();
            PageIndex index(folder, QDir(cache.path()).filePath("index.sqlite"));
            index.beginUpdate(scan.pageFiles);
            while (index.updateSome(index.batchSize())) {
            }
            build = std::min(build, Seconds(timer));
        }
        std::vector<QByteArray> texts;
        texts.reserve(paths.size());
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray& path : paths)
            texts.push_back(ReadWhole(path));
        read = std::min(read, Seconds(timer));
        // The text as UTF-8, as the index is given it.
        for (QByteArray& text : texts)
            text = QString::fromLatin1(text).toUtf8();
        QTemporaryDir cache;
        timer.restart();
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(QDir(cache.path()).filePath("floor.sqlite")).constData(),
                     &db);
        Exec(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA cache_size = "
                 "-32768; CREATE VIRTUAL TABLE t USING fts5(body, content = '', detail = none, "
                 "tokenize = 'unicode61 remove_diacritics 2', columnsize = 0, prefix = '1');"
                 "INSERT INTO t (t, rank) VALUES ('automerge', 16); BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t (rowid, body) VALUES (?1, ?2)", -1, &insert, nullptr);
        sqlite3_int64 row = 0;
        for (const QByteArray& text : texts) {
            sqlite3_bind_int64(insert, 1, ++row);
            sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec(db, "COMMIT");
        sqlite3_close(db);
        fts5 = std::min(fts5, Seconds(timer));
    }
    std::printf("build_s %.3f\nfloor_read_s %.3f\nfloor_fts5_s %.3f\nfloor_s %.3f\n", build, read,
                fts5, read + fts5);
    return 0;
}
