/*
 * Keeps a last-alive stamp in the state record, and at start compares it with the clock to log the
 * time in between. Starting and each tick open their own unit of work, and exceptions end in the
 * log.
 */
#include "services/Heartbeat.h"

#include "db/ModelContext.h"
#include "model/AppState.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QDebug>

namespace {

void logFailure(const char* prefix, const std::exception& error) {
    qWarning().noquote() << QString::fromUtf8(prefix) + QString::fromUtf8(error.what());
}

} // namespace

std::optional<std::pair<QDateTime, QDateTime>> Heartbeat::gap(const std::optional<QDateTime>& last,
                                                              const QDateTime& now) {
    if (!last || !last->isValid())
        return std::nullopt;
    // A stamp 119 seconds old gives no gap and one 120 seconds old does; a clock set back gives a
    // negative distance and so none.
    if (last->secsTo(now) < gapThreshold.count())
        return std::nullopt;
    return std::pair{*last, now};
}

void Heartbeat::start() {
    const QDateTime now = clock_.now();
    try {
        UnitOfWork unit(context_);
        AppState* state = TessilorStore::appState(context_);
        // Must run before the new stamp is set below, which overwrites the old one.
        if (const auto missed = gap(state->lastHeartbeatAt(), now))
            events_.append(EventKind::appNotRunning, std::nullopt,
                           EventPayload::appNotRunning(missed->first, missed->second), now);
        state->setLastHeartbeatAt(now);
        unit.commit();
    } catch (const std::exception& error) {
        logFailure("Heartbeat start failed: ", error);
    }
    timer_ = clock_.repeating(tickInterval, [this] { tick(); });
}

void Heartbeat::tick() {
    try {
        UnitOfWork unit(context_);
        TessilorStore::appState(context_)->setLastHeartbeatAt(clock_.now());
        unit.commit();
    } catch (const std::exception& error) {
        logFailure("Heartbeat failed: ", error);
    }
}

void Heartbeat::stop() {
    // Cancelled first, so the stamp below is the last one.
    timer_.cancel();
    tick();
}
