/*
 * Keeps at most one object in memory for a stored row and answers queries from memory, from
 * SQLite, or from both merged. Types without loadsOnDemand are read whole on first use and then
 * searched in memory, apart from some reads of plain columns; the others are queried with SQL, and
 * the answers are corrected by records with pending changes. Inserts, removals and field changes
 * go through a journal, which also keeps the counts that tell queries what is pending. Links are
 * indexed by parent id, and that index has to follow each change.
 */
#include "db/ModelContext.h"

#include "db/Record.h"
#include "db/SchemaSql.h"
#include "db/Sqlite.h"
#include "db/ValueOrder.h"

#include <algorithm>

namespace {

// The id comes first because materialize() reads it from column 0 and field i from column i + 1.
QString columnList(const RecordSchema& entity) {
    QStringList names{QStringLiteral("\"pk\"")};
    for (const FieldSchema& field : entity.fields)
        names.append(sqlIdentifier(field.name));
    return names.join(QStringLiteral(", "));
}

// A reference may be given as a Record pointer or as an id. The pointer is replaced by the
// record's id, since ids are what values_ and the columns hold; a null pointer falls through to
// normalizedValue().
QVariant conditionValue(const FieldSchema& field, const QVariant& value) {
    if (field.type == FieldType::reference) {
        if (auto* record = qvariant_cast<Record*>(value))
            return record->persistentId();
    }
    return normalizedValue(field, value);
}

// `comparison` is the record's value against the condition's, in that order: negative means the
// record's value comes first. Swapping the two in the caller would turn less into greater.
bool holds(FetchRequest::Op op, int comparison) {
    switch (op) {
    case FetchRequest::Op::equal:
        return comparison == 0;
    case FetchRequest::Op::notEqual:
        return comparison != 0;
    case FetchRequest::Op::less:
        return comparison < 0;
    case FetchRequest::Op::lessOrEqual:
        return comparison <= 0;
    case FetchRequest::Op::greater:
        return comparison > 0;
    case FetchRequest::Op::greaterOrEqual:
        break;
    }
    return comparison >= 0;
}

// Pairs each op with the SQL form of the test in holds(), because one query may judge stored rows
// in SQL and changed records in memory.
QString sqlOperator(FetchRequest::Op op) {
    switch (op) {
    case FetchRequest::Op::equal:
        return QStringLiteral("=");
    case FetchRequest::Op::notEqual:
        return QStringLiteral("<>");
    case FetchRequest::Op::less:
        return QStringLiteral("<");
    case FetchRequest::Op::lessOrEqual:
        return QStringLiteral("<=");
    case FetchRequest::Op::greater:
        return QStringLiteral(">");
    case FetchRequest::Op::greaterOrEqual:
        break;
    }
    return QStringLiteral(">=");
}

// A request with field names resolved and values in their stored form.
struct ResolvedRequest {
    struct Condition {
        // Position in the entity's field list, which is also the position in a record's values_.
        int field;
        FetchRequest::Op op;
        QVariant value;
    };
    struct Sort {
        int field;
        bool ascending;
    };
    QList<Condition> conditions;
    QList<Sort> sort;
};

// Throws invalidRecord for an unknown field name before a query is built or a record is tested.
// The limit is not carried over; callers take it from the request.
ResolvedRequest resolve(const RecordSchema& entity, const FetchRequest& request) {
    ResolvedRequest resolved;
    auto index = [&](const QString& name) {
        const int i = entity.fieldIndex(name);
        if (i < 0)
            throw StoreError::store(StoreError::invalidRecord,
                                    QStringLiteral("%1 has no field \"%2\".").arg(entity.name, name));
        return i;
    };
    for (const FetchRequest::Condition& c : request.conditions) {
        const int i = index(c.field);
        resolved.conditions.append({i, c.op, conditionValue(entity.fields[i], c.value)});
    }
    for (const FetchRequest::Sort& s : request.sort)
        resolved.sort.append({index(s.field), s.ascending});
    return resolved;
}

// "SELECT <columns> FROM <table> [WHERE ...]" for a request's conditions, with
// the values to bind in order.
struct SelectSql {
    QString sql;
    // One entry for each ? in sql, in the same order. A condition on a missing value has no
    // placeholder and adds nothing here.
    QList<QVariant> bindings;
};
SelectSql selectWhere(const RecordSchema& entity, const ResolvedRequest& resolved,
                      const QString& columns);

// SQLite numbers its parameters from 1, so bindings[0] goes to parameter 1.
SqliteStatement& bindAll(SqliteStatement& rows, const QList<QVariant>& bindings) {
    for (qsizetype i = 0; i < bindings.size(); ++i)
        rows.bind(int(i) + 1, bindings[i]);
    return rows;
}

// Reads values through valueOf rather than from a record, so count() can also ask whether a record
// matched as it was stored. The conditions are joined by AND, and an empty list matches.
bool matches(const ResolvedRequest& request, const std::function<QVariant(int)>& valueOf) {
    for (const auto& c : request.conditions) {
        const QVariant value = valueOf(c.field);
        if (!c.value.isValid() || !value.isValid()) {
            // None equals only none, as SQL's IS NULL; it orders before everything.
            const bool same = c.value.isValid() == value.isValid();
            // An ordering test with a missing side fails whichever side it is: "less than 5" does
            // not accept a record without a value.
            if (c.op == FetchRequest::Op::equal ? !same
                : c.op == FetchRequest::Op::notEqual ? same
                                                     : true)
                return false;
            continue;
        }
        if (!holds(c.op, compareStoredValues(value, c.value)))
            return false;
    }
    return true;
}

// Sorting by id first and then stably by the request's sort leaves ties in id order. Records 3, 1,
// 2 with sort values a, b, a become 1, 2, 3 and then 2, 3, 1. Without the first pass, ties would
// depend on the order in which the records were gathered.
void sortAndLimit(QList<Record*>& records, const ResolvedRequest& request,
                  const std::optional<qsizetype>& limit) {
    std::sort(records.begin(), records.end(),
              [](Record* a, Record* b) { return a->persistentId() < b->persistentId(); });
    if (!request.sort.isEmpty()) {
        std::stable_sort(records.begin(), records.end(), [&](Record* a, Record* b) {
            for (const auto& s : request.sort) {
                const int c = compareStoredValues(a->value(s.field), b->value(s.field));
                if (c != 0)
                    return s.ascending ? c < 0 : c > 0;
            }
            return false;
        });
    }
    // A limit of 0 or below leaves an empty list, since resize() is not given a negative size.
    if (limit && records.size() > *limit)
        records.resize(std::max<qsizetype>(0, *limit));
}

// The WHERE terms and their parameters for resolved conditions.
void whereClause(const RecordSchema& entity, const ResolvedRequest& resolved, QStringList& where,
                 QList<QVariant>& bindings) {
    for (const auto& c : resolved.conditions) {
        const QString column = sqlIdentifier(entity.fields[c.field].name);
        if (!c.value.isValid()) {
            // In SQL, "= NULL" is not true for any row, so a missing value needs its own wording
            // and binds nothing. An ordering test against it becomes the constant 0, which rejects
            // the row, as matches() does.
            if (c.op == FetchRequest::Op::equal)
                where.append(column + QStringLiteral(" IS NULL"));
            else if (c.op == FetchRequest::Op::notEqual)
                where.append(column + QStringLiteral(" IS NOT NULL"));
            else
                where.append(QStringLiteral("0"));
            continue;
        }
        where.append(column + QLatin1Char(' ') + sqlOperator(c.op) + QStringLiteral(" ?"));
        bindings.append(SchemaSql::toColumn(entity.fields[c.field], c.value));
    }
}

// "ORDER BY" the request's sort and then the persistent id.
QString orderBy(const RecordSchema& entity, const ResolvedRequest& resolved) {
    QStringList order;
    for (const auto& s : resolved.sort)
        order.append(sqlIdentifier(entity.fields[s.field].name) +
                     (s.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    // The id settles ties, so the order is complete and a LIMIT cuts at a definite row.
    order.append(QStringLiteral("\"pk\" ASC"));
    return QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

// The query has no ORDER BY. Callers that need an order append one, as forEachRow() does, or sort
// the rows afterwards, as fetchValues() does.
SelectSql selectWhere(const RecordSchema& entity, const ResolvedRequest& resolved,
                      const QString& columns) {
    QStringList where;
    SelectSql select;
    whereClause(entity, resolved, where, select.bindings);
    select.sql = QStringLiteral("SELECT %1 FROM %2").arg(columns, SchemaSql::tableName(entity));
    if (!where.isEmpty())
        select.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return select;
}

} // namespace

// Takes over the database. relationsOf() looks for links just among the entities given here, so
// records of a type left out would not be removed along with the record they link to.
ModelContext::ModelContext(std::unique_ptr<SqliteDatabase> database,
                           QList<const RecordSchema*> entities)
    : database_(std::move(database)), entities_(std::move(entities)) {}

ModelContext::~ModelContext() {
    // Records are QObject children and go with the context; statements first.
    statements_.clear();
}

// Statements are cached by their SQL text and shared, and asking for the same text again resets
// the one already handed out. Code that calls back into the context while its rows are running
// therefore needs a statement of its own, as in forEachRow().
SqliteStatement& ModelContext::statement(const QString& sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end())
        found = statements_.emplace(sql, std::make_unique<SqliteStatement>(database_->handle(), sql)).first;
    found->second->reset();
    return *found->second;
}

// Creates an empty state the first time a type is asked for; the const methods use constFind()
// instead, so that they add nothing.
ModelContext::EntityState& ModelContext::state(const RecordSchema& entity) {
    return states_[&entity];
}

// Scans the entities once for each parent type and keeps the answer, so the entities must not
// change afterwards. A type with two reference fields to the same parent gives two relations, one
// for each field.
const QList<Relation>& ModelContext::relationsOf(const RecordSchema& parent) {
    auto found = relationsOf_.find(&parent);
    if (found != relationsOf_.end())
        return *found;
    QList<Relation> relations;
    for (const RecordSchema* entity : std::as_const(entities_)) {
        for (qsizetype i = 0; i < entity->fields.size(); ++i) {
            if (entity->fields[i].type == FieldType::reference && entity->fields[i].target == &parent)
                relations.append({entity, int(i)});
        }
    }
    return *relationsOf_.insert(&parent, relations);
}

ModelContext::RelationIndex& ModelContext::relationIndex(const Relation& relation) {
    return relations_[relation];
}

// The list is rebuilt from byId when it has been marked stale. Code that changes byId must clear
// listCurrent, or callers go on getting the old list, removed records included.
const QList<Record*>& ModelContext::ChildList::records() {
    if (!listCurrent) {
        list = byId.values();
        listCurrent = true;
    }
    return list;
}

// Works even when the parent's stored children have not been read yet. loadedParents is left
// alone, so linkedRecords() still knows that the list is partial and completes it later. Linking
// the same child twice does no harm, as byId is keyed by its id.
void ModelContext::linkChild(Record& child, int field, qint64 parentId) {
    ChildList& children = relationIndex({&child.entity(), field}).lists[parentId];
    children.byId.insert(child.pk_, &child);
    children.listCurrent = false;
}

// The list and the loaded mark have to go together. With the mark left behind, linkedRecords()
// would take the missing list for a complete, empty one.
void ModelContext::forgetChildLists(const Record& parent) {
    for (const Relation& relation : relationsOf(parent.entity())) {
        RelationIndex& index = relationIndex(relation);
        index.lists.remove(parent.pk_);
        index.loadedParents.remove(parent.pk_);
    }
}

// Does nothing when the parent has no list or the child is not in it; a cached list then stays
// current.
void ModelContext::unlinkChild(Record& child, int field, qint64 parentId) {
    RelationIndex& index = relationIndex({&child.entity(), field});
    const auto children = index.lists.find(parentId);
    if (children != index.lists.end() && children->byId.remove(child.pk_) > 0)
        children->listCurrent = false;
}

// Whether a removal of `record` changed its parents' lists: not when the
// parent itself was being deleted (a cascade leaves the doomed list alone).
static bool parentIsDeleted(ModelContext& context, const Record& record, int field) {
    // A record without a link also answers true, since there is no parent's list to take it out
    // of. During a cascade the parent is marked before its children are visited, so they get true
    // as well. Looking up the parent may load it from the store.
    const QVariant id = record.value(field);
    if (!id.isValid())
        return true;
    Record* parent = context.recordById(*record.entity().fields[field].target, id.toLongLong());
    return parent == nullptr || parent->isDeleted();
}

// The lookup may bring the target into memory. A removed record stays in memory with its deleted
// mark, which is how the two messages can be told apart.
void ModelContext::checkLinkTarget(const RecordSchema& entity, int field, qint64 targetId) {
    const RecordSchema& target = *entity.fields[field].target;
    Record* found = recordById(target, targetId);
    if (found == nullptr || found->isDeleted())
        throw StoreError::store(StoreError::invalidRecord,
                                QStringLiteral("A %1 cannot be linked to a %2 that %3.")
                                    .arg(entity.name, target.name,
                                         found ? QStringLiteral("is being deleted")
                                               : QStringLiteral("does not exist")));
}

// The counters go up here and down in popChange(), so entries must enter and leave the journal
// through these two. They are raised before the move, while `change` still holds its record. A
// record with an insert and two field changes counts 3.
void ModelContext::journal(Change change) {
    if (change.kind == Change::Kind::removeAll)
        ++state(*change.entity).storedRemoved;
    else
        ++state(change.record->entity()).pending[change.record];
    journal_.push_back(std::move(change));
}

// Takes off the newest entry and its count, but does not reverse the change itself; that is left
// to the caller. The journal must not be empty.
ModelContext::Change ModelContext::popChange() {
    Change change = journal_.back();
    journal_.pop_back();
    if (change.kind == Change::Kind::removeAll) {
        --state(*change.entity).storedRemoved;
        return change;
    }
    QHash<Record*, int>& pending = state(change.record->entity()).pending;
    const auto count = pending.find(change.record);
    // An entry at 0 has to be erased, because pendingRecords() returns the keys whatever their
    // counts, and the record would still pass for changed.
    if (--*count == 0)
        pending.erase(count);
    return change;
}

// Gives the record its id, makes the context its owner and journals it, then brings in the records
// waiting to be linked with it. A record already inserted here is left alone, which also ends the
// recursion when such links form a circle.
void ModelContext::insert(Record* record) {
    if (record->isInserted()) {
        if (record->context_ != this)
            throw StoreError::store(StoreError::invalidRecord,
                                    QStringLiteral("The record belongs to another store."));
        return;
    }
    const auto& fields = record->entity().fields;
    // Links are checked before the record is touched, so a throw here leaves it uninserted.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i].type == FieldType::reference && record->values_[i].isValid())
            checkLinkTarget(record->entity(), int(i), record->values_[i].toLongLong());
    }
    EntityState& entityState = state(record->entity());
    if (!entityState.storedIdsCounted) {
        // Ids are never given twice: not those of rows deleted since they were read either.
        const qint64 stored = database_->scalar(QStringLiteral("SELECT max(\"pk\") FROM %1")
                                                    .arg(SchemaSql::tableName(record->entity())))
                                  .toLongLong();
        // The table is asked once for each type, and ids are counted in memory from then on. If
        // the highest stored id is 7 but a row with id 9 was read earlier and has since gone, 9 is
        // kept and the next id is 10. An empty table gives NULL, which reads as 0.
        entityState.highestId = std::max(stored, entityState.highestId);
        entityState.storedIdsCounted = true;
    }
    record->setParent(this);
    record->context_ = this;
    record->discarded_ = false;
    record->deleted_ = false;
    record->persisted_ = false;
    record->pk_ = ++entityState.highestId;
    entityState.live.insert(record->pk_, record);
    journal({Change::Kind::insert, record});

    // Links set before insertion enter the parents' lists now, because those lists are keyed by
    // the child's id and it has just been given.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i].type == FieldType::reference && record->values_[i].isValid())
            linkChild(*record, int(i), record->values_[i].toLongLong());
    }
    touchParents(*record);
    // The queue is emptied before the loop, so a nested insert() that comes back to this record
    // does not find the same links again.
    const auto links = std::exchange(record->pendingLinks_, {});
    for (const auto& [field, target] : links) {
        target->pendingPeers_.removeAll(record);
        // The target must be inserted before the field is set, since the link is stored as the id
        // it receives here.
        insert(target);
        record->setValue(field, target->pk_);
    }
    // These are records whose own pending links name this one. Inserting them lets them fill in
    // those links with the id this record now has.
    const auto peers = std::exchange(record->pendingPeers_, {});
    for (Record* peer : peers)
        insert(peer);
}

// Marks the record as deleted and journals it, then does the same for the records that link to it,
// level by level. The object stays in memory, and queries pass over it because of its mark. The
// mark is set before the children are visited, so links that form a circle do not recurse forever.
void ModelContext::remove(Record* record) {
    if (!record->isInserted() || record->deleted_)
        return;
    // Every list of records that belong to this one, read before it is marked.
    QList<QList<Record*>> owned;
    // linkedRecords() reads missing children from the store, so the cascade also reaches rows that
    // were not in memory.
    for (const Relation& relation : relationsOf(record->entity()))
        owned.append(linkedRecords(*record, *relation.child, relation.field));

    const auto& fields = record->entity().fields;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i].type == FieldType::reference && !parentIsDeleted(*this, *record, int(i)))
            unlinkChild(*record, int(i), record->values_[i].toLongLong());
    }
    record->deleted_ = true;
    // The parent's entry comes before those of its children, so taking the journal apart from its
    // end meets the children first.
    journal({Change::Kind::remove, record});
    touchParents(*record);
    for (const QList<Record*>& list : owned) {
        for (Record* child : list)
            remove(child);
    }
}

// Refuses a type that others link to, because dropping its rows with one statement would not
// cascade. A type held whole is removed record by record. For one loaded on demand, a single
// journal entry stands for the stored rows, including those not in memory.
void ModelContext::removeAll(const RecordSchema& entity) {
    if (!relationsOf(entity).isEmpty())
        throw StoreError::store(StoreError::invalidRecord,
                                QStringLiteral("Every %1 cannot be removed at once: other records link to it.")
                                    .arg(entity.name));
    if (!entity.loadsOnDemand) {
        loadWhole(entity);
        for (Record* record : fetchInMemory(entity, {}))
            remove(record);
        return;
    }
    // The records in memory go one by one, which keeps their parents' lists
    // right; the stored rows go with one statement.
    const QList<Record*> live = state(entity).live.values();
    for (Record* record : live) {
        if (record->isInserted() && !record->deleted_)
            remove(record);
    }
    // From here on storedRowsRemoved() is true and queries treat the table as empty, although its
    // rows may still be there.
    journal({Change::Kind::removeAll, nullptr, -1, {}, &entity});
    // Parents in memory may have lost children that never were.
    for (qsizetype i = 0; i < entity.fields.size(); ++i) {
        if (const RecordSchema* target = entity.fields[i].target) {
            for (Record* parent : std::as_const(state(*target).live))
                parent->linkedRecordsChanged({&entity, int(i)});
        }
    }
}

// Rests on a count, not a flag: after two removeAll() calls, both entries have to leave the
// journal before stored rows are seen again.
bool ModelContext::storedRowsRemoved(const RecordSchema& entity) const {
    const auto found = states_.constFind(&entity);
    return found != states_.cend() && found->storedRemoved > 0;
}

// Builds the type's child lists again from the records in memory and tells the parents in memory,
// whether or not their lists came out different.
void ModelContext::rebuildChildLists(const RecordSchema& entity) {
    for (qsizetype i = 0; i < entity.fields.size(); ++i) {
        const FieldSchema& field = entity.fields[i];
        if (field.type != FieldType::reference)
            continue;
        // This clears loadedParents as well, so for a type loaded on demand linkedRecords() reads
        // the stored children again and completes the lists.
        relationIndex({&entity, int(i)}) = {};
        for (Record* record : std::as_const(state(entity).live)) {
            if (record->isInserted() && !record->deleted_ && record->values_[i].isValid())
                linkChild(*record, int(i), record->values_[i].toLongLong());
        }
        for (Record* parent : std::as_const(state(*field.target).live))
            parent->linkedRecordsChanged({&entity, int(i)});
    }
}

// To be called after the new value is in values_, with the replaced one in oldValue. When a link
// goes from 3 to 8, the record leaves the list of 3 and joins the list of 8, and both parents are
// told if they are in memory.
void ModelContext::recordChange(Record& record, int field, const QVariant& oldValue) {
    journal({Change::Kind::field, &record, field, oldValue});
    const bool isLink = record.entity().fields[field].type == FieldType::reference;
    if (isLink && !record.deleted_) {
        if (oldValue.isValid())
            unlinkChild(record, field, oldValue.toLongLong());
        if (record.values_[field].isValid())
            linkChild(record, field, record.values_[field].toLongLong());
    }
    // values_ no longer names the former parent, so its id is passed along; without it the parent
    // that lost the record would not be told.
    touchParents(record, isLink && oldValue.isValid()
                             ? std::optional(qMakePair(field, oldValue.toLongLong()))
                             : std::nullopt);
}

// Also runs for changes to plain fields, so a parent hears of changes within its children, not
// just of links made or broken.
void ModelContext::touchParents(Record& child, std::optional<QPair<int, qint64>> formerParent) {
    const auto& fields = child.entity().fields;
    auto touch = [&](int field, qint64 parentId) {
        // A parent that is not in memory is skipped rather than loaded.
        if (Record* parent = state(*fields[field].target).live.value(parentId))
            parent->linkedRecordsChanged({&child.entity(), field});
    };
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i].type == FieldType::reference && child.values_[i].isValid())
            touch(int(i), child.values_[i].toLongLong());
    }
    if (formerParent)
        touch(formerParent->first, formerParent->second);
}

// Expects the row's columns in the order of columnList(). If the id is already in memory, that
// object is returned and the row's values are ignored, so unsaved changes are kept and pointers
// held elsewhere still refer to the one object. It may be marked as deleted, so callers have to
// filter.
Record* ModelContext::materialize(const RecordSchema& entity, SqliteStatement& row) {
    EntityState& entityState = state(entity);
    const qint64 id = row.columnInt64(0);
    if (Record* known = entityState.live.value(id))
        return known;
    Record* record = entity.make();
    record->setParent(this);
    record->context_ = this;
    record->pk_ = id;
    record->persisted_ = true;
    for (qsizetype i = 0; i < entity.fields.size(); ++i)
        record->values_[i] = SchemaSql::fromColumn(entity.fields[i], row.column(int(i) + 1));
    entityState.live.insert(id, record);
    // Remembering the id here keeps it from being given out again if the row is deleted before
    // insert() first looks at the table.
    entityState.highestId = std::max(entityState.highestId, id);
    return record;
}

void ModelContext::loadWhole(const RecordSchema& entity) {
    EntityState& entityState = state(entity);
    if (entityState.loadedWhole)
        return;
    SqliteStatement& rows = statement(QStringLiteral("SELECT %1 FROM %2 ORDER BY \"pk\"")
                                          .arg(columnList(entity), SchemaSql::tableName(entity)));
    while (rows.next())
        materialize(entity, rows);
    rows.reset();
    // Set after the last row, so a read that throws halfway is tried again on the next use.
    entityState.loadedWhole = true;

    for (qsizetype i = 0; i < entity.fields.size(); ++i) {
        if (entity.fields[i].type != FieldType::reference)
            continue;
        RelationIndex& index = relationIndex({&entity, int(i)});
        // The lists are built from the records in memory as they are now, because materialize()
        // does not link what it makes, and records inserted or relinked before the load have to be
        // in them too.
        index.lists.clear();
        for (Record* record : std::as_const(entityState.live)) {
            if (!record->deleted_ && record->values_[i].isValid()) {
                ChildList& children = index.lists[record->values_[i].toLongLong()];
                children.byId.insert(record->pk_, record);
                children.listCurrent = false;
            }
        }
    }
}

// Returns null when there is no such record, but does return one marked as deleted, so callers
// that care must check. Asking for one record of a type held whole loads the whole type.
Record* ModelContext::recordById(const RecordSchema& entity, qint64 persistentId) {
    EntityState& entityState = state(entity);
    if (Record* known = entityState.live.value(persistentId))
        return known;
    if (!entity.loadsOnDemand) {
        loadWhole(entity);
        return entityState.live.value(persistentId);
    }
    // The row may still be in the table while its removal is pending, and reading it would bring
    // the record back.
    if (storedRowsRemoved(entity))
        return nullptr;
    SqliteStatement& row = statement(QStringLiteral("SELECT %1 FROM %2 WHERE \"pk\" = ?")
                                         .arg(columnList(entity), SchemaSql::tableName(entity)));
    row.bind(1, persistentId);
    Record* found = row.next() ? materialize(entity, row) : nullptr;
    // The statement may still stand on its row; resetting it ends the read that SQLite would
    // otherwise keep open.
    row.reset();
    return found;
}

// Returns the records whose `field` links to the parent. For a child type held whole, the index is
// complete once the type is loaded. For one loaded on demand, the stored children are read on the
// first request for a parent, and loadedParents then marks its list as complete.
QList<Record*> ModelContext::linkedRecords(const Record& parent, const RecordSchema& child, int field) {
    const Relation relation{&child, field};
    if (!child.loadsOnDemand) {
        loadWhole(child);
        RelationIndex& index = relationIndex(relation);
        const auto children = index.lists.find(parent.pk_);
        return children == index.lists.end() ? QList<Record*>() : children->records();
    }
    RelationIndex& index = relationIndex(relation);
    if (!index.loadedParents.contains(parent.pk_)) {
        // The stored rows, completed by the records linked in memory (which
        // the list holds so far); each kept only if it links here now.
        QList<Record*> found = index.lists.value(parent.pk_).byId.values();
        // A parent that has not been stored has no stored children, so the query is left out.
        if (parent.persisted_ && !storedRowsRemoved(child)) {
            SqliteStatement& rows =
                statement(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY \"pk\"")
                              .arg(columnList(child), SchemaSql::tableName(child),
                                   sqlIdentifier(child.fields[field].name)));
            rows.bind(1, parent.pk_);
            while (rows.next())
                found.append(materialize(child, rows));
            rows.reset();
        }
        ChildList children;
        for (Record* record : std::as_const(found)) {
            // Record 5, stored under parent 2 but moved to 4 in memory, is still found by the
            // query for 2; its current value is 4, so it is dropped. A record found both in memory
            // and in the store ends up once, as byId is keyed by id.
            if (record->isInserted() && !record->deleted_ && record->values_[field].isValid() &&
                record->values_[field].toLongLong() == parent.pk_)
                children.byId.insert(record->pk_, record);
        }
        children.listCurrent = false;
        index.lists.insert(parent.pk_, children);
        index.loadedParents.insert(parent.pk_);
    }
    return index.lists[parent.pk_].records();
}

// The error is copied and cleared before the throw, so it strikes once and the next read works
// normally.
void ModelContext::checkInjectedFetchFailure() {
    if (failNextFetch_) {
        const StoreError error = *failNextFetch_;
        failNextFetch_.reset();
        throw error;
    }
}

QList<Record*> ModelContext::fetch(const RecordSchema& entity, const FetchRequest& request) {
    checkInjectedFetchFailure();
    if (!entity.loadsOnDemand) {
        loadWhole(entity);
        return fetchInMemory(entity, request);
    }
    return fetchFromStore(entity, request);
}

// Searches just the records in memory, so the type must have been loaded whole first. It leaves an
// injected failure alone, so removeAll() does not use one up.
QList<Record*> ModelContext::fetchInMemory(const RecordSchema& entity, const FetchRequest& request) {
    const ResolvedRequest resolved = resolve(entity, request);
    QList<Record*> result;
    for (Record* record : std::as_const(state(entity).live)) {
        if (!record->deleted_ &&
            matches(resolved, [record](int f) -> QVariant { return record->values_[f]; }))
            result.append(record);
    }
    sortAndLimit(result, resolved, request.limit);
    return result;
}

// The SQL conditions see values as stored, so a changed record may be found wrongly or missed.
// Pending records are therefore added to the rows, and the lot is tested again by current values.
QList<Record*> ModelContext::fetchFromStore(const RecordSchema& entity, const FetchRequest& request) {
    const ResolvedRequest resolved = resolve(entity, request);
    const QList<Record*> pending = pendingRecords(entity);

    QStringList where;
    QList<QVariant> bindings;
    whereClause(entity, resolved, where, bindings);

    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columnList(entity), SchemaSql::tableName(entity));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += orderBy(entity, resolved);
    if (request.limit) {
        // Pending records may drop out of the stored answer: ask for enough.
        sql += QStringLiteral(" LIMIT ?");
        // With a limit of 10 and 3 pending records, 13 rows are asked for; if all 3 are among them
        // and no longer match, 10 are still left.
        bindings.append(qint64(*request.limit + pending.size()));
    }

    SqliteStatement& rows = statement(sql);
    for (qsizetype i = 0; i < bindings.size(); ++i)
        rows.bind(int(i) + 1, bindings[i]);
    QList<Record*> found;
    QSet<Record*> seen;
    while (!storedRowsRemoved(entity) && rows.next()) {
        Record* record = materialize(entity, rows);
        found.append(record);
        seen.insert(record);
    }
    rows.reset();
    // A pending record that the query already found must not be added again, or it would be in the
    // answer twice.
    for (Record* record : std::as_const(pending)) {
        if (!seen.contains(record))
            found.append(record);
    }

    QList<Record*> result;
    for (Record* record : std::as_const(found)) {
        if (record->isInserted() && !record->deleted_ &&
            matches(resolved, [record](int f) -> QVariant { return record->values_[f]; }))
            result.append(record);
    }
    // Added records come after the rows, and changed values may belong elsewhere in the order, so
    // the order of the SQL answer no longer holds. The surplus rows are cut off here as well.
    sortAndLimit(result, resolved, request.limit);
    return result;
}

namespace {
// Stands for the persistent id among the fields fetchValues reads.
constexpr int pkColumn = -2;

// The field indexes of `fields` by name; pkColumn for "pk". Throws for a name
// the type does not have.
QList<int> fieldIndexes(const RecordSchema& entity, const QStringList& fields) {
    QList<int> indexes;
    for (const QString& name : fields) {
        // pkColumn is negative like the answer for an unknown name, so it is let through by its
        // exact value and must differ from what fieldIndex() gives for a miss.
        const int index = name == QLatin1String("pk") ? pkColumn : entity.fieldIndex(name);
        if (index < 0 && index != pkColumn)
            throw StoreError::store(StoreError::invalidRecord,
                                    QStringLiteral("%1 has no field \"%2\".").arg(entity.name, name));
        indexes.append(index);
    }
    return indexes;
}

QString columnOf(const RecordSchema& entity, int index) {
    return index == pkColumn ? QStringLiteral("\"pk\"") : sqlIdentifier(entity.fields[index].name);
}
} // namespace

// Reads chosen fields as plain values, without making objects for stored rows. Just the conditions
// of the request count: its sort and limit are dropped, and the rows come in the order of their
// ids on each path. forEachRow() relies on that order for ties.
QList<QList<QVariant>> ModelContext::fetchValues(const RecordSchema& entity,
                                                const FetchRequest& request,
                                                const QStringList& fields) {
    checkInjectedFetchFailure();
    const ResolvedRequest resolved = resolve(entity, FetchRequest{request.conditions, {}, {}});
    const QList<int> wanted = fieldIndexes(entity, fields);
    auto valuesOf = [&wanted](const Record& record) {
        QList<QVariant> values;
        values.reserve(wanted.size());
        for (int field : wanted)
            values.append(field == pkColumn ? QVariant(record.pk_) : record.values_[field]);
        return values;
    };

    QList<QList<QVariant>> result;
    // While nothing is pending, a type not yet in memory is read as columns
    // rather than loaded whole.
    if (!entity.loadsOnDemand && (state(entity).loadedWhole || hasChanges())) {
        loadWhole(entity);
        for (Record* record : fetchInMemory(entity, FetchRequest{request.conditions, {}, {}}))
            result.append(valuesOf(*record));
        return result;
    }

    // Stored rows, except those of records with pending changes, which are
    // taken from memory instead; then merged in the order of their ids.
    QMap<qint64, QList<QVariant>> byId;
    QSet<qint64> pendingIds;
    for (Record* record : pendingRecords(entity)) {
        // Noted for deleted and no longer matching records too, so that their outdated stored rows
        // are skipped below.
        pendingIds.insert(record->pk_);
        if (record->isInserted() && !record->deleted_ &&
            matches(resolved, [record](int f) -> QVariant { return record->values_[f]; }))
            byId.insert(record->pk_, valuesOf(*record));
    }
    // The id leads because it is needed to skip and to order rows, so wanted[i] stands in column i
    // + 1. If "pk" is among the wanted fields, it is selected a second time.
    QStringList columns{QStringLiteral("\"pk\"")};
    for (int field : wanted)
        columns.append(columnOf(entity, field));
    const SelectSql select = selectWhere(entity, resolved, columns.join(QStringLiteral(", ")));
    SqliteStatement& rows = bindAll(statement(select.sql), select.bindings);
    QList<QPair<qint64, QList<QVariant>>> stored;
    while (!storedRowsRemoved(entity) && rows.next()) {
        const qint64 id = rows.columnInt64(0);
        if (pendingIds.contains(id))
            continue;
        QList<QVariant> values;
        values.reserve(wanted.size());
        for (qsizetype i = 0; i < wanted.size(); ++i)
            values.append(wanted[i] == pkColumn
                              ? QVariant(rows.columnInt64(int(i) + 1))
                              : SchemaSql::fromColumn(entity.fields[wanted[i]],
                                                      rows.column(int(i) + 1)));
        stored.append({id, std::move(values)});
    }
    rows.reset();
    if (byId.isEmpty()) {
        // The query has no ORDER BY, so the order of ids is made here; with nothing from memory to
        // merge, the map is not needed.
        std::sort(stored.begin(), stored.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        result.reserve(stored.size());
        for (auto& [id, values] : stored)
            result.append(std::move(values));
        return result;
    }
    // Rows of pending records were skipped above, so no id comes twice and no value taken from
    // memory is overwritten. The map then yields the rows by ascending id.
    for (auto& [id, values] : stored)
        byId.insert(id, std::move(values));
    result.reserve(byId.size());
    for (auto& values : byId)
        result.append(std::move(values));
    return result;
}

void ModelContext::forEachRow(const RecordSchema& entity, const QString& orderField,
                              const QStringList& fields,
                              const std::function<void(const StoredRow&)>& visit) {
    forEachRow(entity, FetchRequest().sortedBy(orderField), fields, visit);
}

// Visits the rows in the order of the request's sort and then of their ids; the limit is ignored.
// With nothing pending for a type loaded on demand, rows are passed on as SQLite yields them,
// otherwise they are gathered first. `visit` should copy what it wants to keep, as one StoredRow
// over the running statement serves for the whole run.
void ModelContext::forEachRow(const RecordSchema& entity, const FetchRequest& request,
                              const QStringList& fields,
                              const std::function<void(const StoredRow&)>& visit) {
    const ResolvedRequest resolved = resolve(entity, FetchRequest{request.conditions, request.sort, {}});
    if (!entity.loadsOnDemand || !pendingRecords(entity).isEmpty() || storedRowsRemoved(entity)) {
        // Pending changes are merged by fetchValues, in the order of ids;
        // then sorted here, as the store would.
        QStringList wanted = fields;
        for (const FetchRequest::Sort& s : request.sort)
            wanted.append(s.field);
        QList<QList<QVariant>> rows =
            fetchValues(entity, FetchRequest{request.conditions, {}, {}}, wanted);
        // The sort values stand behind the requested ones: with 2 fields and 1 sort, the sort
        // value is at index 2, and the row is cut back to 2 values before it is visited.
        const qsizetype sortAt = fields.size();
        // The sort must be stable: fetchValues() returned the rows in the order of their ids, and
        // ties have to keep it, as the "pk" at the end of orderBy() does in SQL.
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            for (qsizetype i = 0; i < resolved.sort.size(); ++i) {
                const int c = compareStoredValues(a[sortAt + i], b[sortAt + i]);
                if (c != 0)
                    return resolved.sort[i].ascending ? c < 0 : c > 0;
            }
            return false;
        });
        for (QList<QVariant>& row : rows) {
            row.resize(sortAt);
            visit(StoredRow(row));
        }
        return;
    }
    // The branch above leaves this check to fetchValues(), so it is made once on either path.
    checkInjectedFetchFailure();
    QStringList columns;
    for (int index : fieldIndexes(entity, fields))
        columns.append(columnOf(entity, index));
    SelectSql select = selectWhere(entity, resolved, columns.join(QStringLiteral(", ")));
    select.sql += orderBy(entity, resolved);
    // A statement of its own: `visit` may read the context while the rows run.
    SqliteStatement rows = database_->prepare(select.sql);
    bindAll(rows, select.bindings);
    const StoredRow row(rows);
    while (rows.next())
        visit(row);
}

// For a type loaded on demand, no objects are made for stored rows: SQLite counts them, and the
// total is then corrected for each pending record.
qsizetype ModelContext::count(const RecordSchema& entity, const FetchRequest& request) {
    checkInjectedFetchFailure();
    if (!entity.loadsOnDemand) {
        loadWhole(entity);
        return fetchInMemory(entity, request).size();
    }
    const ResolvedRequest resolved = resolve(entity, request);
    const SelectSql select = selectWhere(entity, resolved, QStringLiteral("count(*)"));
    SqliteStatement& rows = bindAll(statement(select.sql), select.bindings);
    const bool storedGone = storedRowsRemoved(entity);
    qsizetype total = !storedGone && rows.next() ? qsizetype(rows.columnInt64(0)) : 0;
    rows.reset();

    // Correct the stored count by what is pending in memory. A record's
    // stored value of a field is the oldest value its changes replaced.
    QHash<QPair<Record*, int>, QVariant> storedValues;
    // Runs from the newest change to the oldest, and a later insert() replaces an earlier one. If
    // a field went from 1 to 2 to 3, the entries hold 2 and then 1, and 1 is kept, which is the
    // value SQLite counted by.
    for (auto change = journal_.rbegin(); change != journal_.rend(); ++change) {
        if (change->kind == Change::Kind::field && &change->record->entity() == &entity)
            storedValues.insert({change->record, change->field}, change->oldValue); // oldest wins
    }
    for (Record* record : pendingRecords(entity)) {
        // Whether the stored count included this record. A record that was not yet stored was not
        // counted, nor was one whose rows are pending removal.
        const bool countedInStore =
            !storedGone && record->persisted_ && matches(resolved, [&](int f) -> QVariant {
                const auto stored = storedValues.constFind({record, f});
                return stored == storedValues.cend() ? record->values_[f] : *stored;
            });
        const bool matchesNow = record->isInserted() && !record->deleted_ &&
                                matches(resolved, [record](int f) -> QVariant { return record->values_[f]; });
        // A stored match that was deleted or changed away gives 0 - 1 and lowers the total, a new
        // match gives 1 - 0 and raises it, and one that matches before and after leaves it alone.
        total += qsizetype(matchesNow) - qsizetype(countedInStore);
    }
    return total;
}

// Tries the pending records first, so a match in memory answers without a query. Otherwise the
// stored rows are read until one counts.
bool ModelContext::exists(const RecordSchema& entity, const FetchRequest& request) {
    checkInjectedFetchFailure();
    if (!entity.loadsOnDemand) {
        loadWhole(entity);
        return !fetchInMemory(entity, FetchRequest{request.conditions, {}, 1}).isEmpty();
    }
    const ResolvedRequest resolved = resolve(entity, request);
    // Records with pending changes answer from memory; their stored rows may be stale.
    QSet<qint64> pendingIds;
    for (Record* record : pendingRecords(entity)) {
        if (record->isInserted() && !record->deleted_ &&
            matches(resolved, [record](int f) -> QVariant { return record->values_[f]; }))
            return true;
        pendingIds.insert(record->pk_);
    }
    const SelectSql select = selectWhere(entity, resolved, QStringLiteral("\"pk\""));
    SqliteStatement& rows = bindAll(statement(select.sql), select.bindings);
    bool found = false;
    // A pending record's row is passed over, because that record has already been tested by its
    // current values and did not match.
    while (!found && !storedRowsRemoved(entity) && rows.next())
        found = !pendingIds.contains(rows.columnInt64(0));
    rows.reset();
    return found;
}

// Includes records marked as deleted, in no particular order, so callers filter and sort for
// themselves.
QList<Record*> ModelContext::pendingRecords(const RecordSchema& entity) const {
    const auto found = states_.constFind(&entity);
    return found == states_.cend() ? QList<Record*>() : found->pending.keys();
}

// Held until a read reaches checkInjectedFetchFailure(); a second call before that replaces the
// first error.
void ModelContext::failNextFetch(const StoreError& error) {
    failNextFetch_ = error;
}

void ModelContext::failNextSave(const StoreError& error) {
    failNextSave_ = error;
}
