#pragma once

class QWindow;

// Takes the keyboard while a lock covers the screens, so the desktop's own
// shortcuts (SwallowedShortcuts) cannot reach anything else; Esc and typing
// still reach Tessilor's lock windows. On X11 this is an active grab.
class KeyboardCapture {
public:
    KeyboardCapture() = default;
    KeyboardCapture(const KeyboardCapture&) = delete;
    KeyboardCapture& operator=(const KeyboardCapture&) = delete;
    virtual ~KeyboardCapture() = default;

    // True once running (also when already running); false when the capture
    // could not start, which callers treat as lacking the capability to lock.
    virtual bool start() = 0;
    // Harmless when not running.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // The window the captured keys are delivered to (the lock window that
    // shows the card, or a prompt over it); none: wherever the desktop's
    // focus is. May be set before start() and changed while running.
    virtual void setKeyWindow(QWindow* window) = 0;
};
