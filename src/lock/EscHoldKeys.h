#pragma once

#include "lock/EscHoldTracker.h"

#include <QDateTime>
#include <QtGlobal>

#include <optional>

// Feeds an Esc hold from the key events the desktop delivers, so that
// auto-repeat neither restarts nor ends it. X11 reports a held key either as
// release and press pairs sharing the server's time stamp (the default), or
// as presses alone (detectable auto-repeat); toolkits flag some repeats and
// miss others. So a release is taken back when a press with its stamp
// follows, and a press while Esc is already down is a repeat. The same key
// event reported twice (Tessilor's windows and the desktop-wide watch) counts
// once; when one report of a press takes it for a repeat of a key believed
// up and the other for a fresh press (raw key events know; a toolkit that
// missed the last release does not), it is a fresh press. Stamps are the X
// server's milliseconds; 0 means unknown.
class EscHoldKeys {
public:
    explicit EscHoldKeys(double holdSeconds = 5.0) : tracker_(holdSeconds) {}

    void pressed(quint64 stamp, bool autoRepeat, const QDateTime& now);
    void released(quint64 stamp, bool autoRepeat);
    // The owner acted on a completed hold: it ends, and the key, still down,
    // starts no new one until it is released.
    void completed();
    // The hold ends and the key's state is forgotten (Tessilor lost the
    // keyboard, so a release may never be seen).
    void cancel();

    const EscHoldTracker& tracker() const { return tracker_; }
    bool isHolding() const { return tracker_.isPressed(); }

private:
    EscHoldTracker tracker_;
    bool down_ = false;
    // The last press, and whether it was taken for a repeat although the key was up.
    quint64 pressStamp_ = 0;
    bool pressReadAsRepeat_ = false;
    // The last release, while the press of a repeat pair may still follow it.
    quint64 releaseStamp_ = 0;
    std::optional<QDateTime> startBeforeRelease_;
};
