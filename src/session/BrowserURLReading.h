#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

// What the session engine knows about a browser's front tab: its address, why
// it cannot be read (in words for the user), or that a reading is under way
// and nothing is known yet.
struct BrowserTabReading {
    enum class Kind { url, unreadable, pending };

    Kind kind = Kind::pending;
    QUrl address;   // only for `url`
    QString reason; // only for `unreadable`
    // Only for `unreadable`: no tab of this browser can be read, whichever is
    // in front (the desktop's accessibility, or the browser as a whole).
    bool everyTab = false;

    static BrowserTabReading url(QUrl address) { return {Kind::url, std::move(address), {}}; }
    static BrowserTabReading unreadable(QString reason, bool everyTab = false) {
        return {Kind::unreadable, {}, std::move(reason), everyTab};
    }
    static BrowserTabReading pending() { return {}; }

    // The factories leave the other case's payload empty, so comparing every
    // field compares the case and its payload.
    friend bool operator==(const BrowserTabReading&, const BrowserTabReading&) = default;
};

// Answers at once, on the main thread, from what is known about a browser's
// front tab; never waits for the browser. The browser is named as the
// settings' browser list names it ("com.google.Chrome", "firefox"), and its
// window in front as the window system names it (0 when unknown): what was
// read in one window is never the answer for another.
class BrowserURLReading {
public:
    BrowserURLReading() = default;
    BrowserURLReading(const BrowserURLReading&) = delete;
    BrowserURLReading& operator=(const BrowserURLReading&) = delete;
    virtual ~BrowserURLReading() = default;

    virtual BrowserTabReading reading(const QString& bundleID, quint64 window) = 0;

    // Called when a reading differs from the one before it, so the caller can
    // act on it at once rather than at its next look; none by default.
    void setOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

protected:
    void changed() {
        if (onChanged_)
            onChanged_();
    }

private:
    std::function<void()> onChanged_;
};
