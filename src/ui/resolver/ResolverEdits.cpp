/*
 * Turns one edit on a resolved occurrence into changes on a ScheduleDraft, choosing between the
 * session itself and an override for the single occurrence by scope and by whether the session
 * recurs. No state is kept here: the edits write into the draft they are given and only read the
 * occurrence. That occurrence therefore still holds the old values afterwards, and the caller has
 * to work out the draft's occurrences again before showing them.
 */
#include "ui/resolver/ResolverEdits.h"

#include <algorithm>

namespace ResolverEdits {

namespace {

bool seriesWide(const ResolvedOccurrence& occurrence, Scope scope) {
    return !occurrence.isRecurring || scope == Scope::wholeSeries;
}

// An occurrence moved on its own carries its original start, which is the slot a series shift is
// measured from; without one the scheduled start is the slot.
QDateTime slotOf(const SessionOccurrence& occurrence) {
    return occurrence.originalStart.value_or(occurrence.scheduledStart);
}

// The list with the block at `position` set to `minutes`; false when the
// position is not in the list.
bool withMinutes(QList<SessionBlock>& blocks, qsizetype position, qint64 minutes) {
    if (position < 0 || position >= blocks.size())
        return false;
    blocks[position].minutes = minutes;
    return true;
}

} // namespace

QList<ScheduleDraft::KeyPair> setStart(ScheduleDraft& draft, const ResolvedOccurrence& occurrence,
                                       Scope scope, const QDateTime& start) {
    const SessionOccurrence& shown = occurrence.occurrence;
    if (occurrence.isRecurring && scope == Scope::wholeSeries) {
        const QDateTime slot = slotOf(shown);
        // Signed seconds: a slot at 09:00 with a start of 08:30 gives -1800, which shifts the
        // series earlier.
        const double delta = double(slot.msecsTo(start)) / 1000.0;
        const QList<ScheduleDraft::KeyPair> pairs = draft.moveSeries(shown.sessionID, delta);
        // The series moved its slots, not this occurrence's own new start.
        QString key = shown.id();
        // The move can change the key this occurrence's override is stored under, so the old key
        // is traced to the new one before the lookup. Without a matching pair the key stays.
        for (const ScheduleDraft::KeyPair& pair : pairs) {
            if (pair.oldKey == key) {
                key = pair.newKey;
                // Stopping at the first match matters when one pair's new key is another's old
                // key: with A to B and B to C, going on could carry A to C.
                break;
            }
        }
        const auto own = draft.overrides.find(key);
        // An override without a start of its own already follows the slot and is left alone.
        if (own != draft.overrides.end() && own->newStart && *own->newStart != start)
            own->newStart = start;
        return pairs;
    }
    if (!occurrence.isRecurring) {
        const auto session = draft.sessions.find(shown.sessionID);
        if (session != draft.sessions.end()) {
            session->start = start;
            return {};
        }
    }
    // Reached for a single occurrence of a series, and for a one-off whose session the draft does
    // not hold.
    draft.overrideOccurrence(shown, start, std::nullopt, std::nullopt);
    return {};
}

void setBlockMinutes(ScheduleDraft& draft, const ResolvedOccurrence& occurrence, Scope scope,
                     qsizetype position, qint64 minutes) {
    if (position < 0 || position >= occurrence.blocks.size())
        return;
    const qint64 value = std::max<qint64>(minutes, 1);
    const SessionOccurrence& shown = occurrence.occurrence;

    if (!seriesWide(occurrence, scope)) {
        // The override takes a whole block list, so the shown one is copied and changed in one
        // place.
        QList<SessionBlock> blocks = occurrence.blocks;
        withMinutes(blocks, position, value);
        draft.overrideOccurrence(shown, std::nullopt, std::nullopt, blocks);
        return;
    }

    // Detached before the lookup, so that the templateID read below is the one that holds after
    // the detach.
    draft.detachTemplate(shown.sessionID);
    const auto session = draft.sessions.constFind(shown.sessionID);
    if (session == draft.sessions.cend())
        return;
    const auto found = draft.templates.find(session->templateID);
    if (found != draft.templates.end())
        withMinutes(found->blocks, position, value);
    // An occurrence with blocks of its own would not show the template's.
    const auto own = draft.overrides.find(shown.id());
    if (own != draft.overrides.end() && own->blocks)
        withMinutes(*own->blocks, position, value);
}

void remove(ScheduleDraft& draft, const ResolvedOccurrence& occurrence, Scope scope) {
    if (seriesWide(occurrence, scope))
        draft.removeSession(occurrence.occurrence.sessionID);
    else
        draft.removeOccurrence(occurrence.occurrence);
}

qint64 overlapMinutes(const ResolvedOccurrence& first, const ResolvedOccurrence& second) {
    const SessionOccurrence& a = first.occurrence;
    const SessionOccurrence& b = second.occurrence;
    const QDateTime laterStart = std::max(a.scheduledStart, b.scheduledStart);
    const QDateTime earlierEnd = std::min(a.end(), b.end());
    // Negative when the two lie apart. 09:00–10:00 against 09:45–10:30 gives 900 seconds, so 15
    // minutes; 59 seconds divide down to 0.
    const qint64 seconds = laterStart.secsTo(earlierEnd);
    return seconds <= 0 ? 0 : seconds / 60;
}

} // namespace ResolverEdits
