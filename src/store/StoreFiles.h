#pragma once

#include "db/StoreError.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Calendar;

// The store's files under the user's data folder (the counterpart of
// Application Support: $XDG_DATA_HOME, by default ~/.local/share):
//
//   Tessilor/Tessilor.store (+ "-wal", "-shm")   the store and its side files
//   Tessilor/Backups/<stamp>.store (+ side files) copies of a damaged store
//   Tessilor/store-errors.log                    the store-errors log
//   Varnholt/Varnholt.store (+ side files)       the store under the former name
//
// Every function that looks for the data folder has an overload that takes it,
// so that tests work in a temporary folder.
namespace TessilorStore {

// The user's data folder, created when missing. Throws when it cannot be
// found or created.
QString applicationSupport();

// The address of the store file, "Tessilor/Tessilor.store" under the data
// folder, after moving a legacy store and creating the store folder.
//
// The legacy move runs only while "Tessilor" does not exist and "Varnholt"
// does: the folder is renamed, then "Varnholt.store", "-wal" and "-shm" inside
// it become "Tessilor.store", "-wal" and "-shm". A failed rename is dropped:
// a legacy folder that cannot be renamed stays as it is and a new store
// folder is made beside it. The store files move together: when any of their
// new names is taken (say a "Tessilor.store" already in the legacy folder),
// none of them moves, so a write-ahead log never meets a store file that is
// not its own. Nothing is ever replaced. A legacy folder beside an existing
// "Tessilor" folder is left alone.
//
// Throws when the data folder or the store folder cannot be created.
QString storeURL();
QString storeURL(const QString& dataFolder);

// Throws a StoreError naming the file and the cause ("The store file “…”
// cannot be written: Permission denied.") when the store file or one of its
// side files exists but cannot be opened for writing, or when its folder
// cannot take new files. Opened anyway, such a store would only be read, and
// every save would fail.
void checkWritable(const QString& storePath);

// Copies the store file at `storePath` and those of its "-wal" and "-shm"
// files that exist into "Backups" beside it, named by `date` as
// "yyyy-MM-dd'T'HHmmss" in the calendar's zone plus ".store" (and the
// suffix). Returns the copy of the store file. Throws when the folder cannot
// be created or a copy fails (a second copy within the same second finds its
// target taken); files copied before the failure stay.
QString backup(const QString& storePath, const QDateTime& date, const Calendar& calendar);

// A readable account of `error` and the errors under it, one line each
// ("Error: …", then "Underlying: …", at most six errors), each followed by its
// details indented by two spaces; headed by "Store: <path>" when a path is
// given.
QString describe(const StoreError& error, const std::optional<QString>& storePath = std::nullopt);

// Appends "<now, ISO 8601 UTC>\n<text>\n\n" to "Tessilor/store-errors.log"
// under the data folder. Never throws and reports nothing. The log is created
// only when it is missing; an existing log that cannot be opened for appending
// loses the entry rather than being replaced. When the store folder itself is
// missing, nothing is written (there is no legacy move here).
void logError(const QString& text, const QDateTime& now);
void logError(const QString& text, const QDateTime& now, const QString& dataFolder);

} // namespace TessilorStore
