#pragma once

#include "platform/Clock.h"
#include "platform/FrontTabReading.h"
#include "session/BrowserURLReading.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <deque>
#include <optional>

// Keeps the latest front-tab reading of each browser window the engine asks
// about and refreshes it in the background.
//
// Readings are kept per browser and window: a window never read answers
// `pending` until its first reading arrives, however recent the reading of
// another window of the same browser. A reading younger than `maxAge` is
// answered as it is. An older one is still answered, while one new reading of
// that window starts. A window has at most one reading under way; the
// platform reader is asked about one window at a time, in the order they were
// asked for, so a browser that does not answer holds up the next for its time
// limit at most.
//
// A reading's age counts from when it was asked for, and a reading asked for
// up to `tickSlack` less than `maxAge` ago already counts as old: a caller
// asking once a second (the site check) then starts a new reading on every
// look, not on every other one as the timers' jitter falls. A reading that
// differs from the one before is announced (setOnChanged).
//
// Readings are kept for as long as the watcher lives and replaced only by
// newer ones; answers arriving after the watcher is gone are dropped.
class BrowserURLWatcher final : public BrowserURLReading {
public:
    static constexpr Clock::Duration maxAge{1000};
    static constexpr Clock::Duration tickSlack{100};

    // `clock` and `reader` must outlive the watcher.
    BrowserURLWatcher(Clock& clock, FrontTabReading& reader);

    BrowserTabReading reading(const QString& bundleID, quint64 window) override;

private:
    struct Stored {
        BrowserTabReading reading;
        QDateTime at;
    };
    struct Asked {
        QString bundleID;
        quint64 window = 0;
        friend bool operator==(const Asked&, const Asked&) = default;
    };
    friend size_t qHash(const Asked& asked, size_t seed = 0) {
        return qHashMulti(seed, asked.bundleID, asked.window);
    }

    void fetch(const Asked& asked);
    void readNext();
    void store(const Asked& asked, const TabReading& reading, const QDateTime& askedAt);

    Clock& clock_;
    FrontTabReading& reader_;
    QHash<Asked, Stored> last_;
    std::deque<Asked> queue_;          // waiting for the reader, oldest first
    std::optional<Asked> reading_;     // the one `current_` reads
    TabReadHandle current_;            // the reading under way; dropped with the watcher
};
