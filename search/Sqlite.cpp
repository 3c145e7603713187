// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sqlite.h"

#include "runtime/LibraryFunction.h"

#include <QLibrary>
#include <sqlite3.h>

namespace
{

// libsqlite3 is loaded when the index first opens its database, on the
// index's own thread once the window has long been on screen: linked to the
// program, its 1.4 MB were mapped and relocated at every start, before the
// first window, for a search that most runs never make. Only the header is
// compiled in; the functions used are looked up in the library once.
struct SqliteLibrary {
    // Taking the type from the header's declaration keeps each pointer in step with the function
    // it stands for. decltype does not evaluate its operand, so naming the function here makes no
    // link to the library. Each pointer is null until the constructor resolves it.
    decltype(&sqlite3_libversion_number) versionNumber = nullptr;
    decltype(&sqlite3_open_v2) open = nullptr;
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_extended_result_codes) extendedResultCodes = nullptr;
    decltype(&sqlite3_errstr) errstr = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_exec) exec = nullptr;
    decltype(&sqlite3_progress_handler) progressHandler = nullptr;
    decltype(&sqlite3_interrupt) interrupt = nullptr;
    decltype(&sqlite3_prepare_v2) prepare = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_bind_int64) bindInt64 = nullptr;
    decltype(&sqlite3_bind_text) bindText = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_column_int64) columnInt64 = nullptr;
    decltype(&sqlite3_column_text) columnText = nullptr;
    decltype(&sqlite3_column_bytes) columnBytes = nullptr;
    // True only once every pointer is set. While it is false some may still be null, so
    // SqliteDatabase checks it before its first call.
    bool loaded = false;

    // The && chain stops at the first function that is missing. The version function must come
    // first, because the next link calls it: 3032003 is below 3033000, so the rest is not looked
    // up and loaded stays false.
    SqliteLibrary()
    {
        // The soname's version: the one the header describes. The library
        // stays loaded to the end of the process.
        QLibrary library(QStringLiteral("sqlite3"), 0);
        if (!library.load())
            return;
        // An older library than the index needs counts as none: the index
        // is not opened, as without the library.
        loaded = ResolveFunction(library, versionNumber, "sqlite3_libversion_number") &&
                 IsUsableSqliteVersion(versionNumber()) &&
                 ResolveFunction(library, open, "sqlite3_open_v2") &&
                 ResolveFunction(library, close, "sqlite3_close") &&
                 ResolveFunction(library, extendedResultCodes, "sqlite3_extended_result_codes") &&
                 ResolveFunction(library, errstr, "sqlite3_errstr") &&
                 ResolveFunction(library, errmsg, "sqlite3_errmsg") &&
                 ResolveFunction(library, exec, "sqlite3_exec") &&
                 ResolveFunction(library, progressHandler, "sqlite3_progress_handler") &&
                 ResolveFunction(library, interrupt, "sqlite3_interrupt") &&
                 ResolveFunction(library, prepare, "sqlite3_prepare_v2") &&
                 ResolveFunction(library, finalize, "sqlite3_finalize") &&
                 ResolveFunction(library, bindInt64, "sqlite3_bind_int64") &&
                 ResolveFunction(library, bindText, "sqlite3_bind_text") &&
                 ResolveFunction(library, step, "sqlite3_step") &&
                 ResolveFunction(library, reset, "sqlite3_reset") &&
                 ResolveFunction(library, columnInt64, "sqlite3_column_int64") &&
                 ResolveFunction(library, columnText, "sqlite3_column_text") &&
                 ResolveFunction(library, columnBytes, "sqlite3_column_bytes");
    }
};

// The first call loads the library, and a static local is initialized once even if threads race
// for it. A failed load is kept too: it is not tried again in this process.
const SqliteLibrary& Sqlite()
{
    static const SqliteLibrary library;
    return library;
}

} // namespace

SqliteError::SqliteError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}

bool SqliteError::isUnwritable() const noexcept
{
    // Connections report extended codes, which keep the primary code in their low byte.
    // SQLITE_IOERR_READ is 266, or 10 + 256; masked, it gives 10, SQLITE_IOERR. Without the mask
    // such codes would fall to the default.
    switch (m_code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}

bool SqliteError::isInterruption() const noexcept
{
    return (m_code & 0xff) == SQLITE_INTERRUPT;
}

bool SqliteDatabase::isAvailable()
{
    return Sqlite().loaded;
}

SqliteDatabase::SqliteDatabase(const QString& path, std::stop_token stop)
{
    // Must come before any call through the table, whose pointers may be null. With this code
    // isUnwritable() is true, so a missing library looks to callers like a file that cannot be
    // opened.
    if (!isAvailable())
        throw SqliteError(SQLITE_CANTOPEN, QStringLiteral("libsqlite3 cannot be loaded"));
    const QByteArray name = path.isEmpty() ? QByteArray(":memory:") : path.toUtf8();
    // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not use it at
    // once. NOFOLLOW refuses a path that is a symbolic link.
    const int code = Sqlite().open(name.constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                       SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                                   nullptr);
    if (code != SQLITE_OK) {
        // A failed open can still hand back a connection, and the destructor does not run when the
        // constructor throws, so it is closed here. The text comes from the code alone and needs
        // no connection.
        const SqliteError error(code, QString::fromUtf8(Sqlite().errstr(code)));
        Sqlite().close(m_db);
        throw error;
    }
    Sqlite().extendedResultCodes(m_db, 1);
    // sqlite3_interrupt() is the one call safe from another thread while the
    // connection is in use.
    m_interrupt.emplace(std::move(stop), [db = m_db] { Sqlite().interrupt(db); });
}

SqliteDatabase::~SqliteDatabase()
{
    // Left to the member's own destruction, the callback would outlive the close below and could
    // interrupt a freed connection.
    m_interrupt.reset();
    // sqlite3_close() refuses while a prepared statement remains, so statements must be destroyed
    // before their database.
    Sqlite().close(m_db);
}

// The message is that of the connection's latest call, so call this right after the failure,
// before another call replaces it.
void SqliteDatabase::fail(int code) const
{
    throw SqliteError(code, QString::fromUtf8(Sqlite().errmsg(m_db)));
}

void SqliteDatabase::exec(const char* sql)
{
    const int code = Sqlite().exec(m_db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        fail(code);
}

void SqliteDatabase::setProgressHandler(int instructions, int (*handler)(void*), void* context)
{
    // A connection has one handler: a new one replaces the last. A statement it stops fails with
    // SQLITE_INTERRUPT, so isInterruption() holds for it as well.
    Sqlite().progressHandler(m_db, instructions, handler, context);
}

QString SqliteDatabase::value(const char* sql)
{
    SqliteStatement statement(*this, sql);
    // No row and a NULL value both give a null string.
    return statement.step() ? statement.text(0) : QString();
}

SqliteStatement::SqliteStatement(SqliteDatabase& db, const char* sql) : m_db(db)
{
    // Only the first statement of the text is compiled. On failure SQLite leaves the pointer null,
    // so nothing is left to finalize when fail() throws.
    const int code = Sqlite().prepare(db.handle(), sql, -1, &m_statement, nullptr);
    if (code != SQLITE_OK)
        db.fail(code);
}

SqliteStatement::~SqliteStatement()
{
    Sqlite().finalize(m_statement);
}

SqliteStatement& SqliteStatement::bind(int index, qint64 value)
{
    const int code = Sqlite().bindInt64(m_statement, index, value);
    if (code != SQLITE_OK)
        m_db.fail(code);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // TRANSIENT makes SQLite copy the bytes at once, as utf8 is gone when this returns.
    const int code = Sqlite().bindText(m_statement, index, utf8.constData(),
                                       static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (code != SQLITE_OK)
        m_db.fail(code);
    return *this;
}

SqliteStatement& SqliteStatement::bindUtf8(int index, const QByteArray& utf8)
{
    const int code = Sqlite().bindText(m_statement, index, utf8.constData(),
                                       static_cast<int>(utf8.size()), SQLITE_STATIC);
    if (code != SQLITE_OK)
        m_db.fail(code);
    return *this;
}

bool SqliteStatement::step()
{
    const int code = Sqlite().step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // The error comes back once more from reset(), which is harmless.
    Sqlite().reset(m_statement);
    m_db.fail(code);
}

void SqliteStatement::reset()
{
    // The result is ignored because it only repeats the failure of the last step(), already thrown
    // there.
    Sqlite().reset(m_statement);
}

qint64 SqliteStatement::integer(int column) const
{
    return Sqlite().columnInt64(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched first, since that call may convert the value; the byte count then fits
    // the converted form. Counting bytes also keeps text that holds a zero character whole.
    const auto* bytes = reinterpret_cast<const char*>(Sqlite().columnText(m_statement, column));
    return QString::fromUtf8(bytes, Sqlite().columnBytes(m_statement, column));
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : m_db(db)
{
    m_db.exec("BEGIN");
}

SqliteTransaction::~SqliteTransaction()
{
    // Calls the library directly because SqliteDatabase::exec() throws, and an exception leaving a
    // destructor ends the program.
    if (m_open)
        Sqlite().exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit()
{
    // If COMMIT throws, m_open stays true and the destructor rolls back.
    m_db.exec("COMMIT");
    m_open = false;
}
