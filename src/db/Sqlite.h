#pragma once

#include "db/StoreError.h"

#include <QString>
#include <QByteArrayView>
#include <QVariant>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement. Values are bound by position (1-based) and always as
// parameters: data never becomes part of SQL text.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql);
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Null, bool, integers, doubles, QString and QByteArray; an invalid QVariant binds NULL.
    void bind(int position, const QVariant& value);
    // Values already in their column form, for rows bound by the million.
    void bindInt64(int position, qint64 value);
    void bindText(int position, QByteArrayView utf8);
    void bindBlob(int position, QByteArrayView bytes);
    // The same without a copy: the bytes must stay as they are until the
    // statement has run (or is bound anew).
    void bindTextInPlace(int position, QByteArrayView utf8);
    void bindBlobInPlace(int position, QByteArrayView bytes);
    void bindNull(int position);
    // Steps once; true while a row is available.
    bool next();
    // Runs to completion, ignoring rows.
    void run();
    void reset();

    int columnCount() const;
    // NULL gives an invalid QVariant; INTEGER qint64; REAL double; TEXT QString; BLOB QByteArray.
    QVariant column(int index) const;
    qint64 columnInt64(int index) const;
    QString columnText(int index) const;
    QByteArray columnBlob(int index) const;
    bool columnIsNull(int index) const;
    // Views into the current row, valid until the next step or reset: for
    // reading rows by the million without a copy each.
    QByteArrayView columnUtf8(int index) const;
    QByteArrayView columnBytes(int index) const;
    double columnDouble(int index) const;

private:
    void bindTextWith(int position, QByteArrayView utf8, void (*lifetime)(void*));
    void bindBlobWith(int position, QByteArrayView bytes, void (*lifetime)(void*));

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// One SQLite connection.
class SqliteDatabase {
public:
    enum class Access { readWrite, readOnly };
    // Opens the file at `path`: read-write creates it when missing; read-only
    // fails on a missing file and refuses every write.
    explicit SqliteDatabase(const QString& path, Access access = Access::readWrite);
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    void exec(const QString& sql);
    // Runs `body` in one write transaction: committed when it returns, rolled
    // back when anything in it (or the commit) throws, and the error passed on.
    void transaction(const std::function<void()>& body);
    bool inTransaction() const;
    SqliteStatement prepare(const QString& sql);
    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString& sql);

    int userVersion();
    void setUserVersion(int version);
    // Gives the connection's page cache back to the heap.
    void releaseMemory();

    // The error of the last failing call, in the store's error form.
    StoreError lastError(const QString& context) const;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Quotes an identifier of our own schema (never data) for SQL text.
QString sqlIdentifier(const QString& name);
