#include "lock/EscHoldKeys.h"

void EscHoldKeys::pressed(quint64 stamp, bool autoRepeat, const QDateTime& now) {
    if (down_ && stamp != 0 && stamp == pressStamp_) {
        // The same press reported a second time.
        if (pressReadAsRepeat_ && !autoRepeat)
            tracker_.press(now);
        pressReadAsRepeat_ = false;
        return;
    }
    pressReadAsRepeat_ = false;
    if (!down_ && stamp != 0 && stamp == releaseStamp_) {
        // The release just seen was half of a repeat: the hold goes on.
        tracker_.pressedAt = startBeforeRelease_;
    } else if (!autoRepeat && !down_) {
        tracker_.press(now);
    } else if (!down_) {
        pressReadAsRepeat_ = true;
    }
    pressStamp_ = stamp;
    down_ = true;
    releaseStamp_ = 0;
    startBeforeRelease_.reset();
}

void EscHoldKeys::released(quint64 stamp, bool autoRepeat) {
    if (autoRepeat)
        return; // a repeat the toolkit recognised; its press follows
    if (!down_ && stamp != 0 && stamp == releaseStamp_)
        return; // the same release, reported a second time
    releaseStamp_ = stamp;
    startBeforeRelease_ = tracker_.pressedAt;
    tracker_.release();
    down_ = false;
}

void EscHoldKeys::completed() {
    tracker_.release();
    pressReadAsRepeat_ = false;
    releaseStamp_ = 0;
    startBeforeRelease_.reset();
}

void EscHoldKeys::cancel() {
    completed();
    down_ = false;
}
