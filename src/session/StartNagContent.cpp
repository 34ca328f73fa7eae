/*
 * Turns the engine's current session into the finished strings of the start-nag card. content()
 * reads one run at one instant, taking the nag's end from deadline(), zone-aware times from
 * dayTime() and the sentences from SessionText. Nothing is kept between calls, so the countdown
 * moves only when the caller asks again with a later now.
 */
#include "session/StartNagContent.h"

#include "core/FixedFormat.h"
#include "session/SessionText.h"

namespace StartNag {

QDateTime deadline(const SessionRun& run, const QDateTime& now) {
    // The kind is tested as well because a paused run keeps the end of its pause in the same until
    // field.
    if (run.phase.kind == SessionRun::Phase::Kind::nagging && run.phase.until)
        return *run.phase.until;
    return now.addSecs(SessionRun::nagSeconds);
}

QString dayTime(const QDateTime& instant, const Calendar& calendar) {
    return FixedFormat::format(instant, calendar, u"EEE h:mm a");
}

StartNagContent content(const std::optional<SessionEngine::Current>& current,
                        const QDateTime& now, const Calendar& calendar) {
    StartNagContent c;
    if (!current)
        return c;
    const SessionRun& run = current->run;
    c.shown = true;
    c.scheduled = QStringLiteral("Scheduled study session \u00B7 ") +
                  dayTime(current->occurrence.scheduledStart, calendar);
    c.startBy = current->window.mustStartBy
                    ? QStringLiteral("Must start by ") + dayTime(*current->window.mustStartBy, calendar)
                    : QStringLiteral("No later session: window stays open");
    c.name = current->name;
    c.summary = SessionText::nagSummary(
        run.blocks.size(), run.totalMinutes(), run.expectedEnd(now),
        [&calendar](const QDateTime& at) { return FixedFormat::time(at, calendar); });
    for (const SessionBlock& block : run.blocks) {
        c.rows.append({QStringLiteral("%1").arg(block.index + 1, 2, 10, QLatin1Char('0')),
                       SessionText::blockTitle(block),
                       QString::number(block.minutes) + QStringLiteral(" min"),
                       block.kind == BlockKind::work});
    }
    // A deadline already gone reads 0:00, never a negative clock.
    const double left = double(now.msecsTo(deadline(run, now))) / 1000.0;
    // Milliseconds are kept because countdown() rounds up: 59.2 seconds left reads 1:00, and 0:00
    // appears only once the deadline is reached.
    c.countdown = SessionText::countdown(left > 0 ? left : 0);
    c.resets = SessionText::resetsLine(run.resets);
    c.expiry = SessionText::expiryWarning(run.workMinutesByActivity());
    return c;
}

} // namespace StartNag
