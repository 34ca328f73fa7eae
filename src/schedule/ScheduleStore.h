#pragma once

#include "values/ScheduleFile.h"
#include "schedule/RecurrenceRule.h"
#include "schedule/ScheduleDraft.h"
#include "values/SessionBlock.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class Calendar;
class ModelContext;
class ScheduledSession;
class SessionTemplate;

// Moves the schedule between the store and memory: loads the stored
// templates, sessions and overrides into a ScheduleDraft, and writes an edited
// draft back, re-keying the occurrence and block records of moved series. It
// keeps nothing between calls.
//
// Calling order: load a draft, edit it, save it. A successful save leaves the
// draft clean (no pending series moves) and empties the moved key pairs it was
// handed, so saving the same draft again never moves a series twice. Inside
// an enclosing UnitOfWork (the backup restore), success means that unit's
// commit: a caller whose outer unit fails must drop the draft and reload.
namespace ScheduleStore {

using KeyPair = ScheduleDraft::KeyPair;

// The stored schedule as a draft carrying `calendar`, with no pending moves.
// An override whose blocks do not decode loads without blocks. Throws the
// context's fetch error.
ScheduleDraft load(ModelContext& context, const Calendar& calendar);

// Writes the draft back as one unit of work. First the moved key pairs whose
// session has no pending move re-key their occurrence and block records
// (pairs of sessions with a pending move are left to that move); then the
// occurrence records of each pending series move get their key and start
// moved by its delta, and their block records follow. Then the stored
// templates, sessions and overrides become exactly the draft's: records the
// draft lacks are deleted (occurrence and block records never are). Either all
// of it is saved or none of it stays in the context, and the error (a fetch or
// save error) is thrown. On success the draft's pendingMoves and `movedPairs`
// are emptied.
void save(ScheduleDraft& draft, ModelContext& context, QList<KeyPair>& movedPairs);
// The same without moved key pairs.
void save(ScheduleDraft& draft, ModelContext& context);

// How the screens save a schedule change: a save whose failure leaves the
// context as it was before (its own changes undone, other pending changes
// untouched) and passes the error on.
void commit(ScheduleDraft& draft, ModelContext& context, QList<KeyPair>& movedPairs);
void commit(ScheduleDraft& draft, ModelContext& context);

// The draft as a schedule file (version 1): templates by id, sessions by start
// (then id), empty allow lists and weekday sets left out. Overrides and
// pending moves are not part of it.
ScheduleFile scheduleFile(const ScheduleDraft& draft);

// Old key to new key; of several pairs with one old key, the first wins.
QHash<QString, QString> renameMap(const QList<KeyPair>& pairs);

// --- Record conversion ---

// The session's rule: none unless its frequency text is exactly "daily" or
// "weekly"; weekday numbers outside 1 to 7 are dropped and repeats collapse
// (kept for a daily rule too); the start is recurrenceStart, else the
// session's scheduledStart; the end is recurrenceEnd.
std::optional<RecurrenceRule> ruleOf(const ScheduledSession& session);

// The template's blocks sorted stably by stored index (not renumbered), each
// rest exactly when its kind text is "rest".
QList<SessionBlock> blockList(const SessionTemplate& sessionTemplate);

} // namespace ScheduleStore
