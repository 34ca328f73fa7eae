#pragma once

#include "core/Calendar.h"
#include "schedule/DateRange.h"
#include "schedule/DraftOverride.h"
#include "schedule/DraftSession.h"
#include "schedule/DraftTemplate.h"
#include "schedule/RecurrenceRule.h"
#include "schedule/ResolvedOccurrence.h"
#include "schedule/SessionWindows.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

struct ScheduleFile;

// The whole study schedule in memory, as one value: templates, sessions and
// per-occurrence overrides, each map keyed by its values' ids; the calendar
// all date arithmetic uses; and the whole-series moves made since the draft
// was made or loaded, which the schedule store applies to the stored
// occurrence and block records when it saves the draft.
//
// Copying a draft copies everything, so each holder edits its own copy. The
// maps have no order; everything this type returns that reaches a user or a
// window is sorted stably by start, with sessions and overrides visited in id
// order so that equal starts always come out the same way.
struct ScheduleDraft {
    // One whole-series move, not yet applied to the stored records.
    struct SeriesMove {
        QString sessionID;
        double delta = 0; // seconds; positive is later

        friend bool operator==(const SeriesMove&, const SeriesMove&) = default;
    };

    // An override's occurrence key before and after a series move.
    struct KeyPair {
        QString oldKey;
        QString newKey;

        friend bool operator==(const KeyPair&, const KeyPair&) = default;
    };

    using Collision = std::pair<ResolvedOccurrence, ResolvedOccurrence>;

    QHash<QString, DraftTemplate> templates;
    QHash<QString, DraftSession> sessions;
    QHash<QString, DraftOverride> overrides; // by occurrence key
    Calendar calendar;
    QList<SeriesMove> pendingMoves; // oldest first

    explicit ScheduleDraft(Calendar draftCalendar);
    ScheduleDraft(QHash<QString, DraftTemplate> draftTemplates,
                  QHash<QString, DraftSession> draftSessions,
                  QHash<QString, DraftOverride> draftOverrides, Calendar draftCalendar);

    // --- Reading (nothing here changes the draft) ---

    // The range in which collisions of the whole schedule are looked for:
    // from d − 1 day through the latest of d + 120 days, every session's start
    // + 1 day, every rule's end (d + 366 days without one) + 1 day, and every
    // override's newStart + 1 day (deleted overrides included). Plain seconds.
    DateRange window(const QDateTime& d) const;

    // Every occurrence whose effective start lies in the range, overrides
    // applied (deleted ones dropped, moved ones at their new start, also when
    // moved in from outside the range), ascending by effective start.
    // Sessions whose template is missing yield nothing.
    QList<ResolvedOccurrence> resolve(const DateRange& range) const;

    // One occurrence from the rule with its override applied; none when the
    // override deletes it.
    std::optional<ResolvedOccurrence> resolveOccurrence(const SessionOccurrence& occurrence,
                                                        const DraftSession& session,
                                                        const DraftTemplate& sessionTemplate) const;

    // The overlapping pairs of the resolved range, each once, the earlier one
    // first, ordered by first and then by second.
    QList<Collision> collisions(const DateRange& range) const;

    // The start windows of the resolved range, in start order.
    QList<SessionWindow> windows(const DateRange& range) const;

    // --- Edits (each changes this draft in place) ---

    // Puts a template and a session under the one id, replacing either.
    // Overrides already recorded for that id stay.
    void addSession(const QString& id, const QString& name, const QDateTime& start,
                    const std::optional<RecurrenceRule>& rule, const QList<SessionBlock>& blocks);
    // Drops the session and all its overrides; its template stays.
    void removeSession(const QString& id);
    // Creates or updates the override of an occurrence (found by its key, so a
    // moved occurrence is found under its unmoved start). Each given value is
    // set; a value not given leaves the field as it was. Never clears
    // `deleted`. The session is not looked up.
    void overrideOccurrence(const SessionOccurrence& occurrence,
                            const std::optional<QDateTime>& start,
                            const std::optional<QString>& name,
                            const std::optional<QList<SessionBlock>>& blocks);
    // Marks the occurrence's override deleted, creating it when needed.
    void removeOccurrence(const SessionOccurrence& occurrence);
    // When another session shares the session's template, gives the session
    // its own copy under "<template id>-<session id>".
    void detachTemplate(const QString& sessionID);
    // Moves a session's whole series by `delta` seconds: its start by exactly
    // delta; a rule's start and end by the whole calendar days between the old
    // and the new start's day (and a weekly rule's weekdays with them, unless
    // the days are a multiple of 7); every override of the session re-keyed
    // with its originalStart moved by exactly delta (its newStart kept).
    // Appends a SeriesMove and returns one (old, new) key pair per re-keyed
    // override. Nothing changes, and the list is empty, when the session is
    // unknown, delta is 0, or the shift leaves the range of instants.
    QList<KeyPair> moveSeries(const QString& sessionID, double delta);
    // Inserts or replaces the file's templates, then its sessions, in file
    // order. Overrides, pending moves and everything the file does not name
    // stay.
    void merge(const ScheduleFile& file);

    friend bool operator==(const ScheduleDraft&, const ScheduleDraft&) = default;
};
