/*
 * Keeps the editable fields of one session, filled from an occurrence of the draft or with
 * defaults for a new session. Setters compare, store and emit edited(), the one signal behind all
 * changing properties, so derived values are worked out afresh when read. Some writes carry others
 * along: the start can move the first day, weekly repetition needs a weekday, and switching on an
 * end needs a date. editedRule() finally puts the recurrence fields together as a rule.
 */
#include "ui/calendar/SessionEditorModel.h"

#include "core/DurationText.h"
#include "core/FixedFormat.h"
#include "ui/calendar/BlockMinutes.h"

#include <QUuid>

SessionBlock SessionEditorModel::defaultBlock(qint64 index, BlockKind kind) {
    SessionBlock block;
    block.index = index;
    block.kind = kind;
    block.label = kind == BlockKind::work ? QStringLiteral("Work") : QStringLiteral("Rest");
    block.minutes = kind == BlockKind::work ? 25 : 5;
    return block;
}

SessionEditorModel::SessionEditorModel(const ScheduleDraft& draft,
                                       const ResolvedOccurrence& occurrence, Calendar calendar,
                                       QObject* parent)
    : QObject(parent), base_(draft), calendar_(std::move(calendar)),
      sessionID_(occurrence.occurrence.sessionID), occurrence_(occurrence) {
    const auto session = draft.sessions.constFind(sessionID_);
    // Name, start and blocks come from the occurrence, but the recurrence comes from the draft's
    // session. A session that is absent or has no rule opens as not repeating, from the day it
    // starts.
    const std::optional<RecurrenceRule> rule =
        session != draft.sessions.cend() ? session->rule : std::nullopt;
    scope_ = occurrence.isRecurring ? Scope::thisOnly : Scope::every;
    name_ = occurrence.name;
    start_ = occurrence.occurrence.scheduledStart;
    blocks_ = occurrence.blocks;
    // 0 is no repetition, 1 daily and 2 any other frequency, which editedRule() gives back as
    // weekly.
    repeats_ = !rule ? 0 : rule->frequency == RecurrenceFrequency::daily ? 1 : 2;
    weekdays_ = rule ? rule->weekdays : QSet<Weekday>();
    from_ = rule ? rule->start : calendar_.startOfDay(start_);
    // A series keeps the first day it has.
    fromFollowsStart_ = !rule;
    until_ = rule ? rule->end : std::nullopt;
    hasUntil_ = until_.has_value();
    openedRule_ = rule;
}

SessionEditorModel::SessionEditorModel(const ScheduleDraft& draft, const QDateTime& start,
                                       Calendar calendar, const IdSource& ids, QObject* parent)
    : QObject(parent), base_(draft), calendar_(std::move(calendar)) {
    // An empty std::function tests false, so leaving out `ids` selects the random source. A source
    // passed in must sooner or later give a free id, or the loop below does not end.
    const IdSource source = ids ? ids : IdSource(&SessionEditorModel::randomSessionID);
    // A taken id would overwrite another session or its template: draw again.
    do {
        sessionID_ = source();
    } while (draft.sessions.contains(sessionID_) || draft.templates.contains(sessionID_));
    scope_ = Scope::every;
    start_ = start;
    blocks_ = {defaultBlock(0, BlockKind::work), defaultBlock(1, BlockKind::rest)};
    // The start's weekday is chosen in advance, so switching to weekly already has a day.
    weekdays_ = oneWeekday(start);
    from_ = calendar_.startOfDay(start);
}

QString SessionEditorModel::randomSessionID() {
    // The first eight characters of a UUID come before its first hyphen, so they are all
    // hexadecimal digits.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return QStringLiteral("session-") + uuid.left(8).toLower();
}

// --- Fields ---

void SessionEditorModel::setScope(Scope scope) {
    if (scope_ == scope)
        return;
    scope_ = scope;
    emit edited();
}

void SessionEditorModel::setName(const QString& name) {
    if (name_ == name)
        return;
    name_ = name;
    emit edited();
}

void SessionEditorModel::setStart(const QDateTime& start) {
    if (!start.isValid() || start_ == start)
        return;
    start_ = start;
    // Updated before the signal, so listeners see the new start and its first day together.
    if (fromFollowsStart_)
        from_ = calendar_.startOfDay(start_);
    emit edited();
}

void SessionEditorModel::setRepeats(int repeats) {
    const bool changed = repeats_ != repeats;
    repeats_ = repeats;
    // Checked even when the value is already 2: writing 2 again after the last weekday was cleared
    // brings back the start's weekday.
    if (repeats_ == 2 && weekdays_.isEmpty()) {
        weekdays_ = oneWeekday(start_);
        emit edited();
        return;
    }
    if (changed)
        emit edited();
}

void SessionEditorModel::setWeekdays(const QSet<Weekday>& weekdays) {
    if (weekdays_ == weekdays)
        return;
    weekdays_ = weekdays;
    emit edited();
}

void SessionEditorModel::setFrom(const QDateTime& from) {
    if (!from.isValid())
        return;
    // Cleared before the comparison, because choosing the same day by hand also stops it from
    // following the start.
    fromFollowsStart_ = false;
    if (from_ == from)
        return;
    from_ = from;
    emit edited();
}

void SessionEditorModel::setUntil(const std::optional<QDateTime>& until) {
    // An invalid date becomes no date, so clearing twice in either form notifies once.
    const std::optional<QDateTime> value =
        until && until->isValid() ? until : std::optional<QDateTime>();
    if (until_ == value)
        return;
    until_ = value;
    emit edited();
}

void SessionEditorModel::setHasUntil(bool on) {
    const bool changed = hasUntil_ != on;
    hasUntil_ = on;
    // Switching off leaves until_ in place, so switching on again restores the earlier date; the
    // suggestion is used only when there is none.
    if (hasUntil_ && !until_) {
        until_ = suggestedUntil();
        emit edited();
        return;
    }
    if (changed)
        emit edited();
}

void SessionEditorModel::setBlocks(const QList<SessionBlock>& blocks) {
    if (blocks_ == blocks)
        return;
    blocks_ = blocks;
    emit edited();
}

void SessionEditorModel::setEditingBlock(const std::optional<int>& position) {
    if (editingBlock_ == position)
        return;
    editingBlock_ = position;
    emit edited();
}

void SessionEditorModel::setEditingBlockValue(int value) {
    setEditingBlock(value < 0 ? std::nullopt : std::optional<int>(value));
}

void SessionEditorModel::setActivePeriodEnd(const std::optional<QDateTime>& end) {
    if (activePeriodEnd_ == end)
        return;
    activePeriodEnd_ = end;
    emit edited();
}

void SessionEditorModel::setSabbathMode(bool on) {
    if (sabbathMode_ == on)
        return;
    sabbathMode_ = on;
    emit edited();
}

void SessionEditorModel::toggleWeekday(int rawWeekday) {
    // A number that stands for no weekday is ignored.
    const std::optional<Weekday> day = weekdayFromRaw(rawWeekday);
    if (!day)
        return;
    QSet<Weekday> days = weekdays_;
    if (days.contains(*day))
        days.remove(*day);
    else
        days.insert(*day);
    setWeekdays(days);
}

void SessionEditorModel::setUntilDate(const QDateTime& date) {
    // The date is stored first: setHasUntil(true) would otherwise find none and fill in the
    // suggestion.
    setUntil(date.isValid() ? std::optional<QDateTime>(date) : std::nullopt);
    setHasUntil(until_.has_value());
}

void SessionEditorModel::clearUntil() {
    // Switched off before the date goes, so no listener sees the switch on without a date.
    setHasUntil(false);
    setUntil(std::nullopt);
}

// --- Derived ---

std::optional<Weekday> SessionEditorModel::weekdayOf(const QDateTime& instant) const {
    if (!instant.isValid())
        return std::nullopt;
    return calendar_.weekday(instant);
}

QSet<Weekday> SessionEditorModel::oneWeekday(const QDateTime& instant) const {
    const std::optional<Weekday> day = weekdayOf(instant);
    return day ? QSet<Weekday>{*day} : QSet<Weekday>();
}

bool SessionEditorModel::landsOnSunday() const {
    // An invalid start has no weekday, and an empty optional never equals Sunday.
    const bool startIsSunday = weekdayOf(start_) == Weekday::sunday;
    if (repeats_ == 1)
        return true;
    // With no weekdays chosen the start's day counts, the same fallback as in editedRule().
    if (repeats_ == 2)
        return weekdays_.isEmpty() ? startIsSunday : weekdays_.contains(Weekday::sunday);
    return startIsSunday;
}

bool SessionEditorModel::showsSundayWarning() const {
    if (!sabbathMode_ || !landsOnSunday())
        return false;
    // When one occurrence is edited alone, only its own day matters: the Monday of a daily series
    // gives no warning until the scope is the whole series.
    return scope_ == Scope::every || isNew() || weekdayOf(start_) == Weekday::sunday;
}

QString SessionEditorModel::weekdayName() const {
    // Uses the day the occurrence was scheduled for when opened, so the delete title keeps naming
    // that day after the start is edited.
    const QDateTime date = occurrence_ ? occurrence_->occurrence.scheduledStart : start_;
    return date.isValid() ? FixedFormat::format(date, calendar_, u"EEEE") : QString();
}

qint64 SessionEditorModel::totalMinutes() const {
    return BlockMinutes::total(blocks_);
}

QString SessionEditorModel::totalText() const {
    return DurationText::minutes(totalMinutes()) + QStringLiteral(" · from blocks");
}

QDateTime SessionEditorModel::suggestedUntil() const {
    // A period end on or before the first day would leave no room for the series, so 90 days after
    // that day is suggested instead, or the day itself if that sum is invalid.
    if (activePeriodEnd_ && *activePeriodEnd_ > from_)
        return *activePeriodEnd_;
    const QDateTime later = calendar_.addDays(from_, 90);
    return later.isValid() ? later : from_;
}

std::optional<QString> SessionEditorModel::activePeriodNote() const {
    if (!activePeriodEnd_ || !until_ || !until_->isValid() || !activePeriodEnd_->isValid())
        return std::nullopt;
    // Compared by calendar date, so a different time on the same day still matches.
    if (calendar_.date(*until_) != calendar_.date(*activePeriodEnd_))
        return std::nullopt;
    return QStringLiteral("end of the active period");
}

std::optional<RecurrenceRule> SessionEditorModel::editedRule() const {
    // until_ may still hold a date while the switch is off, so the switch decides.
    const std::optional<QDateTime> end = hasUntil_ ? until_ : std::nullopt;
    if (repeats_ == 2) {
        const QDateTime dayStart = calendar_.startOfDay(start_);
        return RecurrenceRule{RecurrenceFrequency::weekly,
                              weekdays_.isEmpty() ? oneWeekday(start_) : weekdays_,
                              std::min(dayStart, from_), end};
    }
    if (repeats_ == 1)
        return RecurrenceRule{RecurrenceFrequency::daily, {}, from_, end};
    return std::nullopt;
}

bool SessionEditorModel::showsScopeSwitch() const {
    // isNew() must come first, as occurrence_ is empty for a new session. A single session gets
    // the switch once it is set to repeat.
    return !isNew() && (occurrence_->isRecurring || repeats_ >= 1);
}

bool SessionEditorModel::recurrenceEditable() const {
    return scope_ == Scope::every || isNew();
}

QString SessionEditorModel::deleteTitle() const {
    if (showsScopeSwitch() && scope_ == Scope::thisOnly)
        return QStringLiteral("Delete this ") + weekdayName();
    return QStringLiteral("Delete session");
}

QVariantList SessionEditorModel::weekdayList() const {
    QVariantList list;
    // Walks the fixed list of weekdays because a QSet has no order of its own.
    for (const Weekday day : allWeekdays()) {
        if (weekdays_.contains(day))
            list.append(rawValue(day));
    }
    return list;
}
