// Today's sessions, as the tray's menu lists them every second.

#include "session/SessionEngine.h"

#include "model/OccurrenceRecord.h"
#include "quiz/QuizText.h"
#include "session/StartNagContent.h"

QList<SessionEngine::TodayRow> SessionEngine::todayRows(const std::optional<QDateTime>& now,
                                                        const Calendar& calendar) const {
    const QDateTime day = now.value_or(clock_.now());
    const QDate today = calendar.date(day);
    const ResolvedMap resolved = upcomingOccurrences(day);

    // Windows over the whole range: a day's last session may run until
    // tomorrow's first.
    QList<SessionOccurrence> occurrences;
    occurrences.reserve(resolved.size());
    for (const ResolvedOccurrence& r : resolved)
        occurrences.append(r.occurrence);

    QList<TodayRow> rows;
    for (const SessionWindow& window : SessionWindows::windows(occurrences)) {
        if (calendar.date(window.occurrence.scheduledStart) != today)
            continue;
        // Only today's few records are read, each by its unique key.
        const OccurrenceRecord* stored = recordOrNone(window.occurrence.id());
        if (std::optional<TodayRow> row = todayRow(window, resolved, stored, day, calendar))
            rows.append(*row);
    }
    return rows;
}

std::optional<SessionEngine::TodayRow>
SessionEngine::todayRow(const SessionWindow& window, const ResolvedMap& resolved,
                        const OccurrenceRecord* stored, const QDateTime& now,
                        const Calendar& calendar) const {
    const QString key = window.occurrence.id();
    const auto found = resolved.constFind(key);
    if (found == resolved.constEnd())
        return std::nullopt;

    TodayRow row{key, found->name, window.occurrence.durationMinutes, TodayRow::Status::upcoming,
                 {}};
    // Out of reach once its window closed, but never expired: it is not
    // counted as missed.
    if (stored && isPassedOver(*stored) && window.isPastDeadline(now)) {
        row.status = TodayRow::Status::passedOver;
        row.detail = QStringLiteral("not started · not counted");
        return row;
    }
    switch (stored ? stored->status() : SessionStatus::pending) {
    case SessionStatus::pending:
        row.detail = QuizText::time(window.occurrence.scheduledStart, calendar);
        if (window.mustStartBy) {
            // The day's last session may be started until tomorrow: a time on
            // another day names its day.
            const bool sameDay = calendar.date(*window.mustStartBy) ==
                                 calendar.date(window.occurrence.scheduledStart);
            row.detail += QStringLiteral(" · start by ") +
                          (sameDay ? QuizText::time(*window.mustStartBy, calendar)
                                   : StartNag::dayTime(*window.mustStartBy, calendar));
        }
        break;
    case SessionStatus::completed:
    case SessionStatus::overridden:
        row.status = TodayRow::Status::done;
        row.detail = QStringLiteral("done");
        break;
    case SessionStatus::expired:
        row.status = TodayRow::Status::expired;
        row.detail = QStringLiteral("expired");
        break;
    case SessionStatus::nagging:
    case SessionStatus::active:
    case SessionStatus::paused: {
        row.status = TodayRow::Status::active;
        row.detail = QStringLiteral("in progress");
        // Block progress belongs to the row of the run it describes.
        const std::optional<SessionBlock> block = currentBlock();
        if (block && current_->occurrence.id() == key)
            row.detail = todayBlockText(*block, current_->run.blocks.size());
        break;
    }
    }
    return row;
}

QString SessionEngine::todayBlockText(const SessionBlock& block, qint64 blockCount) {
    // The block's own index, not its position in the run.
    return QStringLiteral("block %1 of %2").arg(block.index + 1).arg(blockCount);
}
