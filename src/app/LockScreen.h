#pragma once

#include "ui/design/QmlEngineSource.h"
#include "ui/lock/OverlayWindowController.h"
#include "ui/lock/ReasonPrompt.h"

#include <QObject>
#include <QPointer>

class AppServices;
class Clock;
class CoverWindows;
class EscKeyWatch;
class KeyboardCapture;
class LockController;

// The lock screen the application hands to the service container as its
// overlay, and the reason prompt over it. Built before the container (which
// takes the overlay), then connected to it: the Esc hold and "nothing to ask"
// reach the lock engine, the nags show their engines' cards, and the tray's
// skip asks its reason over the lock it was held for.
class LockScreen final : public QObject {
    Q_OBJECT

public:
    struct Desktop {
        QmlEngineSource engine;
        CoverWindows& covers;
        KeyboardCapture& keyboard;
        EscKeyWatch& escKeys;
        Clock& clock;
    };

    explicit LockScreen(Desktop desktop, QObject* parent = nullptr);

    OverlayWindowController& overlay() { return overlay_; }
    ReasonPrompt& prompt() { return prompt_; }

    // Ties the lock screen to the container's engines; once, after it is built.
    void connectTo(AppServices& services);

private:
    OverlayWindowController overlay_;
    ReasonPrompt prompt_;
    QPointer<LockController> lock_;
};
