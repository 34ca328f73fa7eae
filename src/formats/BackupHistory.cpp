/*
 * Keeps the review and event logs as compact rows and turns them back into full entries. Rows
 * refer to repeated texts by index into texts_ and to payloads by offset into payloads_; both only
 * grow, so earlier rows stay valid as more are added. A plain element goes through the static
 * readPlain and then add, and addRead adds elements that were read beforehand. Any other element
 * is parsed by Qt, built by the entry's fromJson and added with addReview or addEvent. squeeze
 * comes after the additions.
 */
#include "formats/BackupHistory.h"

#include "core/JSONCoding.h"
#include "formats/BackupJsonText.h"
#include "formats/BackupPayloadText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>

namespace {

using BackupJsonText::FlatObject;
using BackupJsonText::Member;

QString latin1(QByteArrayView text) {
    return QString::fromLatin1(text.data(), text.size());
}

// Null for a missing member as well as for one that is not a string, so the result of find() can
// be passed unchecked.
template <typename E>
std::optional<E> caseNamed(const Member* m) {
    if (!m || m->kind != Member::Kind::string)
        return std::nullopt;
    return enumFromRawUtf8<E>(m->value);
}

std::optional<qint64> dateOf(const Member* m) {
    if (!m || m->kind != Member::Kind::string)
        return std::nullopt;
    return BackupJsonText::plainDateMs(m->value);
}

const Member* stringMember(const FlatObject& o, const char* key) {
    const Member* m = o.find(key);
    return m && m->kind == Member::Kind::string ? m : nullptr;
}

// The id form the writer uses: upper-case hexadecimal in 8-4-4-4-12 groups.
bool isWrittenUuid(QByteArrayView text) {
    // A lower-case id fails this test and is kept as text. Held as a QUuid it would come back from
    // idText in upper case, no longer as it was written.
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < 36; ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// One element through the full JSON reader; null after a syntax error.
std::optional<QJsonValue> parsed(const QByteArray& json, QJsonParseError& syntax) {
    // The offset in `syntax` counts from the added '['; whoever turns it into a line must add the
    // bracket too.
    const QJsonDocument document = QJsonDocument::fromJson('[' + json + ']', &syntax);
    if (syntax.error != QJsonParseError::NoError)
        return std::nullopt;
    return document.array().at(0);
}

} // namespace

qint32 BackupHistory::pooled(const QString& text) {
    const auto found = textIndex_.constFind(text);
    if (found != textIndex_.cend())
        return *found;
    // The size before the append is the new text's index: the first text gets 0, the next new one
    // 1, and the first one again still gives 0.
    const auto index = qint32(texts_.size());
    texts_.append(text);
    textIndex_.insert(text, index);
    return index;
}

// pooled runs only for a text asciiIndex_ does not have yet, so a text gets the same index whether
// it comes in here or as a QString.
qint32 BackupHistory::pooledAscii(QByteArrayView text) {
    return asciiIndex_.findOrAdd(text, [&] { return pooled(latin1(text)); });
}

void BackupHistory::squeeze() {
    reviews_.squeeze();
    events_.squeeze();
    payloads_.squeeze();
    // Only a shortcut is lost: textIndex_ stays, so a text added later still finds its old index.
    asciiIndex_.clear();
}

void BackupHistory::addReview(const BackupFile::ReviewLogEntry& entry) {
    // The braces fill Review in field order. The first two fields are both qint64, so swapping
    // them in the struct would still compile and mix up the values.
    reviews_.append({entry.timestamp.toMSecsSinceEpoch(), entry.responseMs, pooled(entry.cardId),
                     entry.result, entry.context});
}

void BackupHistory::addEvent(QByteArrayView id, qint64 timestampMs, const QString& kind,
                             const std::optional<QString>& reason, QByteArrayView storedPayload) {
    // Taken before the append: with 120 bytes stored, a 30-byte payload gets offset 120 and size
    // 30, and the next one begins at 150.
    const qsizetype payloadAt = payloads_.size();
    payloads_.append(storedPayload);
    addEventRow(id, timestampMs, pooled(kind), reason ? pooled(*reason) : -1, payloadAt,
                storedPayload.size());
}

void BackupHistory::addEventRow(QByteArrayView id, qint64 timestampMs, qint32 kind, qint32 reason,
                                qsizetype payloadAt, qsizetype payloadSize) {
    Event event;
    if (isWrittenUuid(id))
        event.id = QUuid::fromString(QLatin1StringView(id.data(), id.size()));
    // A null id tells readers to look at idText, so an id of the right form that parses to the
    // null UUID is kept as text as well.
    if (event.id.isNull())
        event.idText = pooled(QString::fromUtf8(id.data(), id.size()));
    event.timestampMs = timestampMs;
    event.kind = kind;
    event.reason = reason;
    event.payloadAt = payloadAt;
    event.payloadSize = qint32(payloadSize);
    events_.append(event);
}

void BackupHistory::addEvent(const BackupFile::EventEntry& entry) {
    addEvent(entry.id.toUtf8(), entry.timestamp.toMSecsSinceEpoch(), entry.kind, entry.reason,
             entry.storedPayload());
}

QString BackupHistory::idText(const Event& event) const {
    if (event.idText >= 0)
        return texts_[event.idText];
    // QUuid writes lower-case digits; upper case restores the form isWrittenUuid accepted, so the
    // id comes back exactly as it was read.
    return event.id.toString(QUuid::WithoutBraces).toUpper();
}

BackupFile::ReviewLogEntry BackupHistory::reviewEntry(const Review& review) const {
    return {texts_[review.cardKey], QDateTime::fromMSecsSinceEpoch(review.timestampMs, Qt::UTC),
            review.result, review.responseMs, review.context};
}

BackupFile::EventEntry BackupHistory::eventEntry(const Event& event) const {
    return BackupFile::EventEntry::fromStored(
        idText(event), QDateTime::fromMSecsSinceEpoch(event.timestampMs, Qt::UTC),
        texts_[event.kind],
        event.reason >= 0 ? std::optional<QString>(texts_[event.reason]) : std::nullopt,
        storedPayload(event).toByteArray());
}

bool BackupHistory::readPlain(const FlatObject& o, PlainReview& review) {
    // Five members, with all five names found below, leave no room for an unknown one. An element
    // with anything extra goes to the full reader.
    if (o.size() != 5)
        return false;
    const Member* cardId = stringMember(o, "cardId");
    const auto context = caseNamed<ReviewContext>(o.find("context"));
    const Member* responseMs = o.find("responseMs");
    const auto result = caseNamed<ReviewResult>(o.find("result"));
    const auto timestamp = dateOf(o.find("timestamp"));
    if (!cardId || !context || !responseMs || responseMs->kind != Member::Kind::integer ||
        !result || !timestamp)
        return false;
    review = {*timestamp, *BackupJsonText::plainInteger(responseMs->value), cardId->value,
              *result, *context};
    return true;
}

bool BackupHistory::readPlain(const FlatObject& o, QByteArray& payloads, PlainEvent& event) {
    // Four members must be the required ones; a fifth must be a string `reason`. With `"reason":
    // null` the count is 5 but stringMember gives null, so the full reader decides.
    if (o.size() != 4 && o.size() != 5)
        return false;
    const Member* id = stringMember(o, "id");
    const Member* kind = stringMember(o, "kind");
    const Member* reason = stringMember(o, "reason");
    const Member* payload = o.find("payload");
    const auto timestamp = dateOf(o.find("timestamp"));
    if (!id || !kind || !timestamp || !payload || payload->kind != Member::Kind::object ||
        (o.size() == 5 && !reason))
        return false;
    // The payload is converted last, since this appends to a buffer shared with other events: an
    // element refused by the checks above leaves nothing behind in it.
    const qsizetype payloadAt = payloads.size();
    if (!BackupPayloadText::appendStoredFromText(payloads, payload->value))
        return false;
    event.id = isWrittenUuid(id->value)
                   ? QUuid::fromString(QLatin1StringView(id->value.data(), id->value.size()))
                   : QUuid();
    // Set for either form of id, but add uses it only when event.id is null.
    event.idText = id->value;
    event.timestampMs = *timestamp;
    event.kind = kind->value;
    event.reason = reason ? std::optional<QByteArrayView>(reason->value) : std::nullopt;
    event.payloadAt = payloadAt;
    event.payloadSize = payloads.size() - payloadAt;
    return true;
}

void BackupHistory::add(const PlainReview& review) {
    reviews_.append({review.timestampMs, review.responseMs, pooledAscii(review.cardKey),
                     review.result, review.context});
}

void BackupHistory::add(const PlainEvent& plain, qsizetype payloadShift) {
    Event event;
    event.id = plain.id;
    if (event.id.isNull())
        event.idText = pooled(QString::fromUtf8(plain.idText.data(), plain.idText.size()));
    event.timestampMs = plain.timestampMs;
    event.kind = pooledAscii(plain.kind);
    event.reason = plain.reason ? pooledAscii(*plain.reason) : -1;
    // With 1000 bytes in payloads_ before the reader's buffer was appended, an event at 40 in that
    // buffer is at 1040 here.
    event.payloadAt = plain.payloadAt + payloadShift;
    event.payloadSize = qint32(plain.payloadSize);
    events_.append(event);
}

void BackupHistory::addRead(const QList<PlainReview>& reviews) {
    for (const PlainReview& review : reviews)
        add(review);
}

void BackupHistory::addRead(const QList<PlainEvent>& events, QByteArrayView payloads) {
    // The size has to be taken before the append, as it is where the reader's buffer will begin.
    const qsizetype shift = payloads_.size();
    payloads_.append(payloads);
    for (const PlainEvent& event : events)
        add(event, shift);
}

bool BackupHistory::addPlainReview(const FlatObject& o) {
    PlainReview review;
    if (!readPlain(o, review))
        return false;
    add(review);
    return true;
}

bool BackupHistory::addPlainEvent(const FlatObject& o) {
    PlainEvent event;
    if (!readPlain(o, payloads_, event))
        return false;
    // readPlain appended straight to payloads_, so payloadAt already counts from its beginning and
    // needs no shift.
    add(event, 0);
    return true;
}

bool BackupHistory::readReview(const QByteArray& json, const Path& path,
                               QJsonParseError& syntax) {
    FlatObject o;
    if (o.parse(json) && addPlainReview(o))
        return true;
    const auto value = parsed(json, syntax);
    if (!value)
        return false;
    // fromJson throws before addReview is called, so an element it refuses adds no row.
    addReview(BackupFile::ReviewLogEntry::fromJson(*value, path()));
    return true;
}

bool BackupHistory::readEvent(const QByteArray& json, const Path& path,
                              QJsonParseError& syntax) {
    FlatObject o;
    // `syntax` is set only past this point; after a plain read it is left as the caller passed it.
    if (o.parse(json) && addPlainEvent(o))
        return true;
    const auto value = parsed(json, syntax);
    if (!value)
        return false;
    addEvent(BackupFile::EventEntry::fromJson(*value, path()));
    return true;
}
