#include "app/LockScreen.h"

#include "services/AppServices.h"
#include "lock/LockController.h"
#include "platform/Clock.h"

LockScreen::LockScreen(Desktop d, QObject* parent)
    : QObject(parent), overlay_({d.engine, d.covers, d.keyboard, d.escKeys, d.clock}),
      prompt_({d.engine, d.covers, [this] {
                    return lock_ ? lock_->phase() : LockPhase::idle();
                }}) {
    connect(&prompt_, &ReasonPrompt::opened, &overlay_, &OverlayWindowController::promptOpened);
    connect(&prompt_, &ReasonPrompt::closed, &overlay_, &OverlayWindowController::promptClosed);
}

void LockScreen::connectTo(AppServices& services) {
    lock_ = &services.lock();
    const QPointer<AppServices> container(&services);
    Clock& clock = services.desktop().clock;
    overlay_.setOnEscHold(&services, [container, &clock] {
        container->lock().send(LockEvent::escHold(clock.now()));
        container->reloadState();
    });
    OverlayModel& model = overlay_.model();
    model.setOnSimulateCorrect([container, &clock] {
        if (!container)
            return;
        container->lock().send(LockEvent::answeredCorrectly(clock.now()));
        container->reloadState();
    });
    model.setSessions(&services.sessions());
    model.setSabbath(&services.sabbath());
    // The prompt belongs to the lock that was engaged when it was asked for.
    services.setPresentReasonPrompt([this](const AppServices::ReasonPromptRequest& request) {
        prompt_.present(request.title, request.prompt, request.confirmLabel, request.onConfirm,
                        lock_ ? lock_->phase() : LockPhase::idle());
    });
    connect(lock_, &LockController::phaseChanged, &prompt_, &ReasonPrompt::lockChanged);
}
