// Saving, rolling back and units of work of the main context.
#include "db/ModelContext.h"

#include "db/QuickEmptyMode.h"
#include "db/Record.h"
#include "db/SchemaSql.h"
#include "db/Sqlite.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>


namespace {

constexpr int uniqueConstraintFailed = 2067; // SQLITE_CONSTRAINT_UNIQUE

// Where a unique value waits while unique values change hands. Its storage
// class differs from every value the column holds (SQLite never finds values
// of two storage classes equal), so no data can collide with it.
QVariant placeholder(const FieldSchema& field, qint64 id) {
    const QString text = QStringLiteral("pending %1").arg(id);
    if (field.type == FieldType::bytes)
        return text;
    return text.toUtf8();
}

void runUnique(SqliteStatement& statement, const RecordSchema& entity) {
    try {
        statement.run();
    } catch (const StoreError& error) {
        if (!error.isSqlite(uniqueConstraintFailed))
            throw;
        throw StoreError::store(StoreError::duplicateKey,
                                QStringLiteral("A %1 with the same key is already stored.").arg(entity.name))
            .wrapping(error);
    }
}

// Refuses a value the store cannot keep as it is, naming the field.
void checkStorable(const Record& record, int field) {
    const FieldSchema& column = record.entity().fields[field];
    const QVariant& value = record.value(field);
    if (!column.optional && column.type != FieldType::reference && !value.isValid())
        throw StoreError::store(StoreError::invalidRecord,
                                QStringLiteral("A %1 cannot be saved without a value for \"%2\".")
                                    .arg(record.entity().name, column.name));
}

QString insertSql(const RecordSchema& entity) {
    QStringList columns{QStringLiteral("\"pk\"")};
    QStringList marks{QStringLiteral("?")};
    for (const FieldSchema& field : entity.fields) {
        columns.append(sqlIdentifier(field.name));
        marks.append(QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(SchemaSql::tableName(entity), columns.join(QStringLiteral(", ")),
             marks.join(QStringLiteral(", ")));
}

// Sets `fields` of the row whose id is bound last.
QString updateSql(const RecordSchema& entity, const QList<int>& fields) {
    QStringList assignments;
    for (int field : fields)
        assignments.append(sqlIdentifier(entity.fields[field].name) + QStringLiteral(" = ?"));
    return QStringLiteral("UPDATE %1 SET %2 WHERE \"pk\" = ?")
        .arg(SchemaSql::tableName(entity), assignments.join(QStringLiteral(", ")));
}

bool hasLinks(const RecordSchema& entity) {
    return std::any_of(entity.fields.begin(), entity.fields.end(),
                       [](const FieldSchema& field) { return field.type == FieldType::reference; });
}

// Deletes every stored row of a type. Where the store enforces links, a
// table with links is emptied row by row; without its indexes that is one
// pass, and they come back empty (all inside the caller's transaction).
// Otherwise the table's pages go at once.
void emptyTable(SqliteDatabase& database, const RecordSchema& entity) {
    if (!hasLinks(entity) || database.scalar(QStringLiteral("PRAGMA foreign_keys")).toLongLong() == 0) {
        database.exec(QStringLiteral("DELETE FROM %1").arg(SchemaSql::tableName(entity)));
        return;
    }
    QStringList names;
    QStringList definitions;
    SqliteStatement indexes = database.prepare(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"));
    indexes.bind(1, entity.name);
    while (indexes.next()) {
        names.append(indexes.columnText(0));
        definitions.append(indexes.columnText(1));
    }
    indexes.reset();
    for (const QString& name : std::as_const(names))
        database.exec(QStringLiteral("DROP INDEX %1").arg(sqlIdentifier(name)));
    database.exec(QStringLiteral("DELETE FROM %1").arg(SchemaSql::tableName(entity)));
    for (const QString& definition : std::as_const(definitions))
        database.exec(definition);
}

} // namespace

void ModelContext::writeChanges() {
    // The net effect of the journal on each record.
    QList<Record*> inserted;
    QSet<Record*> insertedSet;
    QSet<Record*> removedSet;
    QList<Record*> updated;
    QHash<Record*, QList<int>> fieldsOf;
    QList<const RecordSchema*> emptied;
    for (const Change& change : journal_) {
        switch (change.kind) {
        case Change::Kind::removeAll:
            if (!emptied.contains(change.entity))
                emptied.append(change.entity);
            break;
        case Change::Kind::insert:
            if (!insertedSet.contains(change.record)) {
                inserted.append(change.record);
                insertedSet.insert(change.record);
            }
            break;
        case Change::Kind::remove:
            removedSet.insert(change.record);
            break;
        case Change::Kind::field: {
            // A row inserted by this save is written whole: its field changes need no update.
            if (insertedSet.contains(change.record))
                break;
            auto& fields = fieldsOf[change.record];
            if (fields.isEmpty())
                updated.append(change.record);
            if (!fields.contains(change.field))
                fields.append(change.field);
            break;
        }
        }
    }
    // Rows that exist in the store: every record not inserted since the last save.
    auto stored = [&](Record* r) { return !insertedSet.contains(r); };

    // 1. Updates: one statement per record with every column it changed (a
    // row is rewritten whole however few columns change, and a draft's row
    // is megabytes), unique values moved out of the way first.
    QList<QPair<Record*, QList<int>>> uniqueFinals;
    for (Record* record : std::as_const(updated)) {
        if (!stored(record) || removedSet.contains(record))
            continue;
        const RecordSchema& entity = record->entity();
        QList<int>& fields = fieldsOf[record];
        // In schema order, so a record type needs few distinct statements.
        std::sort(fields.begin(), fields.end());
        QList<int> unique;
        for (int field : std::as_const(fields)) {
            checkStorable(*record, field);
            if (entity.fields[field].unique)
                unique.append(field);
        }
        SqliteStatement& update = statement(updateSql(entity, fields));
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const FieldSchema& column = entity.fields[fields[i]];
            update.bind(int(i) + 1, column.unique ? placeholder(column, record->pk_)
                                                  : SchemaSql::toColumn(column, record->values_[fields[i]]));
        }
        update.bind(int(fields.size()) + 1, record->pk_);
        update.run();
        if (!unique.isEmpty())
            uniqueFinals.append({record, unique});
    }
    // 2. Deletions. The store's cascade deletes exactly the rows memory
    // deleted too: every update above is written first. Emptied types lose
    // every stored row; their new rows come in step 4.
    for (const RecordSchema* entity : std::as_const(emptied))
        emptyTable(*database_, *entity);
    for (Record* record : std::as_const(removedSet)) {
        if (!stored(record))
            continue;
        SqliteStatement& erase = statement(QStringLiteral("DELETE FROM %1 WHERE \"pk\" = ?")
                                               .arg(SchemaSql::tableName(record->entity())));
        erase.bind(1, record->pk_);
        erase.run();
    }
    // 3. Unique values in their final place.
    for (const auto& [record, fields] : std::as_const(uniqueFinals)) {
        const RecordSchema& entity = record->entity();
        SqliteStatement& update = statement(updateSql(entity, fields));
        for (qsizetype i = 0; i < fields.size(); ++i)
            update.bind(int(i) + 1, SchemaSql::toColumn(entity.fields[fields[i]], record->values_[fields[i]]));
        update.bind(int(fields.size()) + 1, record->pk_);
        runUnique(update, entity);
    }
    // 4. New rows, in the order they were inserted. One statement per record
    // type: a restore inserts a hundred thousand cards in one save.
    QHash<const RecordSchema*, SqliteStatement*> inserts;
    for (Record* record : std::as_const(inserted)) {
        if (removedSet.contains(record))
            continue;
        const RecordSchema& entity = record->entity();
        for (qsizetype i = 0; i < entity.fields.size(); ++i)
            checkStorable(*record, int(i));
        SqliteStatement*& add = inserts[&entity];
        if (!add)
            add = &statement(insertSql(entity));
        add->bind(1, record->pk_);
        for (qsizetype i = 0; i < entity.fields.size(); ++i)
            add->bind(int(i) + 2, SchemaSql::toColumn(entity.fields[i], record->values_[i]));
        runUnique(*add, entity);
    }
}

void ModelContext::finishSave() {
    QSet<QString> names;
    QSet<Record*> gone;
    for (const Change& change : journal_) {
        if (change.kind == Change::Kind::removeAll) {
            names.insert(change.entity->name);
            continue;
        }
        names.insert(change.record->entity().name);
        if (change.kind == Change::Kind::insert)
            change.record->persisted_ = true;
        else if (change.kind == Change::Kind::remove)
            gone.insert(change.record);
    }
    for (Record* record : std::as_const(gone)) {
        // Kept, not freed: someone may still hold it (see the class comment).
        record->persisted_ = false;
        record->deleted_ = false;
        record->discarded_ = true;
        state(record->entity()).live.remove(record->pk_);
        forgetChildLists(*record);
    }
    journal_.clear();
    for (EntityState& entityState : states_) {
        entityState.pending.clear();
        entityState.storedRemoved = 0;
    }
    if (names.isEmpty())
        return;
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    emit didSave(sorted);
}

namespace {

// Throws when a row of `entity` links to a row that does not exist.
void checkLinks(SqliteDatabase& database, const RecordSchema& entity) {
    SqliteStatement broken = database.prepare(
        QStringLiteral("PRAGMA foreign_key_check(%1)").arg(SchemaSql::tableName(entity)));
    if (broken.next())
        throw StoreError::store(StoreError::invalidRecord,
                                QStringLiteral("A %1 links to a record that does not exist.").arg(entity.name));
}

} // namespace

void ModelContext::saveAll() {
    // Emptying a history while deleting nothing others link to (whose
    // children would go by the store's cascade): the store leaves links to
    // us, and we check the links this save writes before it commits.
    bool emptying = false;
    bool cascades = false;
    QList<const RecordSchema*> linksWritten;
    auto wroteLinks = [&](const RecordSchema& entity) {
        if (hasLinks(entity) && !linksWritten.contains(&entity))
            linksWritten.append(&entity);
    };
    for (const Change& change : journal_) {
        if (change.kind == Change::Kind::removeAll)
            emptying = true;
        else if (change.kind == Change::Kind::remove)
            cascades = cascades || !relationsOf(change.record->entity()).isEmpty();
        else if (change.kind == Change::Kind::insert ||
                 change.record->entity().fields[change.field].type == FieldType::reference)
            wroteLinks(change.record->entity());
    }
    if (pendingAppend_) {
        for (const RecordSchema* entity : pendingAppend_->entities)
            wroteLinks(*entity);
    }
    std::optional<QuickEmptyMode> quick;
    if (emptying && !cascades)
        quick.emplace(*database_);
    database_->transaction([&] {
        database_->exec(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
        writeChanges();
        if (pendingAppend_)
            pendingAppend_->write(*database_);
        if (quick && quick->active()) {
            for (const RecordSchema* entity : std::as_const(linksWritten))
                checkLinks(*database_, *entity);
        }
    });
    quick.reset();
    finishSave();
    if (pendingAppend_)
        forgetAppended(std::exchange(pendingAppend_, std::nullopt)->entities);
}

void ModelContext::save() {
    // Inside a unit of work the unit's commit saves.
    if (unitDepth_ > 0)
        return;
    if (failNextSave_) {
        const StoreError error = *failNextSave_;
        failNextSave_.reset();
        throw error;
    }
    if (journal_.empty() && !pendingAppend_)
        return;
    saveAll();
}

void ModelContext::commitUnit(std::size_t mark) {
    try {
        if (failNextSave_) {
            const StoreError error = *failNextSave_;
            failNextSave_.reset();
            throw error;
        }
        if (!journal_.empty() || pendingAppend_)
            saveAll();
    } catch (...) {
        pendingAppend_.reset();
        undoTo(mark);
        throw;
    }
}

void ModelContext::rollback() {
    if (unitDepth_ > 0)
        throw StoreError::store(StoreError::invalidRecord,
                                QStringLiteral("A rollback cannot run inside a unit of work."));
    pendingAppend_.reset();
    undoTo(0);
}

void ModelContext::undoTo(std::size_t mark) {
    while (journal_.size() > mark)
        undo(popChange());
}

void ModelContext::undo(const Change& change) {
    if (change.kind == Change::Kind::removeAll) {
        // Lists read while the stored rows counted as gone lack them.
        rebuildChildLists(*change.entity);
        return;
    }
    Record& record = *change.record;
    const auto& fields = record.entity().fields;
    switch (change.kind) {
    case Change::Kind::field: {
        const bool isLink = fields[change.field].type == FieldType::reference && !record.deleted_;
        if (isLink && record.values_[change.field].isValid())
            unlinkChild(record, change.field, record.values_[change.field].toLongLong());
        const QVariant undone = record.values_[change.field];
        record.values_[change.field] = change.oldValue;
        if (isLink && change.oldValue.isValid())
            linkChild(record, change.field, change.oldValue.toLongLong());
        touchParents(record, fields[change.field].type == FieldType::reference && undone.isValid()
                                 ? std::optional(qMakePair(change.field, undone.toLongLong()))
                                 : std::nullopt);
        emit record.changed();
        break;
    }
    case Change::Kind::insert:
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields[i].type == FieldType::reference && record.values_[i].isValid())
                unlinkChild(record, int(i), record.values_[i].toLongLong());
        }
        touchParents(record);
        state(record.entity()).live.remove(record.pk_);
        forgetChildLists(record);
        record.discarded_ = true;
        break;
    case Change::Kind::removeAll:
        break;
    case Change::Kind::remove:
        record.deleted_ = false;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields[i].type != FieldType::reference || !record.values_[i].isValid())
                continue;
            Record* parent = recordById(*fields[i].target, record.values_[i].toLongLong());
            if (parent != nullptr && !parent->isDeleted())
                linkChild(record, int(i), record.values_[i].toLongLong());
        }
        touchParents(record);
        break;
    }
}

UnitOfWork::UnitOfWork(ModelContext& context) : context_(context), mark_(context.journal_.size()) {
    ++context_.unitDepth_;
}

UnitOfWork::~UnitOfWork() {
    if (done_)
        return;
    --context_.unitDepth_;
    context_.pendingAppend_.reset();
    context_.undoTo(mark_);
}

void UnitOfWork::commit() {
    done_ = true;
    if (--context_.unitDepth_ == 0)
        context_.commitUnit(mark_);
}
