/*
 * Converts each part of a backup between its struct and a QJsonObject. A toJson and its fromJson
 * form a pair that must use the same keys: what toJson writes unconditionally, fromJson demands,
 * and what it leaves out when unset is read back as unset. Raw bytes travel as Base64 text. Nested
 * types are handed their own path, so a fault names its exact place. Events are more lenient: a
 * payload that cannot be decoded is kept as bytes instead of failing the read, and those bytes
 * then stand in for the payload when it is stored.
 */
#include "formats/BackupFile.h"

#include "core/DecodingError.h"
#include "core/JSONCoding.h"
#include "core/JsonRead.h"

#include <QJsonArray>

namespace {

using JSONCoding::arrayOf;

// An unset date leaves no key at all, rather than a null.
void insertDate(QJsonObject& json, const QString& key, const std::optional<QDateTime>& date) {
    if (date)
        json.insert(key, JSONCoding::date(*date));
}

void insertText(QJsonObject& json, const QString& key, const std::optional<QString>& text) {
    if (text)
        json.insert(key, *text);
}

// toBase64 pads its text to a multiple of four characters, which base64() insists on when reading.
// Bytes that are set but empty still write the key, with an empty text.
void insertBytes(QJsonObject& json, const QString& key, const std::optional<QByteArray>& bytes) {
    if (bytes)
        json.insert(key, QString::fromLatin1(bytes->toBase64()));
}

// Standard Base64 with padding; anything else fails the read.
QByteArray base64(const QJsonValue& value, const QString& path) {
    const QString text = JsonRead::string(value, path);
    // The option makes the decoder fail at a character outside the alphabet; by default it would
    // skip it and return damaged bytes.
    auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The decoder also takes text without its padding, so the length is checked separately: "QUI"
    // decodes to "AB" but has 3 characters and is refused, while "QUI=" passes. An empty text
    // passes and gives empty bytes.
    if (!decoded || text.size() % 4 != 0)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("The text is not valid Base64."));
    return std::move(*decoded);
}

// Absent and broken are told apart: no key gives nullopt, but a key with bad Base64 throws and so
// fails the read of the entry.
std::optional<QByteArray> optionalBytes(const JsonObjectReader& r, QStringView key) {
    if (!r.has(key))
        return std::nullopt;
    return base64(r.json().value(key), r.pathOf(key));
}

template <typename T>
QList<T> listOf(const JsonObjectReader& r, QStringView key) {
    return r.list(key, [](const QJsonValue& v, const QString& p) { return T::fromJson(v, p); });
}

template <typename T>
std::optional<QList<T>> optionalListOf(const JsonObjectReader& r, QStringView key) {
    if (!r.has(key))
        return std::nullopt;
    return listOf<T>(r, key);
}

} // namespace

// The counts and the FSRS state are written even at their defaults, because the reader requires
// them; only the two dates may be missing.
QJsonObject BackupFile::CardStats::toJson() const {
    QJsonObject json{{QStringLiteral("seen"), seen},
                     {QStringLiteral("correct"), correct},
                     {QStringLiteral("missed"), missed},
                     {QStringLiteral("streak"), streak},
                     {QStringLiteral("fsrs"), fsrs.toJson()}};
    insertDate(json, QStringLiteral("lastMissedAt"), lastMissedAt);
    insertDate(json, QStringLiteral("lastCorrectAt"), lastCorrectAt);
    return json;
}

BackupFile::CardStats BackupFile::CardStats::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    // The braces fill the fields by position, so this order must match the declaration: the four
    // counts share a type, and a swap would compile. Braced values are also evaluated from left to
    // right, so this is the order in which faults are found.
    return {r.int64(u"seen"),
            r.int64(u"correct"),
            r.int64(u"missed"),
            r.int64(u"streak"),
            r.optionalDate(u"lastMissedAt"),
            r.optionalDate(u"lastCorrectAt"),
            FSRSState::fromJson(r.required(u"fsrs"), r.pathOf(u"fsrs"))};
}

// writeTo prints decks through BackupDeckText::appendDeck instead of calling this, so a member
// added here has to appear there too for both forms to agree.
QJsonObject BackupFile::Deck::toJson() const {
    QJsonObject statuses;
    // JSON keys are text, so the status of unit 3 goes under "3". QString::number gives the one
    // spelling that fromJson accepts.
    for (auto it = unitStatuses.cbegin(); it != unitStatuses.cend(); ++it)
        statuses.insert(QString::number(it.key()), rawValue(it.value()));
    QJsonObject stats;
    for (auto it = cardStats.cbegin(); it != cardStats.cend(); ++it)
        stats.insert(it.key(), it.value().toJson());
    return {{QStringLiteral("file"), file.toJson()},
            {QStringLiteral("mixWeight"), mixWeight},
            {QStringLiteral("enabled"), enabled},
            {QStringLiteral("answerMode"), rawValue(answerMode)},
            {QStringLiteral("currentUnit"), currentUnit},
            {QStringLiteral("unitStatuses"), statuses},
            {QStringLiteral("cardStats"), stats}};
}

// The parts are not checked against each other: currentUnit, the unit indexes and the card ids are
// taken without comparing them with what the deck's file holds.
BackupFile::Deck BackupFile::Deck::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    Deck deck;
    deck.file = DeckFile::fromJson(r.required(u"file"), r.pathOf(u"file"));
    deck.mixWeight = r.number(u"mixWeight");
    deck.enabled = r.boolean(u"enabled");
    deck.answerMode = r.enumeration<AnswerMode>(u"answerMode");
    deck.currentUnit = r.int64(u"currentUnit");
    const JsonObjectReader statuses = r.object(u"unitStatuses");
    for (auto it = statuses.json().begin(); it != statuses.json().end(); ++it) {
        const QString keyPath = statuses.pathOf(it.key());
        bool ok = false;
        const qint64 index = it.key().toLongLong(&ok);
        // Only the plain spelling of a number counts as a key. "07" parses to 7 but prints as "7",
        // so it is refused; otherwise "7" and "07" in one object would land on the same index and
        // one status would overwrite the other. A number too large for 64 bits leaves ok false.
        if (!ok || QString::number(index) != it.key())
            throw DecodingError(DecodingError::Kind::dataCorrupted, keyPath,
                                QStringLiteral("\"%1\" is not a unit index.").arg(it.key()));
        // The map sorts by number, so unit 2 comes before unit 10 again, although as JSON keys
        // "10" sorts before "2".
        deck.unitStatuses.insert(index, JsonRead::enumeration<UnitStatus>(it.value(), keyPath));
    }
    const JsonObjectReader stats = r.object(u"cardStats");
    for (auto it = stats.json().begin(); it != stats.json().end(); ++it)
        deck.cardStats.insert(it.key(), CardStats::fromJson(it.value(), stats.pathOf(it.key())));
    return deck;
}

QJsonObject BackupFile::BlockAccounting::toJson() const {
    return {{QStringLiteral("blockIndex"), blockIndex},
            {QStringLiteral("activity"), activity},
            {QStringLiteral("plannedMinutes"), plannedMinutes},
            {QStringLiteral("actualMinutes"), actualMinutes},
            {QStringLiteral("outcome"), rawValue(outcome)}};
}

BackupFile::BlockAccounting BackupFile::BlockAccounting::fromJson(const QJsonValue& value,
                                                                  const QString& path) {
    const JsonObjectReader r(value, path);
    // Filled by position: plannedMinutes and actualMinutes have the same type, so the compiler
    // would not notice them swapped.
    return {r.int64(u"blockIndex"), r.string(u"activity"), r.int64(u"plannedMinutes"),
            r.int64(u"actualMinutes"), r.enumeration<BlockOutcome>(u"outcome")};
}

QJsonObject BackupFile::SessionState::toJson() const {
    QJsonObject json{{QStringLiteral("status"), rawValue(status)},
                     {QStringLiteral("blockProgress"), blockProgress},
                     {QStringLiteral("blocks"), arrayOf(blocks)}};
    insertDate(json, QStringLiteral("startedAt"), startedAt);
    return json;
}

BackupFile::SessionState BackupFile::SessionState::fromJson(const QJsonValue& value,
                                                            const QString& path) {
    const JsonObjectReader r(value, path);
    // startedAt stands second, as in the struct, although toJson adds it last. Members are found
    // by key, so only the order of the fields matters here.
    return {r.enumeration<SessionStatus>(u"status"), r.optionalDate(u"startedAt"),
            r.int64(u"blockProgress"), listOf<BlockAccounting>(r, u"blocks")};
}

// writeTo prints review entries through BackupHistoryText, not through this object, so a change to
// a key or a value here has to be made there as well.
QJsonObject BackupFile::ReviewLogEntry::toJson() const {
    return {{QStringLiteral("cardId"), cardId},
            {QStringLiteral("timestamp"), JSONCoding::date(timestamp)},
            {QStringLiteral("result"), rawValue(result)},
            {QStringLiteral("responseMs"), responseMs},
            {QStringLiteral("context"), rawValue(context)}};
}

BackupFile::ReviewLogEntry BackupFile::ReviewLogEntry::fromJson(const QJsonValue& value,
                                                                const QString& path) {
    const JsonObjectReader r(value, path);
    // An unknown result or context fails the read, unlike an event's kind, because both are held
    // as enumerations and have no place for foreign text.
    return {r.string(u"cardId"), r.date(u"timestamp"), r.enumeration<ReviewResult>(u"result"),
            r.int64(u"responseMs"), r.enumeration<ReviewContext>(u"context")};
}

// Ends in one of three states. Bytes that decode and encode back identically set only `payload`;
// bytes that decode but encode differently set both `payload` and `payloadData`; bytes that do not
// decode set only `payloadData`, and `payload` keeps its default value.
BackupFile::EventEntry BackupFile::EventEntry::fromStored(QString id, QDateTime timestamp,
                                                          QString kind,
                                                          std::optional<QString> reason,
                                                          const QByteArray& payload) {
    EventEntry entry{std::move(id), std::move(timestamp), std::move(kind), std::move(reason), {},
                     std::nullopt};
    try {
        entry.payload = EventPayload::decoded(payload);
        // Bytes that decode but would not be written back the same way (a
        // member of a newer version, say) are kept as they are.
        if (entry.payload.encoded() != payload)
            entry.payloadData = payload;
    } catch (const DecodingError&) {
        entry.payloadData = payload;
    }
    return entry;
}

// payloadData wins whenever it is set, so bytes that were not understood go back into the store
// unchanged. Code that changes `payload` must also reset payloadData, or the change never reaches
// the store.
QByteArray BackupFile::EventEntry::storedPayload() const {
    return payloadData ? *payloadData : payload.encoded();
}

QJsonObject BackupFile::EventEntry::toJson() const {
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("timestamp"), JSONCoding::date(timestamp)},
                     {QStringLiteral("kind"), kind}};
    insertText(json, QStringLiteral("reason"), reason);
    // Starts from the decoded payload, which is the default one if the stored bytes could not be
    // decoded. It stays in place when those bytes do not hold a JSON object.
    QJsonObject payloadJson = payload.toJson();
    if (payloadData) {
        // Readers that do not know "payloadData" still find the payload
        // object, when the stored bytes hold one.
        try {
            // Bytes that are not JSON throw here. That affects only the readable "payload" member,
            // since "payloadData" below still carries them in full.
            const QJsonValue raw = EventPayload::decoder().parse(*payloadData);
            if (raw.isObject())
                payloadJson = raw.toObject();
        } catch (const DecodingError&) {
        }
        insertBytes(json, QStringLiteral("payloadData"), payloadData);
    }
    // Written in every case, because fromJson demands a payload object even beside "payloadData".
    json.insert(QStringLiteral("payload"), payloadJson);
    return json;
}

BackupFile::EventEntry BackupFile::EventEntry::fromJson(const QJsonValue& value,
                                                        const QString& path) {
    const JsonObjectReader r(value, path);
    EventEntry entry;
    entry.id = r.string(u"id");
    entry.timestamp = r.date(u"timestamp");
    entry.kind = r.string(u"kind"); // kinds of newer versions are kept as written
    entry.reason = r.optionalString(u"reason");
    // Asked for before payloadData is looked at, so an event without a payload object fails the
    // read even if its bytes are there.
    const JsonObjectReader payload = r.object(u"payload");
    entry.payloadData = optionalBytes(r, u"payloadData");
    // When payloadData is present, the payload object is not decoded and `payload` keeps its
    // default value. An event whose stored bytes had an extra member thus comes back with those
    // bytes only, and storedPayload still returns the same ones.
    if (!entry.payloadData) {
        try {
            // A fault in the payload is caught here, so one unfamiliar event does not fail the
            // whole backup as a bad id or timestamp would. The bytes kept are a new encoding of
            // the parsed object, not the file's own text.
            entry.payload = EventPayload::fromJson(payload.json(), payload.path());
        } catch (const DecodingError&) {
            // A payload of a case this version does not know: kept as found.
            entry.payloadData = EventPayload::encoder().encode(payload.json());
        }
    }
    return entry;
}

QJsonObject BackupFile::AppStateSnapshot::toJson() const {
    QJsonObject json{{QStringLiteral("tier"), tier}};
    insertDate(json, QStringLiteral("nextInterruptAt"), nextInterruptAt);
    insertDate(json, QStringLiteral("lastBackupAt"), lastBackupAt);
    insertDate(json, QStringLiteral("lastHeartbeatAt"), lastHeartbeatAt);
    // An empty list is written as an empty array and read back as set; only an unset one has no
    // key.
    if (recentlyAskedKeys)
        json.insert(QStringLiteral("recentlyAskedKeys"),
                    QJsonArray::fromStringList(*recentlyAskedKeys));
    return json;
}

BackupFile::AppStateSnapshot BackupFile::AppStateSnapshot::fromJson(const QJsonValue& value,
                                                                    const QString& path) {
    const JsonObjectReader r(value, path);
    // The three dates share one type, so their order has to follow the struct. The key list starts
    // unset and is filled only if its key is there.
    AppStateSnapshot state{r.int64(u"tier"), r.optionalDate(u"nextInterruptAt"),
                           r.optionalDate(u"lastBackupAt"), r.optionalDate(u"lastHeartbeatAt"),
                           std::nullopt};
    if (r.has(u"recentlyAskedKeys"))
        state.recentlyAskedKeys = r.stringList(u"recentlyAskedKeys");
    return state;
}

QJsonObject BackupFile::BlockRecordEntry::toJson() const {
    QJsonObject json{{QStringLiteral("blockIndex"), blockIndex},
                     {QStringLiteral("activity"), activity},
                     {QStringLiteral("plannedMinutes"), plannedMinutes},
                     {QStringLiteral("actualMinutes"), actualMinutes},
                     {QStringLiteral("outcome"), rawValue(outcome)}};
    // The kind is optional, unlike the outcome: a record without one leaves out the key and is
    // read back without a kind.
    if (kind)
        json.insert(QStringLiteral("kind"), rawValue(*kind));
    insertDate(json, QStringLiteral("recordedAt"), recordedAt);
    return json;
}

BackupFile::BlockRecordEntry BackupFile::BlockRecordEntry::fromJson(const QJsonValue& value,
                                                                    const QString& path) {
    const JsonObjectReader r(value, path);
    // Filled in the order of the declaration, where the kind comes third, although toJson inserts
    // it after the required members.
    return {r.int64(u"blockIndex"),
            r.string(u"activity"),
            r.optionalEnumeration<BlockKind>(u"kind"),
            r.int64(u"plannedMinutes"),
            r.int64(u"actualMinutes"),
            r.enumeration<BlockOutcome>(u"outcome"),
            r.optionalDate(u"recordedAt")};
}

// pausedSeconds is a double, and a value that is not finite passes through here unnoticed. It
// throws an EncodingError only when the text is printed, where writeTo locates it by the entry's
// index under "occurrences".
QJsonObject BackupFile::OccurrenceEntry::toJson() const {
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("sessionId"), sessionId},
                     {QStringLiteral("scheduledStart"), JSONCoding::date(scheduledStart)},
                     {QStringLiteral("status"), rawValue(status)},
                     {QStringLiteral("blockIndex"), blockIndex},
                     {QStringLiteral("resets"), resets},
                     {QStringLiteral("pausedSeconds"), pausedSeconds},
                     {QStringLiteral("blocks"), arrayOf(blocks)}};
    insertDate(json, QStringLiteral("mustStartBy"), mustStartBy);
    insertDate(json, QStringLiteral("startedAt"), startedAt);
    insertDate(json, QStringLiteral("blockStartedAt"), blockStartedAt);
    insertDate(json, QStringLiteral("pausedAt"), pausedAt);
    insertDate(json, QStringLiteral("pausedUntil"), pausedUntil);
    insertText(json, QStringLiteral("pauseReason"), pauseReason);
    insertDate(json, QStringLiteral("finishedAt"), finishedAt);
    insertDate(json, QStringLiteral("nagSkippedAt"), nagSkippedAt);
    // The bytes are carried as they are, without a look at what they contain.
    insertBytes(json, QStringLiteral("blocksSnapshot"), blocksSnapshot);
    return json;
}

BackupFile::OccurrenceEntry BackupFile::OccurrenceEntry::fromJson(const QJsonValue& value,
                                                                  const QString& path) {
    const JsonObjectReader r(value, path);
    // Filled by name rather than by position: with so many optional dates of one type, a wrong
    // order in a braced list would compile and mix them up.
    OccurrenceEntry e;
    e.id = r.string(u"id");
    e.sessionId = r.string(u"sessionId");
    e.scheduledStart = r.date(u"scheduledStart");
    e.mustStartBy = r.optionalDate(u"mustStartBy");
    // The status is not compared with the dates, so a pending occurrence that has a finishedAt is
    // read as it stands.
    e.status = r.enumeration<SessionStatus>(u"status");
    e.startedAt = r.optionalDate(u"startedAt");
    e.blockIndex = r.int64(u"blockIndex");
    e.blockStartedAt = r.optionalDate(u"blockStartedAt");
    e.pausedAt = r.optionalDate(u"pausedAt");
    e.pausedUntil = r.optionalDate(u"pausedUntil");
    e.pauseReason = r.optionalString(u"pauseReason");
    e.resets = r.int64(u"resets");
    e.pausedSeconds = r.number(u"pausedSeconds");
    e.finishedAt = r.optionalDate(u"finishedAt");
    e.nagSkippedAt = r.optionalDate(u"nagSkippedAt");
    e.blocksSnapshot = optionalBytes(r, u"blocksSnapshot");
    e.blocks = listOf<BlockRecordEntry>(r, u"blocks");
    return e;
}

// `deleted` is written even when false, because the reader requires it. The new start, name and
// blocks have a key only where the override sets them, so an override that merely renames has just
// "name" beside the required members.
QJsonObject BackupFile::OverrideEntry::toJson() const {
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("sessionId"), sessionId},
                     {QStringLiteral("originalStart"), JSONCoding::date(originalStart)},
                     {QStringLiteral("deleted"), deleted}};
    insertDate(json, QStringLiteral("newStart"), newStart);
    insertText(json, QStringLiteral("name"), name);
    insertBytes(json, QStringLiteral("blocksData"), blocksData);
    return json;
}

BackupFile::OverrideEntry BackupFile::OverrideEntry::fromJson(const QJsonValue& value,
                                                              const QString& path) {
    const JsonObjectReader r(value, path);
    // Filled by position, with `deleted` last as declared. The id and sessionId are both strings,
    // so swapping them would compile.
    return {r.string(u"id"),
            r.string(u"sessionId"),
            r.date(u"originalStart"),
            r.optionalDate(u"newStart"),
            r.optionalString(u"name"),
            optionalBytes(r, u"blocksData"),
            r.boolean(u"deleted")};
}

// `pasted` is a plain string and is written even when empty, whereas fileData and editingDeckId
// have no key while unset.
QJsonObject BackupFile::DraftEntry::toJson() const {
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("title"), title},
                     {QStringLiteral("unitLabel"), unitLabel},
                     {QStringLiteral("answerMode"), rawValue(answerMode)},
                     {QStringLiteral("step"), step},
                     {QStringLiteral("pasted"), pasted},
                     {QStringLiteral("attempts"), attempts},
                     {QStringLiteral("updatedAt"), JSONCoding::date(updatedAt)}};
    // JSON strings hold text, and these bytes may be anything, hence Base64. It takes 4 characters
    // for 3 bytes, so 300 bytes become 400 characters.
    insertBytes(json, QStringLiteral("fileData"), fileData);
    insertText(json, QStringLiteral("editingDeckId"), editingDeckId);
    return json;
}

BackupFile::DraftEntry BackupFile::DraftEntry::fromJson(const QJsonValue& value,
                                                        const QString& path) {
    const JsonObjectReader r(value, path);
    DraftEntry d;
    d.id = r.string(u"id");
    d.title = r.string(u"title");
    d.unitLabel = r.string(u"unitLabel");
    d.answerMode = r.enumeration<AnswerMode>(u"answerMode");
    d.step = r.int64(u"step");
    // Neither this method nor BackupFile::fromJson catches a Base64 fault, so one damaged draft
    // fails the whole read.
    d.fileData = optionalBytes(r, u"fileData");
    d.pasted = r.string(u"pasted");
    d.attempts = r.int64(u"attempts");
    d.editingDeckId = r.optionalString(u"editingDeckId");
    d.updatedAt = r.date(u"updatedAt");
    return d;
}
