/*
 * Applies the editor's fields to a copy of base_ and hands back the changed draft, so base_ itself
 * stays as it was. save() takes one of three paths: an override for a single occurrence, a new
 * session, or a change to the whole session, and it leaves the ids of a moved series in movedIDs_.
 * The window text comes from the same path: windowTextFor() runs save(), resolves the draft and
 * looks for the session that follows. windowText() caches that result under the key from
 * windowInputs() and puts movedIDs_ back on a cache hit.
 */
#include "ui/calendar/SessionEditorModel.h"

#include "core/FixedFormat.h"
#include "schedule/InstantMath.h"
#include "schedule/SessionWindows.h"
#include "ui/calendar/BlockMinutes.h"

#include <QMap>

#include <algorithm>
#include <cstdlib>

namespace {

// Positions become indexes; every block runs 1 minute to a day.
QList<SessionBlock> normalisedBlocks(QList<SessionBlock> blocks) {
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        blocks[i].index = i;
        blocks[i].minutes = std::clamp<qint64>(blocks[i].minutes, 1, BlockMinutes::maximum);
    }
    return blocks;
}

// Covers the tab and the Unicode space separators, so a no-break space is trimmed too, but a line
// break is not.
bool isBlank(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString normalisedName(const QString& name) {
    qsizetype first = 0;
    qsizetype last = name.size();
    // A name of blanks alone ends with first equal to last, which skips the second loop and leads
    // to the default name.
    while (first < last && isBlank(name.at(first)))
        ++first;
    while (last > first && isBlank(name.at(last - 1)))
        --last;
    const QString trimmed = name.mid(first, last - first);
    return trimmed.isEmpty() ? QStringLiteral("Study session") : trimmed;
}

} // namespace

ScheduleDraft SessionEditorModel::save() {
    // Only the move of a recurring series fills this again; the other paths must not leave ids
    // from an earlier call.
    movedIDs_.clear();
    ScheduleDraft draft = base_;
    // Normalised before the comparison below, so that stale indexes alone do not count as a change
    // to the blocks.
    const QList<SessionBlock> blocks = normalisedBlocks(blocks_);
    const QString name = normalisedName(name_);

    if (occurrence_ && scope_ == Scope::thisOnly) {
        const ResolvedOccurrence& shown = *occurrence_;
        // A field equal to what was shown is passed as nullopt: after a change of name alone,
        // neither start nor blocks are given to the override.
        const std::optional<QDateTime> newStart =
            start_ == shown.occurrence.scheduledStart ? std::nullopt : std::optional(start_);
        const std::optional<QString> newName =
            name == shown.name ? std::nullopt : std::optional(name);
        const std::optional<QList<SessionBlock>> newBlocks =
            blocks == shown.blocks ? std::nullopt : std::optional(blocks);
        draft.overrideOccurrence(shown.occurrence, newStart, newName, newBlocks);
        return draft;
    }

    if (!occurrence_) {
        draft.addSession(sessionID_, name, start_, editedRule(), blocks);
        return draft;
    }

    // Without this check, the operator[] calls below would insert a default session under an id
    // the draft no longer has.
    if (!draft.sessions.contains(sessionID_))
        return draft;
    draft.detachTemplate(sessionID_);
    // Read after detaching, so the name and blocks go to the template the session has by then.
    const QString templateID = draft.sessions.value(sessionID_).templateID;
    draft.templates.insert(templateID, DraftTemplate{templateID, name, blocks});

    std::optional<RecurrenceRule> rule = editedRule();
    if (!occurrence_->isRecurring) {
        draft.sessions[sessionID_].start = start_;
    } else {
        // Seconds, negative for a move to an earlier time: from 9:00 to 10:30 gives 5400.
        const double delta = occurrence_->occurrence.scheduledStart.msecsTo(start_) / 1000.0;
        movedIDs_ = draft.moveSeries(sessionID_, delta);
        // Must be read after moveSeries(). The reference keeps the copy returned by value() alive
        // to the end of the block.
        const std::optional<RecurrenceRule>& moved = draft.sessions.value(sessionID_).rule;
        // The move turned the series' days with its start. What the user left
        // as it was follows the move, so the re-keyed overrides and records
        // still name starts the series has.
        if (rule && moved && openedRule_ && rule->frequency == openedRule_->frequency) {
            // Equal to the opened days means the user did not touch them; days the user picked
            // stay as editedRule() gave them.
            if (rule->frequency == RecurrenceFrequency::weekly && weekdays_ == openedRule_->weekdays)
                rule->weekdays = moved->weekdays;
            // A weekly rule takes the earlier of the two, so it starts no later than the day of
            // the edited start begins.
            if (from_ == openedRule_->start) {
                rule->start = rule->frequency == RecurrenceFrequency::weekly
                                  ? std::min(calendar_.startOfDay(start_), moved->start)
                                  : moved->start;
            }
            if (hasUntil_ && until_ == openedRule_->end)
                rule->end = moved->end;
        }
    }
    // Written last, because moveSeries() works on the rule already in the draft. A one-off session
    // gets its rule here too, and an empty one replaces what was there.
    draft.sessions[sessionID_].rule = rule;
    return draft;
}

ScheduleDraft SessionEditorModel::remove() const {
    ScheduleDraft draft = base_;
    // Both conditions are needed to drop a single occurrence; otherwise the whole session goes.
    if (occurrence_ && scope_ == Scope::thisOnly)
        draft.removeOccurrence(occurrence_->occurrence);
    else
        draft.removeSession(sessionID_);
    return draft;
}

// The cache key of windowText(). An editor field that starts to affect the text has to be added
// here, or the old text would be kept.
QString SessionEditorModel::windowInputs() const {
    QStringList blocks;
    for (const SessionBlock& block : blocks_)
        blocks << QStringLiteral("%1|%2|%3").arg(int(block.kind)).arg(block.minutes).arg(block.activity);
    blocks.sort(); // the order of the blocks changes nothing the text says
    QStringList days;
    // Walking the week in a fixed order makes equal sets of days give equal keys.
    for (const Weekday day : allWeekdays()) {
        if (weekdays_.contains(day))
            days << QString::number(rawValue(day));
    }
    return QStringList{QString::number(int(scope_)), normalisedName(name_),
                       QString::number(start_.toMSecsSinceEpoch()), QString::number(repeats_), days.join(u','),
                       QString::number(from_.toMSecsSinceEpoch()),
                       until_ ? QString::number(until_->toMSecsSinceEpoch()) : QString(),
                       QString::number(hasUntil_), blocks.join(u';')}
        .join(QChar(0x1f));
}

QString SessionEditorModel::windowText() {
    const QString inputs = windowInputs();
    // The key holds separators even when its fields are blank, so an empty cached key means that
    // nothing is cached yet.
    if (inputs != cachedWindowInputs_ || cachedWindowInputs_.isEmpty()) {
        cachedWindowText_ = windowTextFor();
        // windowTextFor() has just run save(), which set movedIDs_; a later cache hit skips that
        // call and needs this copy.
        cachedWindowMoves_ = movedIDs_;
        cachedWindowInputs_ = inputs;
    }
    movedIDs_ = cachedWindowMoves_; // what a save would leave there
    return cachedWindowText_;
}

// With the next session at 2:00 PM and 90 minutes to hold, the deadline is 12:30 PM, unless the
// minimum window after the start ends later.
QString SessionEditorModel::windowTextFor() {
    const ScheduleDraft draft = save();
    // One second early, so the session's own start lies inside the range; the upper end is 120
    // days on.
    const QDateTime lower = start_.addSecs(-1);
    const QDateTime upper = start_.addSecs(10'368'000);
    const QList<ResolvedOccurrence> resolved = draft.resolve(DateRange{lower, upper});

    // Starts less than a minute apart count as the same: 59 seconds matches, 60 does not.
    const auto isThis = [this](const ResolvedOccurrence& candidate) {
        return candidate.occurrence.sessionID == sessionID_ &&
               std::llabs(candidate.occurrence.scheduledStart.msecsTo(start_)) < 60'000;
    };
    const auto self = std::find_if(resolved.cbegin(), resolved.cend(), isThis);
    // The rule may give no occurrence at the edited start; the text is then empty.
    if (self == resolved.cend())
        return {};
    const ResolvedOccurrence& thisOne = *self;
    const QDateTime thisStart = thisOne.occurrence.scheduledStart;
    const QString thisKey = thisOne.occurrence.id();
    // Takes the first later start in list order, so it relies on resolve() returning occurrences
    // by start. A later occurrence of this same session counts as well.
    const auto next = std::find_if(resolved.cbegin(), resolved.cend(), [&](const ResolvedOccurrence& r) {
        if (!(r.occurrence.scheduledStart > thisStart))
            return false;
        return r.occurrence.sessionID != sessionID_ || r.occurrence.id() != thisKey;
    });

    // The work this occurrence holds, by activity.
    QMap<QString, qint64> byActivity;
    qint64 workMinutes = 0;
    for (const SessionBlock& block : blocks_) {
        if (block.kind != BlockKind::work)
            continue;
        workMinutes = InstantMath::saturatingAdd(workMinutes, block.minutes);
        // The map serves as a sorted set and its values are unused: Reading, Maths, Reading is
        // worded as "Maths and Reading".
        if (!block.activity.isEmpty())
            byActivity[block.activity] = 0; // QMap keeps the keys in code-point order
    }
    const QStringList activities = byActivity.keys();
    QString worded;
    if (activities.isEmpty())
        worded = QStringLiteral("the plan");
    else if (activities.size() == 1)
        worded = activities.front();
    else
        worded = activities.mid(0, activities.size() - 1).join(QStringLiteral(", ")) +
                 QStringLiteral(" and ") + activities.back();
    const QString clause = QStringLiteral("Expiry counts %1 min against %2.").arg(workMinutes).arg(worded);

    if (next == resolved.cend())
        return QStringLiteral("No later session: the window stays open until you start it. ") + clause;

    // As the session engine keeps it: never less than five minutes after the
    // start, even when the next session begins before this one would end.
    const QDateTime deadline =
        std::max(InstantMath::subtractingMinutes(next->occurrence.scheduledStart,
                                                 thisOne.occurrence.durationMinutes),
                 thisStart.addSecs(SessionWindows::minimumWindow));
    QString repetition;
    // An edit to one occurrence of a series gets no "each day" or "each week", since its deadline
    // holds for that one alone.
    if (scope_ == Scope::every || isNew()) {
        const std::optional<RecurrenceRule> rule = editedRule();
        if (rule)
            repetition = rule->frequency == RecurrenceFrequency::daily ? QStringLiteral(" each day")
                                                                       : QStringLiteral(" each week");
    }
    QString nextTime = FixedFormat::time(next->occurrence.scheduledStart, calendar_);
    nextTime.replace(QStringLiteral("12:00 PM"), QStringLiteral("noon"));
    return QStringLiteral("Must start by ") + FixedFormat::format(deadline, calendar_, u"EEE h:mm a") +
           repetition + QStringLiteral(", because ") + next->name + QStringLiteral(" begins at ") +
           nextTime + QStringLiteral(". ") + clause;
}
