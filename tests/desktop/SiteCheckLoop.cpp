/*
 * Turns what the browser in front has open into a look. The one-second ticker and the watcher's
 * change callback both lead to check(), which judges the reading and passes the result through
 * show() to the listener. Until follow() has named a browser, checks do nothing.
 */
#include "SiteCheckLoop.h"

#include "platform/LinuxPlatform.h"
#include "session/AllowList.h"

using namespace std::chrono_literals;

SiteCheckLoop::SiteCheckLoop(LinuxPlatform& platform, FrontTabReading& reader,
                             QStringList allowedSites, Shown shown)
    : platform_(platform), allowedSites_(std::move(allowedSites)), shown_(std::move(shown)),
      watcher_(std::make_unique<BrowserURLWatcher>(platform.clock(), reader)) {
    // Put off to the next turn, so check() does not ask the watcher again from inside its own
    // callback.
    watcher_->setOnChanged([this] { nextCheck_ = platform_.clock().nextTurn([this] { check(); }); });
    ticker_ = platform_.clock().repeating(1s, [this] { check(); });
}

void SiteCheckLoop::follow(const QString& appId) {
    front_ = appId;
    show({});
}

void SiteCheckLoop::check() {
    if (front_.isEmpty())
        return;
    window_ = platform_.probes().frontWindow().value_or(0);
    const BrowserTabReading reading = watcher_->reading(front_, window_);
    switch (reading.kind) {
    // No answer yet: the earlier look stands and the listener is not called.
    case BrowserTabReading::Kind::pending:
        return;
    case BrowserTabReading::Kind::url:
        show({AllowList::allows(reading.address, allowedSites_) ? SiteLook::uncovered
                                                                : SiteLook::covered,
              {},
              reading.address.toString()});
        return;
    case BrowserTabReading::Kind::unreadable:
        show({SiteLook::covered, reading.reason, {}});
        return;
    }
}

void SiteCheckLoop::show(const SiteLook& look) {
    look_ = look;
    if (shown_)
        shown_(look_);
}
