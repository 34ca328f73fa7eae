/*
 * Stands in for the lock screen in tests: each request is logged in order and a few fields mirror
 * the resulting state, without opening a window.
 */
#pragma once

#include "lock/OverlayPresenting.h"

#include <QStringList>

// Records what the lock controller asks of the lock screen.
class FakeOverlay final : public OverlayPresenting {
public:
    void show(LockKind shownKind, QuizSession* shown) override {
        calls.append(QStringLiteral("show ") + rawValue(shownKind));
        kind = shownKind;
        session = shown;
        showing = true;
        suspended = false;
    }
    void hide() override {
        calls.append(QStringLiteral("hide"));
        session = nullptr;
        showing = false;
        suspended = false;
    }
    void suspend() override {
        calls.append(QStringLiteral("suspend"));
        // Suspending a hidden overlay is still logged but leaves the flag unset.
        if (showing && !suspended)
            suspended = true;
    }
    void resume() override {
        calls.append(QStringLiteral("resume"));
        suspended = false;
    }
    // A suspended overlay does not count as showing, although `showing` itself stays true.
    bool isShowing() const override { return showing && !suspended; }

    QStringList calls;
    LockKind kind = LockKind::interrupt;
    // Borrowed from the caller; hide() drops the pointer without deleting it.
    QuizSession* session = nullptr;
    bool showing = false;
    bool suspended = false;
};
