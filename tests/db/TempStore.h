#pragma once

#include "db/ModelContext.h"
#include "db/SchemaSql.h"
#include "db/StoreDatabase.h"

#include <QTemporaryDir>

// A fresh store file in a temporary folder with the tables of `entities`,
// opened by as many contexts as a test needs (each one sees only the file).
struct TempStore {
    QList<const RecordSchema*> entities;
    QTemporaryDir dir;

    explicit TempStore(QList<const RecordSchema*> types) : entities(std::move(types)) {}
    QString path() const { return dir.filePath(QStringLiteral("test.store")); }
    std::unique_ptr<ModelContext> open() const {
        auto database = openStoreDatabase(path());
        SchemaSql::createAll(*database, entities);
        return std::make_unique<ModelContext>(std::move(database), entities);
    }
};
