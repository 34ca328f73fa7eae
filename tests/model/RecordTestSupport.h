#pragma once

#include "db/ModelContext.h"
#include "db/StoreError.h"

#include <QDateTime>
#include <gtest/gtest.h>

// Shared by the record tests: instants and the unique-key check.
namespace RecordTestSupport {

inline QDateTime utc(int day, int hour, int minute = 0, int second = 0, int msec = 0) {
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute, second, msec), Qt::UTC);
}

// Saves and expects the store to refuse a second record with a taken key;
// rolls back so the context stays usable.
inline void expectDuplicateKeyOnSave(ModelContext& context) {
    try {
        context.save();
        ADD_FAILURE() << "a duplicate key was saved";
    } catch (const StoreError& error) {
        EXPECT_TRUE(error.is(StoreError::duplicateKey)) << error.description().toStdString();
    }
    context.rollback();
}

} // namespace RecordTestSupport
