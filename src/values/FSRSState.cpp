/*
 * Converts a card's memory state to and from a JSON object, supplies the shared starting state and
 * hashes states for Qt's hash containers. Writing and reading use the same nine keys, so a field
 * added to one side must be added to the other. Both leave the numbers as they are, with no range
 * applied.
 */
#include "values/FSRSState.h"

#include "core/IsoDate.h"
#include "core/JSONCoding.h"
#include "core/JsonRead.h"

#include <QHashFunctions>

const FSRSState& FSRSState::initial() {
    // Built on the first call, which C++ makes thread-safe; the returned reference stays valid
    // until the program shuts down.
    static const FSRSState state{
        .status = QStringLiteral("new"),
        .due = IsoDate::distantPast(),
        .stability = 0,
        .difficulty = 0,
        .elapsedDays = 0,
        .scheduledDays = 0,
        .reps = 0,
        .lapses = 0,
        .lastReview = std::nullopt,
    };
    return state;
}

QJsonObject FSRSState::toJson() const {
    QJsonObject json{
        {QStringLiteral("status"), status},
        {QStringLiteral("due"), JSONCoding::date(due)},
        {QStringLiteral("stability"), stability},
        {QStringLiteral("difficulty"), difficulty},
        {QStringLiteral("elapsedDays"), elapsedDays},
        {QStringLiteral("scheduledDays"), scheduledDays},
        {QStringLiteral("reps"), reps},
        {QStringLiteral("lapses"), lapses},
    };
    if (lastReview)
        json.insert(QStringLiteral("lastReview"), JSONCoding::date(*lastReview));
    return json;
}

FSRSState FSRSState::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    FSRSState state;
    // The first read that throws ends the function, so a caller never receives a half-filled
    // state.
    state.status = r.string(u"status");
    state.due = r.date(u"due");
    state.stability = r.number(u"stability");
    state.difficulty = r.number(u"difficulty");
    state.elapsedDays = r.number(u"elapsedDays");
    state.scheduledDays = r.number(u"scheduledDays");
    state.reps = r.int64(u"reps");
    state.lapses = r.int64(u"lapses");
    state.lastReview = r.optionalDate(u"lastReview");
    return state;
}

size_t qHash(const FSRSState& state, size_t seed) noexcept {
    // Hashes the same fields that the defaulted equality compares, so equal states get equal
    // hashes. A field that equality ignores must not be mixed in.
    seed = qHashMulti(seed, state.status, state.due, state.stability, state.difficulty,
                      state.elapsedDays, state.scheduledDays, state.reps, state.lapses);
    // Absent and present hash apart, as they compare apart.
    if (!state.lastReview)
        return qHash(false, seed);
    return qHashMulti(seed, true, *state.lastReview);
}
