#pragma once

#include "db/RecordSchema.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariant>

#include <optional>

class ModelContext;

// The base of every stored record. A record is one object per stored row: it
// compares equal only to itself. Every write goes through setValue, which
// notifies views (`changed`) and tells the context, so the change is saved
// with the next save or undone by a rollback.
//
// A new record is owned by its creator until it is inserted into a context
// (directly, or by linking it to a record that is); from then on the context
// owns it. Linking two records keeps both sides of the relationship in step.
class Record : public QObject {
    Q_OBJECT

public:
    ~Record() override;

    const RecordSchema& entity() const { return *entity_; }
    ModelContext* context() const { return context_; }
    // The row's id inside the store; 0 until the record is inserted.
    qint64 persistentId() const { return pk_; }
    bool isInserted() const { return context_ != nullptr && !discarded_; }
    bool isDeleted() const { return deleted_; }

    const QVariant& value(int field) const { return values_[field]; }
    // A list of text as its stored bytes read back (for rows read without a
    // record); bytes that are not such a list read as an empty one.
    static QList<QString> stringListFrom(QByteArrayView stored);

    // Writes one field; a write of the value already there changes nothing.
    // Throws StoreError, changing nothing, for NaN or an infinity in a real
    // field and for a link to a record that does not exist or is being deleted.
    void setValue(int field, const QVariant& newValue);

signals:
    // Any stored field of this record changed (by a write or by a rollback).
    void changed();

protected:
    explicit Record(const RecordSchema& entity);

    QString textAt(int field) const { return values_[field].toString(); }
    std::optional<QString> optionalTextAt(int field) const;
    qint64 integerAt(int field) const { return values_[field].toLongLong(); }
    std::optional<qint64> optionalIntegerAt(int field) const;
    double realAt(int field) const { return values_[field].toDouble(); }
    bool booleanAt(int field) const { return values_[field].toBool(); }
    std::optional<bool> optionalBooleanAt(int field) const;
    QDateTime dateAt(int field) const { return values_[field].toDateTime(); }
    std::optional<QDateTime> optionalDateAt(int field) const;
    std::optional<QByteArray> optionalBytesAt(int field) const;
    QByteArray bytesAt(int field) const { return values_[field].toByteArray(); }

    template <typename T>
    static QVariant optionalValue(const std::optional<T>& v) {
        return v ? QVariant::fromValue(*v) : QVariant();
    }

    // Lists of text or whole numbers, kept as compact JSON in a bytes field.
    QList<QString> stringListAt(int field) const;
    void setStringList(int field, const QList<QString>& list);
    std::optional<QList<QString>> optionalStringListAt(int field) const;
    void setOptionalStringList(int field, const std::optional<QList<QString>>& list);
    QList<qint64> integerListAt(int field) const;
    void setIntegerList(int field, const QList<qint64>& list);

    // The record a reference field links to, or none.
    Record* reference(int field) const;
    // Links this record to `target` (none unlinks). Inserts whichever of the two
    // is not in a context yet into the other's context. The old and the new
    // target are notified too, since their lists changed.
    void setReference(int field, Record* target);
    template <typename T>
    T* referenceAs(int field) const {
        return static_cast<T*>(reference(field));
    }

    // The records of `child` linking to this one through `field`, in the order
    // they were first inserted (ascending persistent id), whenever they were linked.
    QList<Record*> linkedRecords(const RecordSchema& child, int field) const;
    template <typename T>
    QList<T*> linkedRecordsAs(const RecordSchema& child, int field) const {
        QList<T*> typed;
        const QList<Record*> all = linkedRecords(child, field);
        typed.reserve(all.size());
        for (Record* r : all)
            typed.append(static_cast<T*>(r));
        return typed;
    }

    // Called by the context whenever the records linked to this one through
    // `relation` change: one is linked or unlinked, inserted, deleted, or a
    // field of one changes (a rollback included). A record that keeps a value
    // computed from such a list forgets it here.
    virtual void linkedRecordsChanged(const Relation& relation);

private:
    friend class ModelContext;

    void link(int field, Record* target);

    const RecordSchema* entity_;
    ModelContext* context_ = nullptr;
    qint64 pk_ = 0;
    bool persisted_ = false; // a row exists in the store as of the last save
    bool deleted_ = false;   // deleted, not yet saved
    bool discarded_ = false; // its insertion was rolled back, or its deletion saved
    QList<QVariant> values_;
    // Links made while neither record was in a context; inserting either
    // record inserts the other and completes the link.
    QList<QPair<int, Record*>> pendingLinks_; // field -> the record linked to
    QList<Record*> pendingPeers_;             // records linked to this one
};
