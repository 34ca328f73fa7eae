/*
 * Turns one event into display strings and keeps no state: the caller supplies the calendar and
 * the locale's format. `row` asks `time` for the first column and `detail` for the last, and
 * `detail` puts the reason ahead of whatever `detailText` makes of the payload. Words such as
 * "missed" and "min" are fixed English; the format shapes the times alone.
 */
#include "ui/stats/EventRows.h"

#include "model/Event.h"

namespace EventRows {

namespace {

QString number(qint64 value) {
    return QString::number(value);
}

QString contextWord(ReviewContext context) {
    switch (context) {
    case ReviewContext::interrupt:
        return QStringLiteral("interrupt");
    case ReviewContext::session:
        return QStringLiteral("session");
    case ReviewContext::manual:
        break;
    }
    // `manual` arrives here through its break, as would a value outside the enum, so each path
    // returns a word. The switch has no default, which lets a compiler warn about a new
    // enumerator.
    return QStringLiteral("manual");
}

QString outcomeWord(BlockOutcome outcome) {
    switch (outcome) {
    case BlockOutcome::completed:
        return QStringLiteral("completed");
    case BlockOutcome::overridden:
        return QStringLiteral("overridden");
    case BlockOutcome::expired:
        break;
    }
    return QStringLiteral("expired");
}

} // namespace

std::optional<QString> detailText(const EventPayload& payload, const Calendar& calendar,
                                  const LocalFormat& format) {
    if (const auto* gap = payload.as<EventPayload::AppNotRunning>())
        return QStringLiteral("not running ") + format.time(gap->from, calendar) +
               QStringLiteral(" → ") + format.time(gap->to, calendar);
    // Card c7 of deck d1, missed after 1500 ms in a session, reads "d1/c7 missed in 1500 ms
    // (session)".
    if (const auto* answer = payload.as<EventPayload::CardAnswered>())
        return answer->deckID + QLatin1Char('/') + answer->cardID + QLatin1Char(' ') +
               (answer->result == ReviewResult::missed ? QStringLiteral("missed") : QStringLiteral("correct")) +
               QStringLiteral(" in ") + number(answer->responseMs) + QStringLiteral(" ms (") +
               contextWord(answer->context) + QLatin1Char(')');
    if (const auto* import = payload.as<EventPayload::DeckImported>())
        return import->deckID + QStringLiteral(": ") + number(import->cardsAdded) +
               QStringLiteral(" added, ") + number(import->cardsUpdated) + QStringLiteral(" updated");
    if (const auto* reminder = payload.as<EventPayload::Reminder>())
        return QStringLiteral("reminder ") + reminder->reminderID;
    if (const auto* session = payload.as<EventPayload::Session>())
        return QStringLiteral("session ") + session->sessionID;
    // The block index is written as stored, and the actual minutes come before the planned:
    // "session s1 block 2 completed 20/25 min".
    if (const auto* block = payload.as<EventPayload::Block>())
        return QStringLiteral("session ") + block->sessionID + QStringLiteral(" block ") +
               number(block->blockIndex) + QLatin1Char(' ') + outcomeWord(block->outcome) +
               QLatin1Char(' ') + number(block->actualMinutes) + QLatin1Char('/') +
               number(block->plannedMinutes) + QStringLiteral(" min");
    if (const auto* minutes = payload.as<EventPayload::Minutes>())
        return number(minutes->value) + QStringLiteral(" min");
    return std::nullopt;
}

QString detail(const std::optional<QString>& reason, const EventPayload& payload,
               const Calendar& calendar, const LocalFormat& format) {
    QStringList parts;
    if (reason)
        parts.append(*reason);
    if (const auto text = detailText(payload, calendar, format))
        parts.append(*text);
    // With neither part this is an empty string, so a row still has its detail entry.
    return parts.join(QStringLiteral(" · "));
}

QString time(const QDateTime& instant, const Calendar& calendar, const LocalFormat& format) {
    return format.dateTimeWithSeconds(instant, calendar);
}

QStringList widestTimes(const Calendar& calendar, const LocalFormat& format) {
    QStringList times;
    // Month names differ in width, so each month gives two times, 24 in all. Both have two digits
    // in every place on a 24-hour clock, and 12:59:59 and 11:59:59 PM do on a 12-hour one.
    for (int month = 1; month <= 12; ++month) {
        for (const QTime at : {QTime(12, 59, 59), QTime(23, 59, 59)})
            times.append(time(QDateTime(QDate(2026, month, 28), at, calendar.timeZone()), calendar, format));
    }
    return times;
}

QVariantMap row(const Event& event, const Calendar& calendar, const LocalFormat& format) {
    return {{QStringLiteral("time"), time(event.timestamp(), calendar, format)},
            {QStringLiteral("kind"), event.kindRaw()},
            {QStringLiteral("detail"), detail(event.reason(), event.payloadValue(), calendar, format)}};
}

} // namespace EventRows
