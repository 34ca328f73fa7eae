/*
 * Wraps the SQLite C library so that handles are released by destructors and failures arrive as
 * StoreError. A SqliteDatabase opens the connection and prepares statements on it; a statement is
 * bound, stepped with next() or run(), read column by column, and reset before it is bound again.
 * Statements keep the raw connection pointer for their error messages. sqliteError() reads its
 * text from the connection, which remembers only its latest failure, so it must be called before
 * anything else uses the connection.
 */
#include "db/Sqlite.h"

#include <sqlite3.h>

namespace {

// How long a write waits for another connection's write to finish before
// failing with SQLITE_BUSY.
constexpr int busyTimeoutMs = 5000;

StoreError sqliteError(sqlite3* db, int code, const QString& context) {
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db))
                               : QString::fromUtf8(sqlite3_errstr(code));
    return StoreError(StoreError::sqliteDomain, code, message, {{QStringLiteral("operation"), context}});
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql) : db_(db) {
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // The destructor does not run for a constructor that throws, so the cleanup happens here.
        // Finalizing a null statement does nothing and leaves the error message intact.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw sqliteError(db_, rc, sql);
    }
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_) {
    // The moved-from object must let go, or both destructors would finalize the same statement.
    other.stmt_ = nullptr;
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::bind(int position, const QVariant& value) {
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt_, position, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
            rc = sqlite3_bind_int64(stmt_, position, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(stmt_, position, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because this array dies at
            // the end of the block.
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(stmt_, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt_, position, utf8.constData(), sqlite3_uint64(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw sqliteError(db_, rc, QStringLiteral("bind"));
}

void SqliteStatement::bindInt64(int position, qint64 value) {
    const int rc = sqlite3_bind_int64(stmt_, position, value);
    if (rc != SQLITE_OK)
        throw sqliteError(db_, rc, QStringLiteral("bind"));
}

void SqliteStatement::bindText(int position, QByteArrayView utf8) {
    bindTextWith(position, utf8, SQLITE_TRANSIENT);
}

void SqliteStatement::bindTextInPlace(int position, QByteArrayView utf8) {
    bindTextWith(position, utf8, SQLITE_STATIC);
}

void SqliteStatement::bindTextWith(int position, QByteArrayView utf8, void (*lifetime)(void*)) {
    const int rc = sqlite3_bind_text64(stmt_, position, utf8.data(),
                                       sqlite3_uint64(utf8.size()), lifetime, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        throw sqliteError(db_, rc, QStringLiteral("bind"));
}

void SqliteStatement::bindBlob(int position, QByteArrayView bytes) {
    bindBlobWith(position, bytes, SQLITE_TRANSIENT);
}

void SqliteStatement::bindBlobInPlace(int position, QByteArrayView bytes) {
    bindBlobWith(position, bytes, SQLITE_STATIC);
}

void SqliteStatement::bindBlobWith(int position, QByteArrayView bytes, void (*lifetime)(void*)) {
    // An empty blob is still a blob, not NULL.
    static const char none = 0;
    // SQLite binds NULL for a null pointer whatever the length, so an empty view points at a byte
    // instead. That byte is static because an in-place binding outlives this call.
    const int rc = sqlite3_bind_blob64(stmt_, position, bytes.isEmpty() ? &none : bytes.data(),
                                       sqlite3_uint64(bytes.size()), lifetime);
    if (rc != SQLITE_OK)
        throw sqliteError(db_, rc, QStringLiteral("bind"));
}

void SqliteStatement::bindNull(int position) {
    const int rc = sqlite3_bind_null(stmt_, position);
    if (rc != SQLITE_OK)
        throw sqliteError(db_, rc, QStringLiteral("bind"));
}

bool SqliteStatement::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    // The statement is not reset here, and SQLite refuses new bindings on it until it has been
    // reset.
    if (rc == SQLITE_DONE)
        return false;
    // The error is taken before the reset, while the connection still describes this failure.
    // sqlite3_sql gives the text with its placeholders, so bound values stay out of the operation
    // named in the error.
    const StoreError error = sqliteError(db_, rc, QString::fromUtf8(sqlite3_sql(stmt_)));
    sqlite3_reset(stmt_);
    throw error;
}

void SqliteStatement::run() {
    while (next()) {
    }
    // This reset keeps the bindings, so a caller must bind again every position whose value
    // changes; reset() also clears them to NULL.
    sqlite3_reset(stmt_);
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QVariant SqliteStatement::column(int index) const {
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT: {
        // The text must be asked for before its length: the first call converts to UTF-8, and only
        // then does the byte count fit.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, index)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt_, index)));
    }
    default:
        return QVariant();
    }
}

qint64 SqliteStatement::columnInt64(int index) const {
    // SQLite reads NULL as 0 here, so a column that may be NULL needs columnIsNull() first.
    return sqlite3_column_int64(stmt_, index);
}

QString SqliteStatement::columnText(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, index));
}

QByteArray SqliteStatement::columnBlob(int index) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
    return QByteArray(data, sqlite3_column_bytes(stmt_, index));
}

QByteArrayView SqliteStatement::columnUtf8(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return QByteArrayView(text, sqlite3_column_bytes(stmt_, index));
}

QByteArrayView SqliteStatement::columnBytes(int index) const {
    // NULL and a zero-length blob both give an empty view; columnIsNull() tells them apart.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
    return QByteArrayView(data, sqlite3_column_bytes(stmt_, index));
}

double SqliteStatement::columnDouble(int index) const {
    return sqlite3_column_double(stmt_, index);
}

bool SqliteStatement::columnIsNull(int index) const {
    // Ask this before reading the column as another type, since SQLite leaves the reported type
    // undefined after a conversion.
    return sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

SqliteDatabase::SqliteDatabase(const QString& path, Access access) {
    const QByteArray utf8 = path.toUtf8();
    const int mode = access == Access::readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // NOMUTEX leaves out SQLite's lock on the connection, so it and its statements must not be
    // used by two threads at once.
    const int rc = sqlite3_open_v2(utf8.constData(), &db_, mode | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. The message is read from it
        // before it is closed, and it is closed here because the destructor will not run.
        const StoreError error = sqliteError(db_, rc, QStringLiteral("open ") + path);
        sqlite3_close(db_);
        db_ = nullptr;
        throw error;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
}

SqliteDatabase::~SqliteDatabase() {
    // With close_v2, a connection that still has statements stays alive until the last of them is
    // finalized.
    sqlite3_close_v2(db_);
}

void SqliteDatabase::exec(const QString& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        throw StoreError(StoreError::sqliteDomain, rc, text, {{QStringLiteral("operation"), sql}});
    }
}

void SqliteDatabase::transaction(const std::function<void()>& body) {
    // IMMEDIATE takes the write lock at once, so a busy database fails before body has done any
    // work. It stands outside the try: within an open transaction BEGIN fails, and that outer
    // transaction is not rolled back here.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        body();
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // A failed COMMIT may have ended the transaction already.
        if (inTransaction()) {
            try {
                exec(QStringLiteral("ROLLBACK"));
            } catch (const StoreError&) {
                // Nothing more can be undone; the original error says why.
            }
        }
        throw;
    }
}

bool SqliteDatabase::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

SqliteStatement SqliteDatabase::prepare(const QString& sql) {
    return SqliteStatement(db_, sql);
}

QVariant SqliteDatabase::scalar(const QString& sql) {
    SqliteStatement statement = prepare(sql);
    return statement.next() ? statement.column(0) : QVariant();
}

void SqliteDatabase::releaseMemory() {
    sqlite3_db_release_memory(db_);
}

int SqliteDatabase::userVersion() {
    return int(scalar(QStringLiteral("PRAGMA user_version")).toLongLong());
}

// The number lives in the database file's header, so when set inside transaction() it is rolled
// back with everything else.
void SqliteDatabase::setUserVersion(int version) {
    // A PRAGMA takes no parameters; the version is our own number, not data.
    exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

StoreError SqliteDatabase::lastError(const QString& context) const {
    return sqliteError(db_, sqlite3_extended_errcode(db_), context);
}

QString sqlIdentifier(const QString& name) {
    QString quoted = name;
    // For example, a"b becomes "a""b", which SQLite reads as one name.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
