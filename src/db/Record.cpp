/*
 * Keeps one row in memory as a list of QVariants in schema order and offers it as typed values,
 * JSON lists and links to other records. Setters end in setValue, which normalizes and checks a
 * value, reports the change to the context once the record is inserted, and then emits changed. A
 * link between two records that are both not inserted cannot be stored as an id, so both sides
 * keep pointers to each other instead; reference and linkedRecords look there too.
 */
#include "db/Record.h"

#include "db/ModelContext.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

// An optional field without a default starts with no value. So does a required date, which
// checkStorable refuses to save until it is set; a required reference may stay unset.
QVariant emptyValue(const FieldSchema& field) {
    if (field.optional || field.defaultValue.isValid())
        return field.defaultValue;
    switch (field.type) {
    case FieldType::text:
        // A QVariant holding a null string is still valid, so it counts as a value and not as
        // none.
        return QString();
    case FieldType::integer:
        return qint64(0);
    case FieldType::real:
        return 0.0;
    case FieldType::boolean:
        return false;
    case FieldType::bytes:
        return QByteArray();
    case FieldType::date:
    case FieldType::reference:
        break;
    }
    return QVariant();
}

QByteArray compactJson(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Bytes that are not a JSON array give an empty array, not an error.
QJsonArray jsonArray(const QVariant& stored) {
    return QJsonDocument::fromJson(stored.toByteArray()).array();
}

QList<QString> stringListFromJson(QByteArrayView stored) {
    QList<QString> list;
    for (const QJsonValue& item : QJsonDocument::fromJson(stored.toByteArray()).array())
        list.append(item.toString());
    return list;
}

} // namespace

Record::Record(const RecordSchema& entity) : entity_(&entity) {
    values_.reserve(entity.fields.size());
    // The position in values_ is the field number, and writeChanges binds columns by the same
    // number, so the order must follow the schema.
    for (const FieldSchema& field : entity.fields)
        values_.append(emptyValue(field));
}

Record::~Record() = default;

void Record::linkedRecordsChanged(const Relation&) {}

void Record::setValue(int field, const QVariant& newValue) {
    const FieldSchema& schema = entity_->fields[field];
    const QVariant value = normalizedValue(schema, newValue);
    // Compared after normalizing, so setting the same value again adds nothing to the journal and
    // emits nothing. Validity is compared as well, to keep none apart from an empty value.
    if (values_[field] == value && values_[field].isValid() == value.isValid())
        return;
    // SQLite keeps no NaN (it would read back as none), and no file can carry
    // an infinity: both refused before anything changes.
    if (schema.type == FieldType::real && value.isValid() && !std::isfinite(value.toDouble()))
        throw StoreError::store(StoreError::invalidRecord,
                                QStringLiteral("The %1 field \"%2\" cannot hold a value that is not a finite number.")
                                    .arg(entity_->name, schema.name));
    // Checked before the value changes, so a refused target leaves the record as it was. Before
    // insertion there is no context to ask.
    if (schema.type == FieldType::reference && value.isValid() && isInserted())
        context_->checkLinkTarget(*entity_, field, value.toLongLong());
    // Copied before it is overwritten: undo puts this value back on a rollback.
    const QVariant old = values_[field];
    values_[field] = value;
    if (isInserted())
        context_->recordChange(*this, field, old);
    emit changed();
}

std::optional<QString> Record::optionalTextAt(int field) const {
    return values_[field].isValid() ? std::optional(values_[field].toString()) : std::nullopt;
}

std::optional<qint64> Record::optionalIntegerAt(int field) const {
    return values_[field].isValid() ? std::optional(values_[field].toLongLong()) : std::nullopt;
}

std::optional<bool> Record::optionalBooleanAt(int field) const {
    return values_[field].isValid() ? std::optional(values_[field].toBool()) : std::nullopt;
}

std::optional<QDateTime> Record::optionalDateAt(int field) const {
    return values_[field].isValid() ? std::optional(values_[field].toDateTime()) : std::nullopt;
}

std::optional<QByteArray> Record::optionalBytesAt(int field) const {
    return values_[field].isValid() ? std::optional(values_[field].toByteArray()) : std::nullopt;
}

QList<QString> Record::stringListAt(int field) const {
    return stringListFrom(values_[field].toByteArray());
}

// For ["a","b"], 9 bytes long, `at` goes from the quote at 1 to the one at 3 and takes "a", skips
// the comma at 4, takes "b" from 6 and stops at the bracket at 8. An empty [] never enters the
// loop and gives an empty list.
QList<QString> Record::stringListFrom(QByteArrayView stored) {
    // The common case, short texts of plain ASCII as the compact writer
    // leaves them ("[\"a\",\"b\"]"), is split here; anything else is read
    // by the full JSON reader.
    QList<QString> list;
    const qsizetype size = stored.size();
    bool plain = size >= 2 && stored[0] == '[' && stored[size - 1] == ']';
    for (qsizetype at = 1; plain && at < size - 1;) {
        if (stored[at] != '"') {
            plain = false;
            break;
        }
        const qsizetype start = ++at;
        while (at < size - 1 && stored[at] != '"') {
            const char c = stored[at];
            // Where char is signed, UTF-8 bytes above 0x7f are negative and fail the first test;
            // where it is unsigned, they fail the second. A backslash starts an escape, which only
            // the full reader decodes.
            if (c < 0x20 || c > 0x7e || c == '\\') {
                plain = false;
                break;
            }
            ++at;
        }
        // Reaching the last bracket here means the text has no closing quote.
        if (!plain || at == size - 1)
            return stringListFromJson(stored);
        list.append(QString::fromLatin1(stored.sliced(start, at - start)));
        ++at; // the closing quote
        // After a text only the end or a comma with something behind it may follow; ["a",] goes to
        // the full reader.
        if (at < size - 1 && (stored[at] != ',' || at + 1 == size - 1))
            plain = false;
        else if (at < size - 1)
            ++at;
    }
    return plain ? list : stringListFromJson(stored);
}

void Record::setStringList(int field, const QList<QString>& list) {
    setValue(field, compactJson(QJsonArray::fromStringList(list)));
}

std::optional<QList<QString>> Record::optionalStringListAt(int field) const {
    if (!values_[field].isValid())
        return std::nullopt;
    return stringListAt(field);
}

void Record::setOptionalStringList(int field, const std::optional<QList<QString>>& list) {
    if (list)
        setStringList(field, *list);
    else
        setValue(field, QVariant());
}

QList<qint64> Record::integerListAt(int field) const {
    QList<qint64> list;
    // An entry that is not a whole number reads as 0.
    for (const QJsonValue& item : jsonArray(values_[field]))
        list.append(item.toInteger());
    return list;
}

void Record::setIntegerList(int field, const QList<qint64>& list) {
    QJsonArray array;
    for (qint64 n : list)
        array.append(n);
    setValue(field, compactJson(array));
}

// A pending link wins over the stored id, which may be unset while both records are outside a
// context.
Record* Record::reference(int field) const {
    for (const auto& [linkField, target] : pendingLinks_) {
        if (linkField == field)
            return target;
    }
    if (!values_[field].isValid() || !context_)
        return nullptr;
    return context_->recordById(*entity_->fields[field].target, values_[field].toLongLong());
}

void Record::setReference(int field, Record* target) {
    // Read first, because link overwrites it and the former target must hear of the change too.
    Record* old = reference(field);
    link(field, target);
    // Views of either side's list refresh too.
    if (old != target) {
        if (old)
            emit old->changed();
        if (target)
            emit target->changed();
    }
}

// Stores the target's id if at least one side is inserted, and pointers if neither is. A target
// being deleted is refused before anything changes.
void Record::link(int field, Record* target) {
    if (target && target->isDeleted())
        throw StoreError::store(StoreError::invalidRecord,
                                QStringLiteral("A %1 cannot be linked to a %2 that is being deleted.")
                                    .arg(entity_->name, target->entity().name));
    // Dropped in every case, or reference would go on returning the earlier target instead of the
    // new value.
    pendingLinks_.removeIf([field](const auto& link) { return link.first == field; });
    if (!target) {
        setValue(field, QVariant());
        return;
    }
    if (!isInserted() && !target->isInserted()) {
        pendingLinks_.append({field, target});
        target->pendingPeers_.append(this);
        return;
    }
    // One inserted side pulls the other into its context before the id is stored, so setValue can
    // check the target and journal the change.
    if (!isInserted())
        target->context_->insert(this);
    else if (!target->isInserted())
        context_->insert(target);
    setValue(field, target->pk_);
}

// An inserted record asks the context; before that, only records linked by pointer can be found.
QList<Record*> Record::linkedRecords(const RecordSchema& child, int field) const {
    if (isInserted())
        return context_->linkedRecords(*this, child, field);
    QList<Record*> pending;
    for (Record* peer : pendingPeers_) {
        // Relinking leaves the peer in its former target's list, so its present link decides. If a
        // record moves from X to Y, X still lists it, but reference returns Y and X skips it.
        if (&peer->entity() == &child && peer->reference(field) == this)
            pending.append(peer);
    }
    return pending;
}
