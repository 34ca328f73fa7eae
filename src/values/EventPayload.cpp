/*
 * Builds event payloads and converts them to JSON bytes and back. On writing, toJson visits the
 * held alternative, the matching fieldsOf supplies its members, and encoded turns the object into
 * bytes. Reading runs the other way: decoded parses, fromJson finds the member that names a case,
 * and readFields builds that case from its object. The keys in fieldsOf and readFields must agree,
 * or stored payloads no longer read back.
 */
#include "values/EventPayload.h"

#include "core/DecodingError.h"
#include "core/JsonRead.h"

#include <optional>
#include <utility>

namespace {

QString memberName(EventPayload::Case c) {
    return rawValue(c);
}

// No fields still means an object, so this case is written as {"none":{}}.
QJsonObject fieldsOf(const EventPayload::None&) {
    return {};
}
QJsonObject fieldsOf(const EventPayload::AppNotRunning& p) {
    return {{QStringLiteral("from"), JSONCoding::date(p.from)},
            {QStringLiteral("to"), JSONCoding::date(p.to)}};
}
QJsonObject fieldsOf(const EventPayload::CardAnswered& p) {
    // Result and context are stored by raw name, not by number, so reordering their enumerators
    // along with their name tables leaves stored payloads readable.
    return {{QStringLiteral("cardID"), p.cardID},
            {QStringLiteral("deckID"), p.deckID},
            {QStringLiteral("result"), rawValue(p.result)},
            {QStringLiteral("responseMs"), p.responseMs},
            {QStringLiteral("context"), rawValue(p.context)}};
}
QJsonObject fieldsOf(const EventPayload::DeckImported& p) {
    return {{QStringLiteral("deckID"), p.deckID},
            {QStringLiteral("cardsAdded"), p.cardsAdded},
            {QStringLiteral("cardsUpdated"), p.cardsUpdated}};
}
QJsonObject fieldsOf(const EventPayload::Reminder& p) {
    return {{QStringLiteral("reminderID"), p.reminderID}};
}
QJsonObject fieldsOf(const EventPayload::Session& p) {
    return {{QStringLiteral("sessionID"), p.sessionID}};
}
QJsonObject fieldsOf(const EventPayload::Block& p) {
    return {{QStringLiteral("sessionID"), p.sessionID},
            {QStringLiteral("blockIndex"), p.blockIndex},
            {QStringLiteral("outcome"), rawValue(p.outcome)},
            {QStringLiteral("plannedMinutes"), p.plannedMinutes},
            {QStringLiteral("actualMinutes"), p.actualMinutes}};
}
QJsonObject fieldsOf(const EventPayload::Minutes& p) {
    return {{QStringLiteral("_0"), p.value}};
}

EventPayload readFields(EventPayload::Case c, const JsonObjectReader& r) {
    using C = EventPayload::Case;
    switch (c) {
    case C::none:
        return EventPayload::None{};
    case C::appNotRunning:
        return EventPayload::AppNotRunning{r.date(u"from"), r.date(u"to")};
    case C::cardAnswered:
        // Braced initialisers run from left to right, so the fields are read in this order and the
        // first one that throws ends the reading.
        return EventPayload::CardAnswered{
            r.string(u"cardID"), r.string(u"deckID"), r.enumeration<ReviewResult>(u"result"),
            r.int64(u"responseMs"), r.enumeration<ReviewContext>(u"context")};
    case C::deckImported:
        return EventPayload::DeckImported{r.string(u"deckID"), r.int64(u"cardsAdded"),
                                          r.int64(u"cardsUpdated")};
    case C::reminder:
        return EventPayload::Reminder{r.string(u"reminderID")};
    case C::session:
        return EventPayload::Session{r.string(u"sessionID")};
    case C::block:
        // The values fill the struct by position. Three of them are qint64, so swapping two would
        // compile and silently mix up the index and the minutes.
        return EventPayload::Block{r.string(u"sessionID"), r.int64(u"blockIndex"),
                                   r.enumeration<BlockOutcome>(u"outcome"),
                                   r.int64(u"plannedMinutes"), r.int64(u"actualMinutes")};
    // Handled after the switch, so that every path returns a payload.
    case C::minutes:
        break;
    }
    return EventPayload::Minutes{r.int64(u"_0")};
}

} // namespace

// The factories take strings and dates by value and move them in, so a caller that passes a
// temporary pays for no copy.
EventPayload EventPayload::appNotRunning(QDateTime from, QDateTime to) {
    return AppNotRunning{std::move(from), std::move(to)};
}

EventPayload EventPayload::cardAnswered(QString cardID, QString deckID, ReviewResult result,
                                        qint64 responseMs, ReviewContext context) {
    return CardAnswered{std::move(cardID), std::move(deckID), result, responseMs, context};
}

EventPayload EventPayload::deckImported(QString deckID, qint64 cardsAdded, qint64 cardsUpdated) {
    return DeckImported{std::move(deckID), cardsAdded, cardsUpdated};
}

EventPayload EventPayload::reminder(QString reminderID) {
    return Reminder{std::move(reminderID)};
}

EventPayload EventPayload::session(QString sessionID) {
    return Session{std::move(sessionID)};
}

EventPayload EventPayload::block(QString sessionID, qint64 blockIndex, BlockOutcome outcome,
                                 qint64 plannedMinutes, qint64 actualMinutes) {
    return Block{std::move(sessionID), blockIndex, outcome, plannedMinutes, actualMinutes};
}

EventPayload EventPayload::minutes(qint64 minutes) {
    return Minutes{minutes};
}

const JsonEncoder& EventPayload::encoder() {
    // Made once (thread-safe static initialisation) and only read afterwards.
    static const JsonEncoder instance{.prettyPrinted = false, .escapesSlashes = true};
    return instance;
}

const JsonDecoder& EventPayload::decoder() {
    static const JsonDecoder instance{};
    return instance;
}

QJsonObject EventPayload::toJson() const {
    // The generic lambda picks the fieldsOf overload for the held type; a new alternative without
    // an overload does not compile.
    const QJsonObject fields = std::visit([](const auto& p) { return fieldsOf(p); }, value_);
    // The name comes from the variant's index cast to Case, so it fits the fields only while Value
    // and Case list their entries in the same order.
    return {{memberName(which()), fields}};
}

EventPayload EventPayload::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader top(value, path);
    // Members that name no case are ignored; exactly one case must remain.
    std::optional<Case> found;
    int count = 0;
    // Every case name is tried instead of stopping at the first hit, so that a second one is
    // noticed. An object with "session" and an unknown "extra" counts 1 and is read; one with
    // "session" and "block" counts 2, an empty one 0, and both are refused.
    for (const Case c : allCases<Case>()) {
        if (top.json().contains(memberName(c))) {
            found = c;
            ++count;
        }
    }
    // Past this check `found` is certainly set, which the dereference below relies on.
    if (count != 1)
        throw DecodingError(DecodingError::Kind::typeMismatch, path,
                            QStringLiteral("Invalid number of keys found, expected one."));
    // The case's value must be an object, even for none.
    return readFields(*found, top.object(memberName(*found)));
}

QByteArray EventPayload::encoded() const {
    return encoder().encode(toJson());
}

EventPayload EventPayload::decoded(const QByteArray& bytes) {
    return fromJson(decoder().parse(bytes));
}

// The result for unreadable bytes equals a stored none, so callers can't tell the two apart. Only
// DecodingError is caught; any other exception passes through.
EventPayload EventPayload::decodedOrNone(const QByteArray& bytes) {
    try {
        return decoded(bytes);
    } catch (const DecodingError&) {
        return {};
    }
}
