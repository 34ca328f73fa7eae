#pragma once

#include "platform/Clock.h"
#include "session/BrowserURLWatcher.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FrontTabReading;
class LinuxPlatform;

// What the site check found in the browser in front.
struct SiteLook {
    enum Kind { none, uncovered, covered } kind = none;
    QString reason;
    QString address; // the tab's, when read
};

// The session's site check run against real browsers, as the session engine
// runs it: the browser in front asked about once a second, and again on the
// next turn when its reading changes; each address judged against a block's
// sites, an unreadable tab covered. `shown` hears every look, to show it.
class SiteCheckLoop {
public:
    using Shown = std::function<void(const SiteLook&)>;

    // `platform` and `reader` must outlive the loop.
    SiteCheckLoop(LinuxPlatform& platform, FrontTabReading& reader, QStringList allowedSites,
                  Shown shown);
    SiteCheckLoop(const SiteCheckLoop&) = delete;
    SiteCheckLoop& operator=(const SiteCheckLoop&) = delete;

    // The browser the check is told is in front, starting from no look.
    void follow(const QString& appId);

    const QString& front() const { return front_; }
    // The window in front as the check last read it.
    quint64 window() const { return window_; }
    const SiteLook& look() const { return look_; }

private:
    void check();
    void show(const SiteLook& look);

    LinuxPlatform& platform_;
    QStringList allowedSites_;
    Shown shown_;
    std::unique_ptr<BrowserURLWatcher> watcher_;
    QString front_;
    quint64 window_ = 0;
    SiteLook look_;
    // Stopped before the watcher goes.
    TimerHandle ticker_;
    TimerHandle nextCheck_;
};
