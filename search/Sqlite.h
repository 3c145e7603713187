// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>

struct sqlite3;
struct sqlite3_stmt;

// Owners of a SQLite connection and of its prepared statements. The index
// talks to libsqlite3 itself rather than through Qt SQL: it needs the result
// codes (a corrupt file is rebuilt, a cache that cannot be written is left
// for one in memory) and a way to stop a query that a newer one replaced,
// which Qt SQL does not give.

// A failed SQLite call, with its result code.
class SqliteError : public std::runtime_error
{
public:
    SqliteError(int code, const QString& message);
    int code() const noexcept { return m_code; }
    // The file cannot be written (full, read-only, gone, held by another
    // program): a file of the cache is no use for now.
    bool isUnwritable() const noexcept;
    // A query stopped because it was no longer wanted, or the index is
    // closing.
    bool isInterruption() const noexcept;

private:
    int m_code;
};

// The oldest libsqlite3 the index works with, as sqlite3_libversion_number()
// gives it: 3.33.0, the first to name its schema table sqlite_schema. The
// package asks for it too.
inline constexpr int OldestSqliteVersion = 3033000;

// Whether a libsqlite3 of that sqlite3_libversion_number() serves the index.
constexpr bool IsUsableSqliteVersion(int versionNumber)
{
    return versionNumber >= OldestSqliteVersion;
}

class SqliteDatabase
{
public:
    // A database file, made when missing; the empty path opens one in memory.
    // Once stop is asked (from any thread), the statement running stops
    // with SQLITE_INTERRUPT. Throws SqliteError.
    explicit SqliteDatabase(const QString& path, std::stop_token stop = {});
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Whether libsqlite3 could be loaded and is recent enough
    // (IsUsableSqliteVersion); without it no database opens.
    static bool isAvailable();

    // Runs statements that give no rows. Throws SqliteError.
    void exec(const char* sql);
    // Calls the handler every so many virtual machine instructions of a
    // statement, which stops when it returns non-zero; none without a handler.
    void setProgressHandler(int instructions, int (*handler)(void*), void* context);
    // The one value of a query of one row and one column. Throws SqliteError.
    QString value(const char* sql);

    sqlite3* handle() const { return m_db; }
    [[noreturn]] void fail(int code) const;

private:
    sqlite3* m_db = nullptr;
    // Gone before the connection closes: an interruption asked meanwhile
    // is waited for.
    std::optional<std::stop_callback<std::function<void()>>> m_interrupt;
};

class SqliteStatement
{
public:
    // Throws SqliteError when the text is no valid statement.
    SqliteStatement(SqliteDatabase& db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are numbered from 1.
    SqliteStatement& bind(int index, qint64 value);
    SqliteStatement& bind(int index, const QString& value);
    // Text already in UTF-8, not copied: the bytes must stay as they are
    // until the statement has run (the index's pages, a copy of each spared).
    SqliteStatement& bindUtf8(int index, const QByteArray& utf8);
    // True while a row is there to read; false once the statement is done.
    // Throws SqliteError.
    bool step();
    // Ready to run again, with the same bound values unless bound anew.
    void reset();

    // Columns are numbered from 0.
    qint64 integer(int column) const;
    QString text(int column) const;

private:
    SqliteDatabase& m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// Runs the statements between its start and commit() as one transaction;
// rolled back when left without commit().
class SqliteTransaction
{
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void commit();

private:
    SqliteDatabase& m_db;
    bool m_open = true;
};
