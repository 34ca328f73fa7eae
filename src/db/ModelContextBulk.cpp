// Appending whole histories without a record object per row.
#include "db/ModelContext.h"

#include "db/Record.h"

// One append waits at a time: a second call before the save replaces the first. saveAll runs
// `write` inside its transaction, after the journal's own changes.
void ModelContext::appendWithNextSave(QList<const RecordSchema*> entities,
                                      std::function<void(SqliteDatabase&)> write) {
    pendingAppend_ = PendingAppend{std::move(entities), std::move(write)};
}

// saveAll calls this after the commit: `write` added rows behind the journal's back, so what
// memory holds about these types is out of date.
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
