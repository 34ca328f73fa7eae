#pragma once

#include "db/ModelContext.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

// A store file in a temporary folder, opened once, with its event log.
struct BackupStore {
    QTemporaryDir dir;
    std::unique_ptr<ModelContext> context =
        TessilorStore::makeContainer(dir.filePath(QStringLiteral("Tessilor.store")));
    EventLog events{*context};

    QString folder() const { return dir.path(); }
};

inline QDateTime utc(int year, int month, int day, int hour = 12, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// Fills a store with every record type and the awkward cases a store can
// hold: a deck without cards, a card without an answer, a repeated unit
// index, a current unit naming no unit, an event of an unknown kind and one
// whose payload is not one this version reads.
void fillEveryRecordType(ModelContext& context, EventLog& events);
