#include "schedule/ScheduleDraft.h"

#include "values/ScheduleFile.h"
#include "schedule/InstantMath.h"

#include <algorithm>
#include <limits>

namespace {

// The weekday `days` places later in the week Sunday ... Saturday, wrapping
// around (earlier when negative).
Weekday shifted(Weekday day, qint64 days) {
    const qint64 position = (rawValue(day) - 1 + days % 7 + 7) % 7;
    return static_cast<Weekday>(position + 1);
}

// The override of an occurrence as stored under its key, or a new one that
// changes nothing yet.
DraftOverride overrideOf(const QHash<QString, DraftOverride>& overrides,
                         const SessionOccurrence& occurrence) {
    const QString key = occurrence.id();
    const auto found = overrides.constFind(key);
    if (found != overrides.cend())
        return *found;
    return DraftOverride{key,
                         occurrence.sessionID,
                         occurrence.originalStart.value_or(occurrence.scheduledStart),
                         std::nullopt,
                         std::nullopt,
                         std::nullopt,
                         false};
}

} // namespace

void ScheduleDraft::addSession(const QString& id, const QString& name, const QDateTime& start,
                               const std::optional<RecurrenceRule>& rule,
                               const QList<SessionBlock>& blocks) {
    templates.insert(id, DraftTemplate{id, name, blocks});
    sessions.insert(id, DraftSession{id, id, start, rule});
}

void ScheduleDraft::removeSession(const QString& id) {
    sessions.remove(id);
    overrides.removeIf([&id](const QHash<QString, DraftOverride>::iterator& entry) {
        return entry.value().sessionID == id;
    });
}

void ScheduleDraft::overrideOccurrence(const SessionOccurrence& occurrence,
                                       const std::optional<QDateTime>& start,
                                       const std::optional<QString>& name,
                                       const std::optional<QList<SessionBlock>>& blocks) {
    DraftOverride change = overrideOf(overrides, occurrence);
    if (start)
        change.newStart = start;
    if (name)
        change.name = name;
    if (blocks)
        change.blocks = blocks;
    overrides.insert(change.id, change);
}

void ScheduleDraft::removeOccurrence(const SessionOccurrence& occurrence) {
    DraftOverride change = overrideOf(overrides, occurrence);
    change.deleted = true;
    overrides.insert(change.id, change);
}

void ScheduleDraft::detachTemplate(const QString& sessionID) {
    const auto session = sessions.find(sessionID);
    if (session == sessions.end())
        return;
    const auto found = templates.constFind(session->templateID);
    if (found == templates.cend())
        return;
    const DraftTemplate shared = *found;
    const bool sharedWithAnother =
        std::any_of(sessions.cbegin(), sessions.cend(), [&](const DraftSession& other) {
            return other.id != session->id && other.templateID == shared.id;
        });
    if (!sharedWithAnother)
        return;
    const QString ownID = shared.id + QLatin1Char('-') + session->id;
    templates.insert(ownID, DraftTemplate{ownID, shared.name, shared.blocks});
    session->templateID = ownID;
}

QList<ScheduleDraft::KeyPair> ScheduleDraft::moveSeries(const QString& sessionID, double delta) {
    const auto session = sessions.find(sessionID);
    if (session == sessions.end() || delta == 0)
        return {};
    const QDateTime oldStart = session->start;
    const std::optional<QDateTime> newStart = InstantMath::adding(oldStart, delta);
    if (!newStart)
        return {};

    // Whole calendar days between the two starts' days: a move of 30 minutes
    // across midnight is one day, within a day none.
    const QDate oldDay = calendar.date(oldStart);
    const QDate newDay = calendar.date(*newStart);
    const qint64 dayShift = oldDay.isValid() && newDay.isValid() ? oldDay.daysTo(newDay) : 0;
    const bool daysComputable =
        dayShift >= std::numeric_limits<int>::min() && dayShift <= std::numeric_limits<int>::max();

    session->start = *newStart;
    if (RecurrenceRule* rule = session->rule ? &*session->rule : nullptr) {
        if (rule->frequency == RecurrenceFrequency::weekly && dayShift % 7 != 0) {
            QSet<Weekday> weekdays;
            for (const Weekday day : std::as_const(rule->weekdays))
                weekdays.insert(shifted(day, dayShift));
            rule->weekdays = weekdays;
        }
        // Calendar days keep the rule's clock times; what the calendar cannot
        // compute leaves the start as it was and the rule without an end.
        const QDateTime ruleStart =
            daysComputable ? calendar.addDays(rule->start, int(dayShift)) : QDateTime();
        if (ruleStart.isValid())
            rule->start = ruleStart;
        if (rule->end) {
            const QDateTime ruleEnd =
                daysComputable ? calendar.addDays(*rule->end, int(dayShift)) : QDateTime();
            rule->end = ruleEnd.isValid() ? std::optional(ruleEnd) : std::nullopt;
        }
    }
    pendingMoves.append(SeriesMove{sessionID, delta});

    // Re-key the series' overrides by exactly delta; walked in key order so the
    // pairs come out the same way every time.
    QList<QString> keys = overrides.keys();
    std::sort(keys.begin(), keys.end());
    QHash<QString, DraftOverride> rebuilt;
    rebuilt.reserve(overrides.size());
    QList<KeyPair> pairs;
    for (const QString& key : std::as_const(keys)) {
        DraftOverride change = *overrides.constFind(key);
        const std::optional<QDateTime> moved =
            change.sessionID == sessionID ? InstantMath::adding(change.originalStart, delta)
                                          : std::nullopt;
        if (!moved) {
            rebuilt.insert(key, change);
            continue;
        }
        change.originalStart = *moved;
        change.id = SessionOccurrence::id(sessionID, *moved);
        pairs.append(KeyPair{key, change.id});
        rebuilt.insert(change.id, change);
    }
    overrides = rebuilt;
    return pairs;
}

void ScheduleDraft::merge(const ScheduleFile& file) {
    for (const ScheduleFile::Template& fileTemplate : file.templates) {
        QList<SessionBlock> blocks;
        blocks.reserve(fileTemplate.blocks.size());
        for (const ScheduleFile::Block& block : fileTemplate.blocks) {
            blocks.append(SessionBlock{blocks.size(), block.label, block.activity, block.kind,
                                       block.minutes, block.notes,
                                       block.allowedApps.value_or(QStringList()),
                                       block.allowedSites.value_or(QStringList())});
        }
        templates.insert(fileTemplate.id,
                         DraftTemplate{fileTemplate.id, fileTemplate.name, blocks});
    }
    for (const ScheduleFile::Session& fileSession : file.sessions) {
        std::optional<RecurrenceRule> rule;
        if (const auto& recurrence = fileSession.recurrence) {
            const QList<Weekday> days = recurrence->byWeekday.value_or(QList<Weekday>());
            rule = RecurrenceRule{recurrence->freq, QSet<Weekday>(days.cbegin(), days.cend()),
                                  recurrence->start, recurrence->end};
        }
        sessions.insert(fileSession.id, DraftSession{fileSession.id, fileSession.templateId,
                                                     fileSession.scheduledStart, rule});
    }
}
