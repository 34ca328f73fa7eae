/*
 * Turns one window of plain report input into a week's figures, lists and log, and writes the
 * result as JSON. compute() goes through the blocks first, because the log rows of expired and
 * overridden sessions quote minutes summed there; the reviews follow, then the events in time
 * order, then the gaps and the off-time. Accuracies and the not-running total are worked out from
 * the finished fields on request. Nothing is kept between calls.
 */
#include "report/WeeklyReport.h"

#include "core/Calendar.h"
#include "core/DurationText.h"
#include "core/JSONCoding.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace {

// Half-open: an instant exactly at the end belongs to the next week, so adjoining weeks never both
// count it.
bool inWeek(const QDateTime& at, const QDateTime& start, const QDateTime& end) {
    return at >= start && at < end;
}

QString reasonText(const ReportInput::Event& event) {
    if (!event.reason)
        return QStringLiteral("no reason recorded");
    return QLatin1Char('"') + *event.reason + QLatin1Char('"');
}

// UTF-8 bytes order as code points do; QString's own order is by UTF-16 unit.
bool codePointLess(const QString& a, const QString& b) {
    return a.toUtf8() < b.toUtf8();
}

// What the week's work blocks of one occurrence add up to, for its log rows.
struct OccurrenceBlocks {
    qint64 overriddenMinutes = 0;
    qint64 expiredMinutes = 0;
    QStringList expiredActivities; // distinct, non-empty
};

// Sums minutes by activity label. The hash has no dependable order, so order_ remembers when each
// label was first met, which is what settles ties between equal rows.
class ActivityTally {
public:
    void add(const ReportInput::Block& block) {
        const QString label =
            block.activity.isEmpty() ? QStringLiteral("Unlabelled") : block.activity;
        auto found = rows_.find(label);
        if (found == rows_.end()) {
            order_.append(label);
            found = rows_.insert(label, {});
        }
        found->planned += block.plannedMinutes;
        // A completed block adds its actual minutes and never counts as missed, even when short.
        // Other outcomes add only the shortfall: planned 50 with actual 20 gives 30 missed and
        // nothing done. The floor at 0 keeps an overrun from lowering the missed sum.
        if (block.outcome == BlockOutcome::completed)
            found->done += block.actualMinutes;
        else
            found->missed += std::max<qint64>(0, block.plannedMinutes - block.actualMinutes);
    }

    QList<WeeklyReport::ActivityMinutes> byActivity() const {
        QList<WeeklyReport::ActivityMinutes> result;
        for (const QString& label : order_)
            result.append({label, rows_[label].done, rows_[label].planned});
        return sortedByDone(std::move(result));
    }

    // Carries the missed minutes in `done`, so the same sort serves both lists; labels with
    // nothing missed are left out.
    QList<WeeklyReport::ActivityMinutes> missedByActivity() const {
        QList<WeeklyReport::ActivityMinutes> result;
        for (const QString& label : order_) {
            if (rows_[label].missed > 0)
                result.append({label, rows_[label].missed, 0});
        }
        return sortedByDone(std::move(result));
    }

private:
    struct Row {
        qint64 done = 0;
        qint64 planned = 0;
        qint64 missed = 0;
    };

    // Equal minutes keep the order in which their labels were first met.
    static QList<WeeklyReport::ActivityMinutes>
    sortedByDone(QList<WeeklyReport::ActivityMinutes> rows) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.done > b.done; });
        return rows;
    }

    QHash<QString, Row> rows_;
    QStringList order_;
};

// "H:mm"-like text as hour and minute: pieces between colons, empty ones
// dropped, each an optionally signed decimal number; anything but exactly two
// numbers reads as none.
std::optional<std::pair<int, int>> clockReading(const QString& text) {
    QList<int> numbers;
    for (const QString& piece : text.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        qsizetype digitsFrom = 0;
        if (piece.startsWith(QLatin1Char('+')) || piece.startsWith(QLatin1Char('-')))
            digitsFrom = 1;
        const QStringView digits = QStringView(piece).sliced(digitsFrom);
        // Checked by hand because toInt would also accept blanks around the number. A piece that
        // fails here, or is too large for an int, is passed over rather than ending the reading:
        // "7:x:30" still gives 7 and 30, while "7:30:00" has three numbers and gives none.
        if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            }))
            continue;
        bool ok = false;
        const int value = piece.toInt(&ok);
        if (ok)
            numbers.append(value);
    }
    if (numbers.size() != 2)
        return std::nullopt;
    return std::pair{numbers[0], numbers[1]};
}

} // namespace

QDateTime WeeklyReport::weekEndOf(const QDateTime& weekStart, const Calendar& calendar) {
    // Not a fixed number of seconds: a week in which the clocks move by an hour lasts 167 or 169
    // hours, and fixed seconds would put the end an hour off midnight.
    const QDateTime end = calendar.addDays(weekStart, 7);
    return end.isValid() ? end : weekStart.addSecs(7 * 86'400);
}

WeeklyReport WeeklyReport::compute(const ReportInput& input, const QDateTime& weekStart,
                                   const Calendar& calendar, const QDateTime& now) {
    WeeklyReport report;
    report.weekStart = weekStart;
    report.weekEnd = weekEndOf(weekStart, calendar);
    const QDateTime& weekEnd = report.weekEnd;

    // Pointers into `input`, which outlives the call, so that sorting moves no payloads.
    QList<const ReportInput::Event*> events;
    for (const ReportInput::Event& event : input.events) {
        if (inWeek(event.at, weekStart, weekEnd))
            events.append(&event);
    }
    // The input may come in any order, but the lock tracking and the log below rely on time order.
    // Events at the same instant keep their input order.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto* a, const auto* b) { return a->at < b->at; });

    ActivityTally tally;
    QSet<QString> overriddenOccurrences;
    QHash<QString, OccurrenceBlocks> byOccurrence;
    for (const ReportInput::Block& block : input.blocks) {
        if (!block.isWork || !inWeek(block.at, weekStart, weekEnd))
            continue;
        tally.add(block);
        // Creates an empty entry at the first block of an occurrence. Blocks that name no
        // occurrence share the key "".
        OccurrenceBlocks& occurrence = byOccurrence[block.occurrenceID];
        if (block.outcome == BlockOutcome::overridden) {
            // A set, so an occurrence with several overridden blocks counts as one overridden
            // session.
            overriddenOccurrences.insert(block.occurrenceID);
            occurrence.overriddenMinutes +=
                std::max<qint64>(0, block.plannedMinutes - block.actualMinutes);
        } else if (block.outcome == BlockOutcome::expired) {
            // Takes the whole planned length, whereas the tally above subtracts any actual
            // minutes.
            occurrence.expiredMinutes += block.plannedMinutes;
            if (!block.activity.isEmpty() && !occurrence.expiredActivities.contains(block.activity))
                occurrence.expiredActivities.append(block.activity);
        }
    }
    report.byActivity = tally.byActivity();
    report.missedByActivity = tally.missedByActivity();
    // Both totals are summed from the finished rows, so they always agree with the lists shown
    // beside them.
    for (const ActivityMinutes& row : std::as_const(report.byActivity))
        report.studyMinutes += row.done;
    for (const ActivityMinutes& row : std::as_const(report.missedByActivity))
        report.minutesMissed += row.done;
    report.overriddenSessions = overriddenOccurrences.size();

    for (const ReportInput::Review& review : input.reviews) {
        if (!inWeek(review.at, weekStart, weekEnd))
            continue;
        // A reference to the one counter of four that fits the answer, so the increment below
        // changes the report itself.
        qint64& count = review.legacy
                            ? (review.correct ? report.legacyRight : report.legacyWrong)
                            : (review.correct ? report.inProgressRight : report.inProgressWrong);
        ++count;
    }

    auto sessionName = [&input](const EventPayload::Session& session) {
        // A session without a known name is shown by its ID.
        return input.sessionNames.value(session.sessionID, session.sessionID);
    };
    // The state of the current lock, carried from event to event. It starts closed, so answers
    // before the week's first engaged lock count toward none, and a lock engaged before the week
    // but cleared in it is not a first try here.
    bool lockOpen = false;
    qint64 answers = 0;
    qint64 misses = 0;
    for (const ReportInput::Event* event : std::as_const(events)) {
        // Null when the payload is none or of another type; the cases below then fall back to a
        // general wording.
        const auto* session = event->payload.as<EventPayload::Session>();
        switch (event->kind) {
        case EventKind::sessionCompleted:
            ++report.sessionsDone;
            break;
        case EventKind::sessionExpired: {
            ++report.expiredSessions;
            QString detail = QStringLiteral("unstarted by its deadline");
            if (session) {
                // A lookup that adds nothing: without blocks in this week the minutes are 0 and
                // the detail keeps its first wording. Expired blocks of 50 and 25 minutes for Math
                // and Art give "75 min missed · Art, Math".
                const OccurrenceBlocks blocks = byOccurrence.value(session->sessionID);
                if (blocks.expiredMinutes > 0) {
                    detail = QString::number(blocks.expiredMinutes) + QStringLiteral(" min missed");
                    QStringList activities = blocks.expiredActivities;
                    // Sorted so that the text does not depend on the order in which the blocks
                    // were read.
                    std::sort(activities.begin(), activities.end(), codePointLess);
                    if (!activities.isEmpty())
                        detail += QStringLiteral(" · ") + activities.join(QStringLiteral(", "));
                }
            }
            report.log.append({QStringLiteral("Session expired · ") +
                                   (session ? sessionName(*session) : QStringLiteral("session")),
                               event->at, detail});
            break;
        }
        case EventKind::override: {
            ++report.overrides;
            QString detail = reasonText(*event);
            if (session) {
                // The minutes follow the reason: planned 50 with actual 20 appends "30 min logged
                // as overridden".
                const qint64 minutes = byOccurrence.value(session->sessionID).overriddenMinutes;
                if (minutes > 0)
                    detail += QLatin1Char(' ') + QString::number(minutes) +
                              QStringLiteral(" min logged as overridden");
            }
            // The payload decides the title: with a session, the override ended it early; without
            // one, it skipped a lock. Both count in `overrides`, while `skips` counts only Esc
            // holds.
            report.log.append({session ? QStringLiteral("Override · ended ") +
                                             sessionName(*session) + QStringLiteral(" early")
                                       : QStringLiteral("Override · skipped a lock"),
                               event->at, detail});
            break;
        }
        case EventKind::escHold:
            ++report.skips;
            report.log.append(
                {QStringLiteral("Skipped a lock (Esc held)"), event->at, reasonText(*event)});
            break;
        case EventKind::pause:
            ++report.pauses;
            report.log.append({QStringLiteral("Pause"), event->at, reasonText(*event)});
            break;
        case EventKind::nagReset:
            ++report.nagResets;
            report.log.append({QStringLiteral("Nag reset · ") +
                                   (session ? sessionName(*session) : QStringLiteral("session")),
                               event->at, QStringLiteral("the 5:00 started over")});
            break;
        case EventKind::sabbathException:
            ++report.sabbathExceptions;
            report.log.append({QStringLiteral("Sabbath exception"), event->at, reasonText(*event)});
            break;
        case EventKind::sabbathGrace:
            // An event without its minutes adds neither a figure nor a log row.
            if (const auto* minutes = event->payload.as<EventPayload::Minutes>()) {
                report.sabbathGraceMinutes.append(minutes->value);
                report.log.append({QStringLiteral("Sabbath grace period · ") +
                                       DurationText::minutes(minutes->value),
                                   event->at, QString()});
            }
            break;
        // Engaging starts the counts afresh, even if the lock before it was never cleared.
        case EventKind::interruptEngaged:
            ++report.locksTotal;
            lockOpen = true;
            answers = 0;
            misses = 0;
            break;
        case EventKind::cardAnswered:
            // Answers given while no lock is open are left out of the lock figures; the accuracy
            // counts come from the reviews instead.
            if (const auto* answer = event->payload.as<EventPayload::CardAnswered>();
                lockOpen && answer) {
                ++answers;
                if (answer->result == ReviewResult::missed)
                    ++misses;
            }
            break;
        case EventKind::interruptCleared:
            // A first try needs at least one answer and no miss: two right answers count, one
            // right and one missed do not, and a lock cleared without answers counts only in
            // locksTotal.
            if (lockOpen && answers > 0 && misses == 0)
                ++report.locksFirstTry;
            // Closed here so that a second cleared event cannot count the same lock again.
            lockOpen = false;
            break;
        default:
            break;
        }
    }

    // A gap is logged when the application starts again, possibly weeks
    // later, so every gap in the input is clipped to this week.
    for (const ReportInput::Event& event : input.events) {
        const auto* gap = event.payload.as<EventPayload::AppNotRunning>();
        if (event.kind != EventKind::appNotRunning || gap == nullptr)
            continue;
        // For a week starting Monday 00:00, a gap from Sunday 22:00 to Monday 08:00 becomes 00:00
        // to 08:00. A gap wholly outside the week ends up with `to` at or before `from` and is
        // dropped below.
        const QDateTime from = std::max(gap->from, weekStart);
        const QDateTime to = std::min(gap->to, weekEnd);
        if (to > from)
            report.notRunning.append({from, to});
    }
    // Sorted by the clipped start, since gaps come in the order of the input, which may be any.
    std::stable_sort(report.notRunning.begin(), report.notRunning.end(),
                     [](const Gap& a, const Gap& b) { return a.from < b.from; });

    const OffTime off = offTime(input.offTimeBlocks, weekStart, calendar, now, input.recordedSince);
    report.offTimeMinutes = off.minutes;
    report.offTimeCount = off.count;
    report.mostMissed = input.mostMissed;
    report.recordedSince = input.recordedSince;
    return report;
}

// Must stay in step with the payloads that compute uses: those of other kinds may arrive as none,
// so a kind missing here would lose its figures or names without an error.
bool WeeklyReport::readsPayload(EventKind kind) {
    switch (kind) {
    case EventKind::sessionExpired: // the session
    case EventKind::override:
    case EventKind::nagReset:
    case EventKind::sabbathGrace:   // its minutes
    case EventKind::cardAnswered:   // right or missed
    case EventKind::appNotRunning:  // the gap
        return true;
    default:
        return false;
    }
}

WeeklyReport::OffTime WeeklyReport::offTime(const QList<SettingsFile::OffTimeBlock>& blocks,
                                            const QDateTime& weekStart, const Calendar& calendar,
                                            const QDateTime& now,
                                            const std::optional<QDateTime>& since) {
    OffTime result;
    for (int i = 0; i < 7; ++i) {
        const QDateTime day = calendar.addDays(weekStart, i);
        if (!day.isValid())
            continue;
        const Weekday weekday = calendar.weekday(day);
        const QDate date = calendar.date(day);
        for (const SettingsFile::OffTimeBlock& block : blocks) {
            // A block set for several weekdays is counted once for each of them.
            if (!block.weekdays.contains(weekday))
                continue;
            const auto start = clockReading(block.start);
            const auto end = clockReading(block.end);
            if (!start || !end)
                continue;
            // By the clock readings: 22:00 to 06:00 is 360 - 1320 = -960, and a day of 1440 makes
            // it 480. Equal readings give 0 and are skipped, not taken as a full day.
            qint64 length =
                qint64(end->first) * 60 + end->second - (qint64(start->first) * 60 + start->second);
            // A block that runs past midnight counts on the day it starts.
            if (length < 0)
                length += 1'440;
            if (length <= 0)
                continue;
            // Only the start must be a real time of day. An end of "24:00" still works as a
            // number: from 22:00 it gives 120 minutes.
            const QTime clock(start->first, start->second);
            if (!clock.isValid())
                continue;
            const QDateTime beginning = calendar.instant(date, clock);
            // The bounds differ: a block beginning exactly at `now` does not count yet, one
            // beginning exactly at `since` does.
            if (beginning.isValid() && beginning < now && (!since || *since <= beginning)) {
                ++result.count;
                result.minutes += length;
            }
        }
    }
    return result;
}

qint64 WeeklyReport::notRunningMinutes() const {
    qint64 minutes = 0;
    // Cut gap by gap, before summing: two gaps of 90 seconds give 2 minutes, not 3.
    for (const Gap& gap : notRunning)
        minutes += gap.from.msecsTo(gap.to) / 60'000;
    return minutes;
}

bool WeeklyReport::hasData() const {
    // Expired sessions, overrides, skips, pauses, nag resets and Sabbath exceptions need no test
    // of their own, because compute writes a log row for each.
    return studyMinutes > 0 || sessionsDone > 0 || minutesMissed > 0 ||
           inProgressRight + inProgressWrong + legacyRight + legacyWrong > 0 || locksTotal > 0 ||
           !log.isEmpty() || !notRunning.isEmpty();
}

namespace {

std::optional<double> share(qint64 right, qint64 wrong) {
    // None rather than 0, so that a week without answers does not look like one with every answer
    // wrong; it also avoids dividing by zero.
    if (right + wrong == 0)
        return std::nullopt;
    // Converted before dividing, since whole numbers would cut the share to 0 or 1: 3 right and 1
    // wrong give 0.75.
    return double(right) / double(right + wrong);
}

using JSONCoding::arrayOf;

} // namespace

std::optional<double> WeeklyReport::inProgressAccuracy() const {
    return share(inProgressRight, inProgressWrong);
}

std::optional<double> WeeklyReport::legacyAccuracy() const {
    return share(legacyRight, legacyWrong);
}

QJsonObject ReportInput::MissedCard::toJson() const {
    QJsonObject object{{QStringLiteral("prompt"), prompt},
                       {QStringLiteral("deckName"), deckName},
                       {QStringLiteral("ratio"), ratio}};
    if (promptFont)
        object.insert(QStringLiteral("promptFont"), *promptFont);
    return object;
}

QJsonObject WeeklyReport::ActivityMinutes::toJson() const {
    return {{QStringLiteral("activity"), activity},
            {QStringLiteral("done"), done},
            {QStringLiteral("planned"), planned}};
}

QJsonObject WeeklyReport::LogRow::toJson() const {
    return {{QStringLiteral("title"), title},
            {QStringLiteral("at"), JSONCoding::date(at)},
            {QStringLiteral("detail"), detail}};
}

QJsonObject WeeklyReport::Gap::toJson() const {
    return {{QStringLiteral("from"), JSONCoding::date(from)},
            {QStringLiteral("to"), JSONCoding::date(to)}};
}

QJsonObject WeeklyReport::toJson() const {
    // Plain numbers have no toJson of their own, so this array is filled by hand.
    QJsonArray grace;
    for (qint64 minutes : sabbathGraceMinutes)
        grace.append(minutes);
    // Fields are listed by hand: one added to the report stays out of the export until it is added
    // here. The order of the entries does not matter, as QJsonObject sorts its keys.
    return {{QStringLiteral("weekStart"), JSONCoding::date(weekStart)},
            {QStringLiteral("weekEnd"), JSONCoding::date(weekEnd)},
            {QStringLiteral("studyMinutes"), studyMinutes},
            {QStringLiteral("byActivity"), arrayOf(byActivity)},
            {QStringLiteral("missedByActivity"), arrayOf(missedByActivity)},
            {QStringLiteral("expiredSessions"), expiredSessions},
            {QStringLiteral("overriddenSessions"), overriddenSessions},
            {QStringLiteral("sessionsDone"), sessionsDone},
            {QStringLiteral("minutesMissed"), minutesMissed},
            {QStringLiteral("inProgressRight"), inProgressRight},
            {QStringLiteral("inProgressWrong"), inProgressWrong},
            {QStringLiteral("legacyRight"), legacyRight},
            {QStringLiteral("legacyWrong"), legacyWrong},
            {QStringLiteral("locksTotal"), locksTotal},
            {QStringLiteral("locksFirstTry"), locksFirstTry},
            {QStringLiteral("overrides"), overrides},
            {QStringLiteral("skips"), skips},
            {QStringLiteral("pauses"), pauses},
            {QStringLiteral("nagResets"), nagResets},
            {QStringLiteral("sabbathExceptions"), sabbathExceptions},
            {QStringLiteral("sabbathGraceMinutes"), grace},
            {QStringLiteral("notRunning"), arrayOf(notRunning)},
            {QStringLiteral("offTimeMinutes"), offTimeMinutes},
            {QStringLiteral("offTimeCount"), offTimeCount},
            {QStringLiteral("mostMissed"), arrayOf(mostMissed)},
            {QStringLiteral("log"), arrayOf(log)}};
}
