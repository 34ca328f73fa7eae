#include "session/BrowserURLWatcher.h"

namespace {

// The reasons are the engine's words for the user, whatever the platform said.
BrowserTabReading fromTab(const QString& bundleID, const TabReading& tab) {
    if (tab.address)
        return tab.address->isValid()
                   ? BrowserTabReading::url(*tab.address)
                   : BrowserTabReading::unreadable(QStringLiteral("unrecognised URL"));
    switch (tab.reason) {
    case TabUnavailable::notRunning:
        return BrowserTabReading::unreadable(bundleID + QStringLiteral(" is not running"));
    case TabUnavailable::timedOut:
        return BrowserTabReading::unreadable(QStringLiteral("the browser did not answer"));
    case TabUnavailable::noAccessibilityBus:
    case TabUnavailable::accessibilityOff:
        return BrowserTabReading::unreadable(QStringLiteral(
            "Tessilor is not allowed to read the tab. Allow it under System Settings › "
            "Privacy & Security › Automation."));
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

BrowserTabReading BrowserURLWatcher::reading(const QString& bundleID) {
    const QDateTime now = clock_.now();
    const auto stored = last_.constFind(bundleID);
    if (stored != last_.cend()) {
        // A reading from "the future" (the wall clock was set back) counts as
        // stale, or it would be answered until the clock caught up.
        const qint64 age = stored->at.msecsTo(now);
        if (age >= 0 && age < maxAge.count())
            return stored->reading;
    }
    if (!inFlight_.contains(bundleID))
        fetch(bundleID);
    return last_.contains(bundleID) ? last_.value(bundleID).reading : BrowserTabReading::pending();
}

void BrowserURLWatcher::fetch(const QString& bundleID) {
    inFlight_.insert(bundleID);
    queue_.push_back(bundleID);
    if (!current_.isActive())
        readNext();
}

void BrowserURLWatcher::readNext() {
    if (queue_.empty())
        return;
    const QString bundleID = queue_.front();
    queue_.pop_front();
    // The reader never answers inside read(), so `current_` is set before
    // the answer can arrive; destroying the watcher drops it.
    current_ = reader_.read(bundleID, [this, bundleID](const TabReading& tab) {
        store(bundleID, tab);
        readNext();
    });
}

void BrowserURLWatcher::store(const QString& bundleID, const TabReading& tab) {
    inFlight_.remove(bundleID);
    last_.insert(bundleID, {fromTab(bundleID, tab), clock_.now()});
}
