#pragma once

#include "values/Enumerations.h"
#include "core/JSONCoding.h"
#include "core/StoredEnum.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <concepts>
#include <string_view>
#include <type_traits>
#include <variant>

// The structured details of one logged event: exactly one of eight cases,
// each with its own fields. Stored inside an event record as compact JSON of
// the form {"<case>":{<fields>}}, e.g. {"minutes":{"_0":15}}.
//
// Equal when the same case with equal fields (dates as instants). There is
// deliberately no hashing and no ordering.
class EventPayload {
public:
    enum class Case {
        none,
        appNotRunning,
        cardAnswered,
        deckImported,
        reminder,
        session,
        block,
        minutes
    };

    struct None {
        friend bool operator==(const None&, const None&) = default;
    };
    // A gap in the heartbeat: the last stamp seen and the moment the gap was found.
    struct AppNotRunning {
        QDateTime from;
        QDateTime to;
        friend bool operator==(const AppNotRunning&, const AppNotRunning&) = default;
    };
    struct CardAnswered {
        QString cardID;
        QString deckID;
        ReviewResult result = ReviewResult::correct;
        qint64 responseMs = 0;
        ReviewContext context = ReviewContext::interrupt;
        friend bool operator==(const CardAnswered&, const CardAnswered&) = default;
    };
    struct DeckImported {
        QString deckID;
        qint64 cardsAdded = 0;
        qint64 cardsUpdated = 0;
        friend bool operator==(const DeckImported&, const DeckImported&) = default;
    };
    struct Reminder {
        QString reminderID;
        friend bool operator==(const Reminder&, const Reminder&) = default;
    };
    // `sessionID` is the occurrence key ("<session id>@<seconds>"), never the
    // bare id of the scheduled session.
    struct Session {
        QString sessionID;
        friend bool operator==(const Session&, const Session&) = default;
    };
    struct Block {
        QString sessionID; // the occurrence key, as in Session
        qint64 blockIndex = 0;
        BlockOutcome outcome = BlockOutcome::completed;
        qint64 plannedMinutes = 0;
        qint64 actualMinutes = 0;
        friend bool operator==(const Block&, const Block&) = default;
    };
    // The length of a grace period; written under the member name "_0".
    struct Minutes {
        qint64 value = 0;
        friend bool operator==(const Minutes&, const Minutes&) = default;
    };

    // Alternatives in the order of Case.
    using Value = std::variant<None, AppNotRunning, CardAnswered, DeckImported, Reminder, Session,
                               Block, Minutes>;

    template <typename T>
    static constexpr bool isCase = []<typename... Cs>(std::variant<Cs...>*) {
        return (std::same_as<T, Cs> || ...);
    }(static_cast<Value*>(nullptr));

    EventPayload() = default; // none
    // From the fields of one case, e.g. EventPayload(EventPayload::Session{key}).
    template <typename T>
        requires isCase<std::remove_cvref_t<T>>
    EventPayload(T&& fields) : value_(std::forward<T>(fields)) {}

    static EventPayload none() { return {}; }
    static EventPayload appNotRunning(QDateTime from, QDateTime to);
    static EventPayload cardAnswered(QString cardID, QString deckID, ReviewResult result,
                                     qint64 responseMs, ReviewContext context);
    static EventPayload deckImported(QString deckID, qint64 cardsAdded, qint64 cardsUpdated);
    static EventPayload reminder(QString reminderID);
    static EventPayload session(QString sessionID);
    static EventPayload block(QString sessionID, qint64 blockIndex, BlockOutcome outcome,
                              qint64 plannedMinutes, qint64 actualMinutes);
    static EventPayload minutes(qint64 minutes);

    Case which() const { return static_cast<Case>(value_.index()); }
    const Value& value() const { return value_; }
    // The fields when the payload is of case T, else null.
    template <typename T>
    const T* as() const {
        return std::get_if<T>(&value_);
    }

    // The process's one payload encoder (compact, sorted member names, "/"
    // escaped) and decoder, made on first use and shared by every writer and
    // reader of payloads so that stored bytes never depend on the caller.
    static const JsonEncoder& encoder();
    static const JsonDecoder& decoder();

    // {"<case>":{...}}; dates are written as whole UTC seconds, so a date
    // with a fraction of a second does not survive the round trip.
    QJsonObject toJson() const;
    // Throws DecodingError: "Invalid number of keys found, expected one."
    // (typeMismatch) unless exactly one member names a case; members that name
    // no case, and unknown members inside the case's object, are ignored.
    static EventPayload fromJson(const QJsonValue& value, const QString& path = {});

    // The stored bytes, written with encoder(). Cannot fail for these fields.
    QByteArray encoded() const;
    // Throws DecodingError for bytes that are not a valid payload.
    static EventPayload decoded(const QByteArray& bytes);
    // What every reader of stored payloads uses: bytes that fail to decode
    // read as none, without a report.
    static EventPayload decodedOrNone(const QByteArray& bytes);

    friend bool operator==(const EventPayload&, const EventPayload&) = default;

private:
    Value value_;
};

// The JSON member name of each case.
template <>
struct EnumNames<EventPayload::Case> {
    static constexpr std::array<std::string_view, 8> raw{
        "none",     "appNotRunning", "cardAnswered", "deckImported",
        "reminder", "session",       "block",        "minutes"};
};
