#include "session/BrowserURLWatcher.h"

#include <algorithm>

namespace {

// The reasons are the engine's words for the user, whatever the platform said:
// each says what the user can do here.
BrowserTabReading fromTab(const TabReading& tab) {
    if (tab.address)
        return tab.address->isValid()
                   ? BrowserTabReading::url(*tab.address)
                   : BrowserTabReading::unreadable(QStringLiteral("unrecognised URL"));
    switch (tab.reason) {
    case TabUnavailable::notRunning:
        // Asked only of the browser in front: it runs, but takes no part.
        return BrowserTabReading::unreadable(QStringLiteral(
            "The browser was started before the desktop's accessibility was on, so it does not "
            "tell its tabs. Restart the browser."));
    case TabUnavailable::timedOut:
        return BrowserTabReading::unreadable(QStringLiteral("the browser did not answer"));
    case TabUnavailable::noAccessibilityBus:
        return BrowserTabReading::unreadable(QStringLiteral(
            "Tessilor cannot read tabs: this desktop runs no accessibility bus. Install "
            "at-spi2-core, then log out and in again."));
    case TabUnavailable::accessibilityOff:
        return BrowserTabReading::unreadable(QStringLiteral(
            "Tessilor cannot read tabs while the desktop's accessibility is off. Turn on "
            "Browser tabs in Tessilor's Settings › System."));
    case TabUnavailable::pagesNotShared:
        return BrowserTabReading::unreadable(QStringLiteral(
            "This browser's window tells nothing of its tabs. Restart the browser; if that does "
            "not help, remove options that turn its accessibility off (such as "
            "--disable-renderer-accessibility) from its launcher."));
    case TabUnavailable::noWindow:
    case TabUnavailable::noAddress:
        return BrowserTabReading::unreadable(QStringLiteral("no tab URL"));
    case TabUnavailable::unrecognisedAddress:
        return BrowserTabReading::unreadable(QStringLiteral("unrecognised URL"));
    case TabUnavailable::failed:
        break;
    }
    // Emptiness is judged before trimming: an error of only white space
    // gives an empty reason rather than "no tab URL".
    return BrowserTabReading::unreadable(tab.detail.isEmpty() ? QStringLiteral("no tab URL")
                                                              : tab.detail.trimmed());
}

} // namespace

BrowserURLWatcher::BrowserURLWatcher(Clock& clock, FrontTabReading& reader)
    : clock_(clock), reader_(reader) {}

BrowserTabReading BrowserURLWatcher::reading(const QString& bundleID, quint64 window) {
    const Asked asked{bundleID, window};
    const QDateTime now = clock_.now();
    const auto stored = last_.constFind(asked);
    if (stored != last_.cend()) {
        // A reading from "the future" (the wall clock was set back) counts as
        // stale, or it would be answered until the clock caught up.
        const qint64 age = stored->at.msecsTo(now);
        if (age >= 0 && age < (maxAge - tickSlack).count())
            return stored->reading;
    }
    const bool asking = (reading_ && *reading_ == asked) ||
                        std::find(queue_.cbegin(), queue_.cend(), asked) != queue_.cend();
    if (!asking)
        fetch(asked);
    return last_.contains(asked) ? last_.value(asked).reading : BrowserTabReading::pending();
}

void BrowserURLWatcher::fetch(const Asked& asked) {
    queue_.push_back(asked);
    if (!current_.isActive())
        readNext();
}

void BrowserURLWatcher::readNext() {
    if (queue_.empty())
        return;
    const Asked asked = queue_.front();
    queue_.pop_front();
    reading_ = asked;
    // The reader never answers inside read(), so `current_` is set before
    // the answer can arrive; destroying the watcher drops it.
    const QDateTime askedAt = clock_.now();
    current_ = reader_.read(asked.bundleID, [this, asked, askedAt](const TabReading& tab) {
        reading_.reset();
        store(asked, tab, askedAt);
        readNext();
    });
}

void BrowserURLWatcher::store(const Asked& asked, const TabReading& tab,
                              const QDateTime& askedAt) {
    const BrowserTabReading reading = fromTab(tab);
    const auto before = last_.constFind(asked);
    const bool differs = before == last_.cend() || before->reading != reading;
    last_.insert(asked, {reading, askedAt});
    if (differs)
        changed();
}
