#pragma once

#include "db/RecordSchema.h"
#include "db/FetchRequest.h"
#include "db/StoreError.h"
#include "db/StoredRow.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <optional>
#include <vector>

class Record;
class SqliteDatabase;
class UnitOfWork;

// The one main context: every record is read and written through it, on the
// main thread. Changes stay pending in memory until `save` writes all of them
// in one transaction; `rollback` puts every record back as it was saved.
//
// The pending changes are one stream: every save, a unit's commit included,
// writes all of them or none. A unit of work (UnitOfWork) marks one
// operation's changes: when its commit fails, exactly those are undone and
// whatever was pending before the unit stays pending, unwritten. So an
// earlier change that cannot be saved makes later commits fail until whoever
// made it fixes it or rolls back; the store never holds half of a change.
//
// Unique fields: saving a new record whose unique field equals a stored
// record's fails the save with a duplicateKey error; nothing is overwritten.
// Callers that mean to update fetch the stored record and change it. Within
// one save, unique values may be exchanged between records freely.
//
// Record lifetimes: the context owns every record inserted into it or read
// from the store, and keeps each one until the context itself goes, deleted
// ones included, so a pointer that a caller or a view still holds never
// dangles (a deleted record keeps its last values). Persistent ids are never
// reused while the context lives.
class ModelContext : public QObject {
    Q_OBJECT

public:
    // Takes an open database whose tables match `entities`.
    ModelContext(std::unique_ptr<SqliteDatabase> database, QList<const RecordSchema*> entities);
    ~ModelContext() override;

    SqliteDatabase& database() { return *database_; }
    const QList<const RecordSchema*>& entities() const { return entities_; }

    // Takes ownership of a new record and makes it visible to fetches.
    void insert(Record* record);
    // Deletes a record and, through cascade, the records that belong to it.
    void remove(Record* record);
    // Deletes every record of a type that nothing links to, stored ones with
    // one statement in the next save (a unit's commit included), ahead of
    // that save's new rows: a history of millions of rows goes without a
    // record object per row. From now on fetches, counts, lists and row
    // visits see only records inserted after it; a rollback or a failed unit
    // brings the stored rows back.
    void removeAll(const RecordSchema& entity);

    QList<Record*> fetch(const RecordSchema& entity, const FetchRequest& request = {});
    template <typename T>
    QList<T*> fetch(const FetchRequest& request = {}) {
        QList<T*> typed;
        const QList<Record*> all = fetch(T::schema(), request);
        typed.reserve(all.size());
        for (Record* r : all)
            typed.append(static_cast<T*>(r));
        return typed;
    }
    template <typename T>
    T* fetchFirst(FetchRequest request = {}) {
        request.limit = 1;
        const QList<T*> found = fetch<T>(request);
        return found.isEmpty() ? nullptr : found.front();
    }
    // The values of `fields` of every record a fetch would return, in the order
    // the records were stored, without making record objects (pending changes
    // included): for reading a few columns of many log rows, or of a type
    // not yet loaded, which stays unloaded while nothing is pending. The request's
    // sort and limit are not used. The name "pk" reads the persistent id.
    QList<QList<QVariant>> fetchValues(const RecordSchema& entity, const FetchRequest& request,
                                       const QStringList& fields);
    // The values of `fields` of every record of a large type (loadsOnDemand),
    // pending changes included, in the order of `orderField` and then of
    // their ids, one row at a time (its columns in the order of `fields`):
    // for reading a whole history without holding it in memory. "pk" reads
    // the persistent id.
    void forEachRow(const RecordSchema& entity, const QString& orderField,
                    const QStringList& fields, const std::function<void(const StoredRow&)>& visit);
    // The same for the records whose values meet `request`'s conditions, in
    // the order of its sort and then of their ids (its limit is not used):
    // for reading the part of a large type that one field picks. While none
    // of the type's records has a pending change only the matching stored
    // rows are read, so a request whose fields, conditions and sort one index
    // covers reads that index alone; otherwise the changes are merged as
    // fetchValues merges them (a record inserted or changed to match is
    // visited with its values in memory, one deleted or changed to match no
    // more is not).
    void forEachRow(const RecordSchema& entity, const FetchRequest& request, const QStringList& fields,
                    const std::function<void(const StoredRow&)>& visit);
    // Rows of append-only types written straight to the store, without
    // record objects, inside the transaction of the next save (a unit's
    // commit included), after that save's own changes: how a restore brings
    // back a history of millions of rows. `entities` are the types `write`
    // adds rows to; ids given out later lie above them. The rows land with
    // that save or not at all: a failed save, a failed unit and a rollback
    // drop `write` unrun (or its rows with the transaction).
    void appendWithNextSave(QList<const RecordSchema*> entities,
                            std::function<void(SqliteDatabase&)> write);
    // How many records a fetch would return.
    qsizetype count(const RecordSchema& entity, const FetchRequest& request = {});
    // Whether a fetch would return anything; stops at the first stored match.
    bool exists(const RecordSchema& entity, const FetchRequest& request = {});

    bool hasChanges() const { return !journal_.empty(); }
    // Writes every pending change in one transaction. On failure throws and
    // leaves every change pending.
    void save();
    // Discards every pending change.
    void rollback();

    // Tests: the next fetch or save fails with `error`.
    void failNextFetch(const StoreError& error);
    void failNextSave(const StoreError& error);

    // Used by records.
    Record* recordById(const RecordSchema& entity, qint64 persistentId);
    QList<Record*> linkedRecords(const Record& parent, const RecordSchema& child, int field);
    void recordChange(Record& record, int field, const QVariant& oldValue);
    // Throws unless `targetId` names a record of `field`'s target type that
    // exists and is not being deleted: a link to anything else could not be saved.
    void checkLinkTarget(const RecordSchema& entity, int field, qint64 targetId);

signals:
    // After each successful save, with the names of the record types it wrote.
    void didSave(const QStringList& entityNames);

private:
    friend class UnitOfWork;

    struct Change {
        // removeAll: every stored row of `entity`; `record` is null.
        enum class Kind { insert, remove, field, removeAll };
        Kind kind;
        Record* record;
        int field = -1;
        QVariant oldValue = {};
        const RecordSchema* entity = nullptr;
    };
    // The records linked to one parent, by persistent id, with the list handed
    // out kept until the next change.
    struct ChildList {
        QMap<qint64, Record*> byId;
        QList<Record*> list;
        bool listCurrent = true;
        const QList<Record*>& records();
    };
    // Per to-many relation. Ordinary types: complete once the child type is
    // loaded. Append-only logs: complete for the parents in `loadedParents`;
    // for the others it holds only the children linked in memory, which the
    // store's rows complete on first use.
    struct RelationIndex {
        QSet<qint64> loadedParents;
        QHash<qint64, ChildList> lists;
    };
    struct EntityState {
        QMap<qint64, Record*> live; // by persistent id: ascending, the order of insertion
        bool loadedWhole = false;
        qint64 highestId = 0;          // the highest id ever read or given out
        bool storedIdsCounted = false; // the store's highest id is in highestId
        QHash<Record*, int> pending; // records with changes in the journal, and how many
        int storedRemoved = 0;       // pending removeAll changes: the stored rows count as gone
    };
    // Whether the stored rows of a type are to be deleted by the next save.
    bool storedRowsRemoved(const RecordSchema& entity) const;
    // The children lists of `entity`'s relations built again from memory.
    void rebuildChildLists(const RecordSchema& entity);

    EntityState& state(const RecordSchema& entity);
    void loadWhole(const RecordSchema& entity);
    Record* materialize(const RecordSchema& entity, class SqliteStatement& row);
    QList<Record*> fetchInMemory(const RecordSchema& entity, const FetchRequest& request);
    QList<Record*> fetchFromStore(const RecordSchema& entity, const FetchRequest& request);
    void checkInjectedFetchFailure();
    const QList<Relation>& relationsOf(const RecordSchema& parent);
    RelationIndex& relationIndex(const Relation& relation);
    void linkChild(Record& child, int field, qint64 parentId);
    void unlinkChild(Record& child, int field, qint64 parentId);
    // Drops the lists kept for a parent that is gone from the store or memory.
    void forgetChildLists(const Record& parent);
    // Tells the records that `child` links to (when they are in memory) that
    // their lists changed; `formerParent` is a parent it was just unlinked from.
    void touchParents(Record& child, std::optional<QPair<int, qint64>> formerParent = std::nullopt);

    // The journal, with each record's count of pending changes kept in step.
    void journal(Change change);
    Change popChange();
    // Records with changes not yet saved.
    QList<Record*> pendingRecords(const RecordSchema& entity) const;

    // Saving: writes every pending change to the store, then forgets them.
    void saveAll();
    void writeChanges();
    void finishSave();
    void undoTo(std::size_t mark);
    void undo(const Change& change);
    void commitUnit(std::size_t mark);

    // Prepared statements by SQL text, reset before each use.
    class SqliteStatement& statement(const QString& sql);

    std::unique_ptr<SqliteDatabase> database_;
    std::unordered_map<QString, std::unique_ptr<class SqliteStatement>> statements_;
    QList<const RecordSchema*> entities_;
    QHash<const RecordSchema*, EntityState> states_;
    QHash<Relation, RelationIndex> relations_;
    QHash<const RecordSchema*, QList<Relation>> relationsOf_;
    std::vector<Change> journal_;
    struct PendingAppend {
        QList<const RecordSchema*> entities;
        std::function<void(SqliteDatabase&)> write;
    };
    std::optional<PendingAppend> pendingAppend_;
    // After a save that appended rows: ids are counted again and the cached
    // children lists of those types are read again.
    void forgetAppended(const QList<const RecordSchema*>& entities);
    int unitDepth_ = 0;
    std::optional<StoreError> failNextFetch_;
    std::optional<StoreError> failNextSave_;
};

// One operation's changes, saved together or undone together. Create it,
// make the changes, call commit(). If commit() throws, or the unit is
// destroyed without commit (an exception left the operation), exactly the
// changes made since it was created are undone. The commit saves every
// pending change, those from before the unit included (see ModelContext).
// Units nest: only the outermost commit saves.
class UnitOfWork {
public:
    explicit UnitOfWork(ModelContext& context);
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;
    ~UnitOfWork();

    void commit();

private:
    ModelContext& context_;
    std::size_t mark_;
    bool done_ = false;
};
