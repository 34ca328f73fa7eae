#pragma once

#include "formats/BackupFile.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class EventLog;
class ModelContext;

// Rebuilds the store's content from a backup: settings, decks with their
// progress, the schedule, reminders, the answer history, the event log, the
// run state of sessions and occurrences, overrides, drafts and the state
// record. Records that match by id are updated, histories are added.
//
// One restore is one unit of work: it lands whole or changes nothing (a
// failure throws and leaves the context as it was). Whatever a backup this
// app writes holds restores: a deck without cards, a card without an
// answer, a repeated unit index or a current unit that names no unit is
// taken as it is, with a note; event kinds and payloads of other versions
// are kept as they were stored.
namespace BackupRestorer {

// Called with the share of the work done, from 0 to 1, as the restore goes.
using Progress = std::function<void(double)>;

// Returns the notes about what was repaired or skipped, in the order met.
// `now` stamps the decks' import and update times.
QStringList restore(const BackupFile& backup, ModelContext& context, EventLog& events,
                    const QDateTime& now, const Progress& progress = {});

// Reads the file as BackupFile::read does (its errors unchanged), then restores.
QStringList restoreFile(const QString& path, ModelContext& context, EventLog& events,
                        const QDateTime& now, const Progress& progress = {});

// Key to record; when a key repeats, the first one is kept.
template <typename T>
QHash<QString, T> keyedFirst(const QList<QPair<QString, T>>& pairs) {
    QHash<QString, T> map;
    map.reserve(pairs.size());
    for (const auto& [key, value] : pairs)
        if (!map.contains(key))
            map.insert(key, value);
    return map;
}

} // namespace BackupRestorer
