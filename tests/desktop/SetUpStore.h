#pragma once

#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "store/StoreContainer.h"

#include <QDateTime>

// A store as a user leaves it after setting Tessilor up: onboarding done, a
// backup made at `now` and the next lock a day later. Saved by the caller.
inline void markSetUp(ModelContext& context, const QDateTime& now) {
    AppSettings* settings = TessilorStore::settings(context);
    settings->setOnboardingDone(true);
    settings->setAccessibilityExplained(true);
    AppState* state = TessilorStore::appState(context);
    state->setLastBackupAt(now);
    state->setNextInterruptAt(now.addDays(1));
}
