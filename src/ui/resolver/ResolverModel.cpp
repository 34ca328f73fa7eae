/*
 * Runs the resolver's edit cycle over a private draft: the screen names an occurrence by key, the
 * key is looked up in the pair on show, ResolverEdits changes the draft, and refresh() finds the
 * collisions anew and emits changed(). The texts, cards and dots are computed from that list on
 * each read, so an edit that skipped refresh() would leave the screen on stale pairs. Choosing a
 * scope or stepping to another pair leaves the draft alone and only emits changed().
 */
#include "ui/resolver/ResolverModel.h"

#include "session/SessionText.h"
#include "ui/resolver/ResolverText.h"

// The collisions are taken from the member draft_, since the parameter has been moved from by
// then. initialCount_ is set here once and keeps its value, so the row of dots keeps its length
// while pairs are solved.
ResolverModel::ResolverModel(ScheduleDraft draft, QSet<QString> importedIDs, bool isImport,
                             const QDateTime& now, Calendar calendar, QObject* parent)
    : QObject(parent), draft_(std::move(draft)), importedIDs_(std::move(importedIDs)),
      isImport_(isImport), now_(now), calendar_(std::move(calendar)) {
    conflicts_ = draft_.collisions(draft_.window(now_));
    initialCount_ = conflicts_.size();
}

std::optional<ResolverModel::Conflict> ResolverModel::current() const {
    if (conflicts_.isEmpty())
        return std::nullopt;
    // Returned as a copy, so a caller can go on reading the pair after an edit has replaced
    // conflicts_.
    return conflicts_[std::min<qsizetype>(index_, conflicts_.size() - 1)];
}

// The window is still counted from now_, the time of opening, so pairs do not drift in or out
// while the resolver stays open.
void ResolverModel::refresh() {
    conflicts_ = draft_.collisions(draft_.window(now_));
    // With index 2 and two pairs left, the index becomes 1. An empty list is left out because its
    // last position would be -1; the index then keeps its old value, and its readers have to clamp
    // it themselves.
    if (!conflicts_.isEmpty() && index_ >= conflicts_.size())
        index_ = int(conflicts_.size() - 1);
    emit changed();
}

ResolverModel::Scope ResolverModel::scope(const ResolvedOccurrence& occurrence) const {
    // An occurrence nobody chose a scope for is edited alone.
    return scopes_.value(occurrence.occurrence.id(), Scope::thisOccurrence);
}

void ResolverModel::setScope(const ResolvedOccurrence& occurrence, Scope scope) {
    const QString key = occurrence.occurrence.id();
    // Only repeating a stored choice is silent. A first choice is stored and announced even when
    // it equals the default.
    if (scopes_.value(key, Scope::thisOccurrence) == scope && scopes_.contains(key))
        return;
    scopes_.insert(key, scope);
    emit changed();
}

void ResolverModel::setStart(const ResolvedOccurrence& occurrence, const QDateTime& start) {
    if (!start.isValid())
        return;
    // Pairs are appended in the order of the moves, so a key moved twice, from A to B and then
    // from B to C, stands as two entries to be followed in that order. The occurrence may be a
    // reference into conflicts_, which refresh() replaces, so it must not be read after that call;
    // the other edits follow the same order.
    movedIDs_ += ResolverEdits::setStart(draft_, occurrence, scope(occurrence), start);
    refresh();
}

void ResolverModel::setBlockMinutes(const ResolvedOccurrence& occurrence, qsizetype position,
                                   qint64 minutes) {
    ResolverEdits::setBlockMinutes(draft_, occurrence, scope(occurrence), position, minutes);
    refresh();
}

void ResolverModel::remove(const ResolvedOccurrence& occurrence) {
    ResolverEdits::remove(draft_, occurrence, scope(occurrence));
    refresh();
}

// Searches only the pair on show. A key left over from a card that has gone finds nothing, and the
// edit that asked does nothing.
std::optional<ResolvedOccurrence> ResolverModel::shown(const QString& key) const {
    const std::optional<Conflict> pair = current();
    if (!pair)
        return std::nullopt;
    for (const ResolvedOccurrence* occurrence : {&pair->first, &pair->second}) {
        if (occurrence->occurrence.id() == key)
            return *occurrence;
    }
    return std::nullopt;
}

void ResolverModel::setScopeOf(const QString& key, int scope) {
    // Any number other than 1 counts as the single occurrence.
    if (const auto occurrence = shown(key))
        setScope(*occurrence, scope == 1 ? Scope::wholeSeries : Scope::thisOccurrence);
}

QString ResolverModel::setStartOf(const QString& key, const QDateTime& start) {
    const auto occurrence = shown(key);
    if (!occurrence)
        return {};
    // Nothing moves for an invalid date, so the old key still holds.
    if (!start.isValid())
        return key;
    setStart(*occurrence, start);
    // Wherever the scope put it, the occurrence now starts at `start`.
    const std::optional<Conflict> pair = current();
    // The move solved the last conflict, so no card is left to name.
    if (!pair)
        return {};
    for (const ResolvedOccurrence* moved : {&pair->first, &pair->second}) {
        // Matched by session and new start, because the key itself may have changed. If the
        // refreshed list shows another pair, nothing matches and the result is empty.
        if (moved->occurrence.sessionID == occurrence->occurrence.sessionID &&
            moved->occurrence.scheduledStart == start)
            return moved->occurrence.id();
    }
    return {};
}

void ResolverModel::setBlockMinutesOf(const QString& key, int position, const QString& text) {
    const auto occurrence = shown(key);
    if (!occurrence || position < 0 || position >= occurrence->blocks.size())
        return;
    const qint64 current = occurrence->blocks[position].minutes;
    const qint64 minutes = ResolverText::minutesFromText(text, current);
    // Compared after the same raising to 1 that the edit applies, so "0" typed into a one-minute
    // block counts as no change. Without this check, retyping the same number would still write an
    // override or detach the template.
    if (std::max<qint64>(minutes, 1) == current) {
        emit changed(); // the field shows the block's minutes again
        return;
    }
    setBlockMinutes(*occurrence, position, minutes);
}

void ResolverModel::removeOf(const QString& key) {
    if (const auto occurrence = shown(key))
        remove(*occurrence);
}

void ResolverModel::next() {
    if (!nextEnabled())
        return;
    ++index_;
    // There is no wrapping round: on the second of two pairs the index goes from 1 to 2 and back
    // to 1.
    if (index_ >= conflicts_.size())
        index_ = int(conflicts_.size() - 1);
    emit changed();
}

void ResolverModel::commit() {
    if (conflicts_.isEmpty())
        emit commitRequested();
}

void ResolverModel::cancel() {
    emit cancelRequested();
}

QString ResolverModel::subtitle() const {
    // Turns the index into a position counted from 1. With an empty list this gives min(index, -1)
    // + 1 = 0 and a count of 0, for which the text function has its own line.
    return ResolverText::subtitle(std::min<qsizetype>(index_, conflicts_.size() - 1) + 1,
                                  conflicts_.size());
}

QString ResolverModel::summaryDate() const {
    const auto pair = current();
    return pair ? ResolverText::summaryDate(pair->first, calendar_) : QString();
}

QString ResolverModel::summarySentence() const {
    const auto pair = current();
    return pair ? ResolverText::summarySentence(pair->first, pair->second, calendar_) : QString();
}

// The map's key names are what the screen reads, so renaming one means changing the QML too. The
// scope goes out as the same number setScopeOf() takes, and the start stays a date and time while
// the duration is finished text.
QVariantMap ResolverModel::card(const ResolvedOccurrence& occurrence) const {
    const bool imported = importedIDs_.contains(occurrence.occurrence.sessionID);
    QVariantList blocks;
    for (const SessionBlock& block : occurrence.blocks) {
        blocks.append(QVariantMap{{QStringLiteral("label"), block.label},
                                  {QStringLiteral("minutes"), block.minutes}});
    }
    return QVariantMap{
        {QStringLiteral("key"), occurrence.occurrence.id()},
        {QStringLiteral("name"), occurrence.name},
        {QStringLiteral("tag"), ResolverText::tag(imported, isImport_)},
        {QStringLiteral("accent"), ResolverText::accent(imported)},
        {QStringLiteral("start"), occurrence.occurrence.scheduledStart},
        {QStringLiteral("duration"), SessionText::minutes(occurrence.occurrence.durationMinutes)},
        {QStringLiteral("blocks"), blocks},
        {QStringLiteral("recurring"), occurrence.isRecurring},
        {QStringLiteral("scope"), int(scope(occurrence))},
        {QStringLiteral("thisOption"),
         ResolverText::thisOccurrenceOption(occurrence, calendar_)},
        {QStringLiteral("seriesOption"),
         ResolverText::seriesOption(draft_, occurrence.occurrence.sessionID)}};
}

QVariantList ResolverModel::cards() const {
    const auto pair = current();
    if (!pair)
        return {};
    return {card(pair->first), card(pair->second)};
}

QString ResolverModel::overlapText() const {
    const auto pair = current();
    return pair ? SessionText::minutes(ResolverEdits::overlapMinutes(pair->first, pair->second))
                : QString();
}

bool ResolverModel::nextEnabled() const {
    const auto pair = current();
    return pair && conflicts_.size() > 1 &&
           ResolverEdits::overlapMinutes(pair->first, pair->second) == 0;
}

QStringList ResolverModel::dots() const {
    // The inner max keeps the index at 0 when no pair is left; the dots then all take the solved
    // colour.
    return ResolverText::dots(initialCount_, conflicts_.size(),
                              std::min<qsizetype>(index_, std::max<qsizetype>(conflicts_.size() - 1, 0)));
}

QString ResolverModel::cancelLabel() const {
    return isImport_ ? QStringLiteral("Cancel import") : QStringLiteral("Cancel");
}

QString ResolverModel::commitLabel() const {
    return isImport_ ? QStringLiteral("Next: review ›") : QStringLiteral("Save schedule");
}
