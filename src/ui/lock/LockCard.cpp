/*
 * Supplies the texts and reminder rows of the lock's card, worked out from the session, deck or
 * card handed to each call. The wording and the choice of reminders come mostly from QuizText,
 * QuizCardText and ReminderWindow; the code here fetches their inputs and turns null into empty
 * results where it reads a pointer itself. Texts and rows that depend on the time use the
 * session's clock at the moment of the call, so they have to be asked for again as time passes.
 */
#include "ui/lock/LockCard.h"

#include "core/Calendar.h"
#include "quiz/BufferTier.h"
#include "quiz/QuizSession.h"
#include "quiz/QuizText.h"
#include "reminders/ReminderWindow.h"
#include "ui/lock/QuizCardText.h"
#include "model/Card.h"
#include "model/Deck.h"

#include <QFontDatabase>

#include <QVariantMap>

namespace {

// The caller decides whether the reminder is open, and that also shapes the due label. An item
// without a short name is shown by its category's name.
QVariantMap reminderRow(const ReminderItem& item, const QDateTime& now, bool open,
                        const QDateTime& lockStart) {
    const Calendar calendar = Calendar::system();
    return {
        {QStringLiteral("id"), item.id},
        {QStringLiteral("name"), item.shortName.isEmpty() ? item.categoryName : item.shortName},
        {QStringLiteral("title"), item.title},
        {QStringLiteral("colour"), item.categoryColour},
        {QStringLiteral("date"), QuizText::dateTime(item.due, calendar)},
        {QStringLiteral("dueLabel"), QuizText::dueLabel(item.due, now, open)},
        {QStringLiteral("open"), open},
        {QStringLiteral("acknowledged"), ReminderWindow::isAcknowledged(item, lockStart)},
    };
}

} // namespace

LockCard::LockCard(QObject* parent) : QObject(parent) {}

QString LockCard::headerLabel(Deck* deck, Card* card) const {
    return QuizCardText::headerLabel(deck, card);
}

bool LockCard::isSentence(const QString& prompt) const {
    return QuizCardText::isSentence(prompt);
}

// A missing card and a card without a hint both give an empty text.
QString LockCard::hint(Card* card) const {
    return card != nullptr ? card->hint().value_or(QString()) : QString();
}

QString LockCard::promptFontFamily(Deck* deck) const {
    if (deck == nullptr)
        return {};
    const QString name = deck->promptFont().value_or(QString());
    // A font that is not installed gives an empty name, just as no font does. The name must match
    // an installed family exactly, including case.
    if (name.isEmpty() || !QFontDatabase::families().contains(name))
        return {};
    return name;
}

QStringList LockCard::promiseParts(const QString& promise) const {
    const std::optional<QuizCardText::Span> span = QuizCardText::promiseBoldSpan(promise);
    if (!span)
        return {promise};
    // Before, inside and after the bold span: start 4 and length 6 give the first 4 characters,
    // the next 6, and the rest from 10. Without a span the list has one entry, so callers must
    // check its size.
    return {promise.left(span->start), promise.mid(span->start, span->length),
            promise.mid(span->start + span->length)};
}

QString LockCard::promise(QuizSession* session) const {
    if (session == nullptr)
        return {};
    return QuizText::promise(session->clock().now(), session->tierIndex(), session->tierTable(),
                             session->firstQuestionPending());
}

QString LockCard::missLine(QuizSession* session) const {
    // Once the answer was right nothing is left to miss, also while the lock
    // waits for the backup.
    if (session == nullptr || session->phaseKind() != QuizSession::PhaseKind::answering)
        return {};
    return QuizText::missLine(session->tierIndex(), session->tierTable(),
                              session->firstQuestionPending());
}

QString LockCard::bufferFooter(QuizSession* session) const {
    if (session == nullptr)
        return {};
    // The line about a drop takes precedence; the plain buffer time shows only when there is none.
    if (const std::optional<QString> dropped = QuizText::droppedLine(
            session->tierBeforeIndex(), session->tierIndex(), session->tierTable()))
        return *dropped;
    return QStringLiteral("Buffer time is %1 min").arg(session->tier().minutes(session->tierTable()));
}

QString LockCard::comesBack(qint64 count) const {
    return QuizText::comesBack(count);
}

QString LockCard::escaped(const QString& text) const {
    return text.toHtmlEscaped();
}

int LockCard::rungMinutes(const QList<qint64>& table, int rung) const {
    // The rung goes through clamp first, so the table lookup never sees the raw number.
    return int(BufferTier{BufferTier::clamp(rung)}.minutes(table));
}

int LockCard::firstMinutes(const QList<qint64>& table) const {
    // An empty table falls back to 10 minutes here and to 60 in lastMinutes(); {5, 15} gives 5 and
    // 15.
    return table.isEmpty() ? 10 : int(table.first());
}

int LockCard::lastMinutes(const QList<qint64>& table) const {
    return table.isEmpty() ? 60 : int(table.last());
}

QVariantList LockCard::dueReminders(QuizSession* session) const {
    QVariantList rows;
    if (session == nullptr)
        return rows;
    // Read once, so the selection and all the labels go by the same moment.
    const QDateTime now = session->clock().now();
    for (const ReminderItem& item : ReminderWindow::dueForAcknowledgement(
             session->reminders(), now, session->reminderWindowHours()))
        rows.append(reminderRow(item, now, true, session->lockStart()));
    // These are passed as open without a further test, since the selection already applied the
    // reminder window.
    return rows;
}

QVariantList LockCard::comingUpReminders(QuizSession* session) const {
    QVariantList rows;
    if (session == nullptr)
        return rows;
    const QDateTime now = session->clock().now();
    // Here each item is tested against the window on its own, so open can differ from row to row.
    for (const ReminderItem& item : session->comingUpReminders())
        rows.append(reminderRow(item, now, item.isVisible(now, session->reminderWindowHours()),
                                session->lockStart()));
    return rows;
}
