#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Why the front tab of a browser could not be read. The session engine turns
// each into words for the user.
enum class TabUnavailable {
    notRunning,          // no window of that browser takes part in accessibility
    noAccessibilityBus,  // the desktop has no accessibility bus, or it cannot be reached
    accessibilityOff,    // the desktop's accessibility is switched off
    noWindow,            // the browser has no active window
    pagesNotShared,      // the browser's window tells of nothing inside it
    noAddress,           // the front window shows no page whose address the browser tells
    unrecognisedAddress, // what the browser told is not an address
    timedOut,            // no answer within the time limit
    failed,              // anything else; `detail` says what
};

// One reading of a browser's front tab: its address, or why there is none.
struct TabReading {
    std::optional<QUrl> address;
    TabUnavailable reason = TabUnavailable::failed; // meaningful only without an address
    // For `failed`: the error, as the bus gave it; for `noAccessibilityBus`:
    // the bus's launcher where one is installed (the bus is then only not
    // running).
    QString detail;

    static TabReading of(QUrl url) { return {std::move(url), TabUnavailable::failed, {}}; }
    static TabReading unavailable(TabUnavailable why, QString detail = {}) {
        return {std::nullopt, why, std::move(detail)};
    }

    bool hasAddress() const { return address.has_value(); }

    friend bool operator==(const TabReading& a, const TabReading& b) {
        return a.address ? a.address == b.address
                         : !b.address && a.reason == b.reason && a.detail == b.detail;
    }
};

// The caller's side of one reading under way. Destroying or cancelling it
// drops the answer (the callback is never made) and lets the reader stop.
class TabReadHandle {
public:
    using Callback = std::function<void(const TabReading&)>;

    // Shared by the handle and the reader: the callback, made at most once.
    class Delivery {
    public:
        explicit Delivery(Callback done) : done_(std::move(done)) {}
        bool isWanted() const { return static_cast<bool>(done_); }
        void cancel() { done_ = nullptr; }
        void deliver(const TabReading& reading) {
            // Moved out first: the callback may destroy the handle.
            if (Callback done = std::exchange(done_, nullptr))
                done(reading);
        }

    private:
        Callback done_;
    };

    TabReadHandle() = default;
    explicit TabReadHandle(std::shared_ptr<Delivery> delivery) : delivery_(std::move(delivery)) {}
    TabReadHandle(TabReadHandle&&) noexcept = default;
    TabReadHandle& operator=(TabReadHandle&& other) noexcept {
        if (this != &other) {
            cancel();
            delivery_ = std::move(other.delivery_);
        }
        return *this;
    }
    TabReadHandle(const TabReadHandle&) = delete;
    TabReadHandle& operator=(const TabReadHandle&) = delete;
    ~TabReadHandle() { cancel(); }

    // True until the answer has been given or dropped.
    bool isActive() const { return delivery_ && delivery_->isWanted(); }
    void cancel() {
        if (delivery_)
            delivery_->cancel();
        delivery_.reset();
    }

private:
    std::shared_ptr<Delivery> delivery_;
};

// Reads the address in the front tab of a running browser. The application is
// named by its desktop-entry id ("firefox", "google-chrome") or by an id the
// alias table relates to one ("com.google.Chrome").
//
// Reading never waits: the answer comes through `done` on the main thread,
// always after read() has returned, within a few seconds at most (a browser
// that does not answer in time gives `timedOut`). Nothing of the browser is
// kept beyond the address asked for.
class FrontTabReading {
public:
    using Callback = TabReadHandle::Callback;

    FrontTabReading() = default;
    FrontTabReading(const FrontTabReading&) = delete;
    FrontTabReading& operator=(const FrontTabReading&) = delete;
    virtual ~FrontTabReading() = default;

    // Starts one reading of the front tab of `window`, the browser's window
    // in front as the window system names it (0: the one the browser itself
    // takes for its active window). Several may run at once, for the same
    // browser too; each gets its own answer. Destroying the reader drops the
    // answers not yet given.
    [[nodiscard]] virtual TabReadHandle read(const QString& appId, quint64 window,
                                             Callback done) = 0;
    [[nodiscard]] TabReadHandle read(const QString& appId, Callback done) {
        return read(appId, 0, std::move(done));
    }
};
