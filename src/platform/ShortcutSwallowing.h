#pragma once

#include <QStringList>

// A work block's lockdown keeps the desktop's escape shortcuts (switching
// applications, closing or killing windows, logging out) from working while
// other applications keep the keyboard. Unlike a lock's keyboard capture it
// takes only those combinations, so typing in the allowed applications goes
// on. What the desktop will not give up is reported, never claimed.
class ShortcutSwallowing {
public:
    ShortcutSwallowing() = default;
    ShortcutSwallowing(const ShortcutSwallowing&) = delete;
    ShortcutSwallowing& operator=(const ShortcutSwallowing&) = delete;
    virtual ~ShortcutSwallowing() = default;

    // True once swallowing (also when already); false when it cannot start,
    // which callers treat as lacking the capability to lock.
    virtual bool start() = 0;
    // Harmless when not running.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // The combinations that still reach the desktop while running ("Alt+Tab").
    virtual QStringList notSwallowed() const = 0;
};
