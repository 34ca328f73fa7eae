#pragma once

#include "db/ModelContext.h"
#include "db/StoreError.h"
#include "db/TempStore.h"
#include "store/EventLog.h"
#include "store/MigrationPlan.h"

#include <gtest/gtest.h>

// A store with the whole schema and its event log, for the importers' tests.
class ImportStore : public ::testing::Test {
protected:
    static inline const QDateTime t0{QDate(2025, 3, 10), QTime(12, 0), Qt::UTC};

    TempStore store{TessilorSchemaV4::models()};
    std::unique_ptr<ModelContext> context = store.open();
    EventLog events{*context};

    // What a restart would find in the store file.
    std::unique_ptr<ModelContext> reopened() const { return store.open(); }
    static StoreError diskFull() {
        return StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full"));
    }
};
