#pragma once

class SqliteDatabase;

// For one transaction that writes far more than the store already holds (a
// restore into a fresh store): while it lives, the store keeps a rollback
// journal instead of its write-ahead log, so new pages are written once,
// straight into the file, rather than into the log and again into the file
// at the checkpoint. The transaction stays atomic, and as durable as before
// (the synchronous level is not touched). The write-ahead log comes back when
// it ends.
//
// Changes nothing when the store is not in write-ahead mode or a
// transaction is open (the journal mode cannot change then).
class BulkLoadMode {
public:
    explicit BulkLoadMode(SqliteDatabase& database);
    ~BulkLoadMode();
    BulkLoadMode(const BulkLoadMode&) = delete;
    BulkLoadMode& operator=(const BulkLoadMode&) = delete;

private:
    SqliteDatabase& database_;
    bool switched_ = false;
};
