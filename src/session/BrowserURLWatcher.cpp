#include "session/BrowserURLWatcher.h"

#include <algorithm>

namespace {

const char* const kUnrecognised =
    "The browser told an address Tessilor cannot make out. Switch to a tab with an allowed site.";

// The reasons are the engine's words for the user, whatever the platform said:
// each says what the user can do here.
BrowserTabReading fromTab(const TabReading& tab) {
    const auto unreadable = [](const char* reason) {
        return BrowserTabReading::unreadable(QString::fromUtf8(reason));
    };
    // No other tab of the browser would read either.
    const auto noTab = [](const QString& reason) {
        return BrowserTabReading::unreadable(reason, true);
    };
    if (tab.address && tab.address->isValid())
        return BrowserTabReading::url(*tab.address);
    if (tab.address)
        return unreadable(kUnrecognised);
    switch (tab.reason) {
    case TabUnavailable::notRunning:
        // Asked only of the browser in front: it runs, but takes no part.
        return noTab(QStringLiteral("The browser was started before the desktop's accessibility "
                                    "was on, so it does not tell its tabs. Restart the browser."));
    case TabUnavailable::timedOut:
        return unreadable("The browser did not answer in time. If it stays busy, restart it.");
    case TabUnavailable::noAccessibilityBus:
        if (!tab.detail.isEmpty())
            return noTab(
                QStringLiteral("Tessilor cannot read tabs: the desktop's accessibility bus is "
                               "installed but not started. Browser tabs in Tessilor's Settings "
                               "\u203A System says how to start it; if it does not start, have "
                               "your desktop run %1 when you log in.")
                    .arg(tab.detail));
        return noTab(QStringLiteral("Tessilor cannot read tabs: this desktop runs no accessibility "
                                    "bus. Install at-spi2-core, then log out and in again."));
    case TabUnavailable::accessibilityOff:
        return noTab(QStringLiteral("Tessilor cannot read tabs while the desktop's accessibility "
                                    "is off. Turn on Browser tabs in Tessilor's Settings \u203A "
                                    "System."));
    case TabUnavailable::pagesNotShared:
        return noTab(QStringLiteral("This browser's window tells nothing of its tabs. Restart the "
                                    "browser; if that does not help, remove options that turn its "
                                    "accessibility off (such as --disable-renderer-accessibility) "
                                    "from its launcher."));
    case TabUnavailable::noWindow:
        return unreadable("The browser does not tell of this window yet. Click into the page; "
                          "if this stays, restart the browser.");
    case TabUnavailable::noAddress:
        return unreadable("This tab shows no page yet. Open an allowed site in it, or switch to "
                          "a tab with one.");
    case TabUnavailable::unrecognisedAddress:
        return unreadable(kUnrecognised);
    case TabUnavailable::failed:
        break;
    }
    // The bus's own error names no step the user can take.
    return unreadable("Tessilor could not read this tab: the desktop's accessibility answered "
                      "with an error. If this stays, restart the browser.");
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
    current_ = reader_.read(asked.bundleID, asked.window, [this, asked, askedAt](const TabReading& tab) {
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
