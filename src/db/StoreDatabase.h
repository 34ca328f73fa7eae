#pragma once

#include "db/Sqlite.h"

#include <memory>

// Opens the store's SQLite file the way every store is kept: write-ahead log
// (the "-wal" and "-shm" side files), synchronous=FULL so that a save that
// returned survives a power cut, and foreign keys enforced. Throws when the
// file cannot be opened or is not a database.
std::unique_ptr<SqliteDatabase> openStoreDatabase(const QString& path);
