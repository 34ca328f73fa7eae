#pragma once

#include "lock/LockVocabulary.h"

class QuizSession;

// How the lock controller drives the lock screen that covers every screen.
class OverlayPresenting {
public:
    OverlayPresenting() = default;
    OverlayPresenting(const OverlayPresenting&) = delete;
    OverlayPresenting& operator=(const OverlayPresenting&) = delete;
    virtual ~OverlayPresenting() = default;

    // Covers every screen with this kind of lock and session (none for the
    // nag kinds); resets the Esc hold and the miss count, leaves a suspended
    // state and starts its key handling. The session outlives the overlay's
    // use of it until hide().
    virtual void show(LockKind kind, QuizSession* session) = 0;
    // Stops key handling, fades out over 0.25 s and drops the session.
    virtual void hide() = 0;
    // Takes the windows off the screen without ending the lock.
    virtual void suspend() = 0;
    // Brings them back with a fresh Esc hold, keeping kind, session and misses.
    virtual void resume() = 0;
    // Windows exist and are not suspended.
    virtual bool isShowing() const = 0;
};
