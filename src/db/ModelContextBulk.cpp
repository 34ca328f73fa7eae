// Reading and appending whole histories without a record object per row.
#include "db/ModelContext.h"

#include "db/Record.h"
#include "db/SchemaSql.h"
#include "db/Sqlite.h"

#include <QDateTime>

#include <algorithm>

void ModelContext::forEachRow(const RecordSchema& entity, const QString& orderField,
                              const QStringList& fields,
                              const std::function<void(const StoredRow&)>& visit) {
    const int order = entity.fieldIndex(orderField);
    if (order < 0)
        throw StoreError::store(StoreError::invalidRecord,
                                QStringLiteral("%1 has no field \"%2\".").arg(entity.name, orderField));
    if (!entity.loadsOnDemand || !pendingRecords(entity).isEmpty() || storedRowsRemoved(entity)) {
        // Pending changes are merged by fetchValues; then sorted here.
        QStringList wanted = fields;
        wanted << orderField << QStringLiteral("pk");
        QList<QList<QVariant>> rows = fetchValues(entity, {}, wanted);
        const qsizetype orderAt = fields.size();
        std::stable_sort(rows.begin(), rows.end(), [orderAt](const auto& a, const auto& b) {
            return QVariant::compare(a[orderAt], b[orderAt]) == QPartialOrdering::Less;
        });
        for (QList<QVariant>& row : rows) {
            row.resize(orderAt);
            visit(StoredRow(row));
        }
        return;
    }
    checkInjectedFetchFailure();
    QStringList columns;
    for (const QString& name : fields) {
        const int index = name == QLatin1String("pk") ? -1 : entity.fieldIndex(name);
        if (index < 0 && name != QLatin1String("pk"))
            throw StoreError::store(StoreError::invalidRecord,
                                    QStringLiteral("%1 has no field \"%2\".").arg(entity.name, name));
        columns.append(index < 0 ? QStringLiteral("\"pk\"") : sqlIdentifier(entity.fields[index].name));
    }
    SqliteStatement rows = database_->prepare(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, \"pk\"")
            .arg(columns.join(QStringLiteral(", ")), SchemaSql::tableName(entity),
                 sqlIdentifier(orderField)));
    const StoredRow row(rows);
    while (rows.next())
        visit(row);
}

void ModelContext::appendWithNextSave(QList<const RecordSchema*> entities,
                                      std::function<void(SqliteDatabase&)> write) {
    pendingAppend_ = PendingAppend{std::move(entities), std::move(write)};
}

void ModelContext::forgetAppended(const QList<const RecordSchema*>& entities) {
    for (const RecordSchema* entity : entities) {
        state(*entity).storedIdsCounted = false;
        for (auto it = relations_.begin(); it != relations_.end(); ++it) {
            if (it.key().child != entity)
                continue;
            it.value() = {};
            // Every parent in memory may have gained children.
            const RecordSchema& parents = *entity->fields[it.key().field].target;
            for (Record* parent : std::as_const(state(parents).live))
                parent->linkedRecordsChanged(it.key());
        }
    }
}
