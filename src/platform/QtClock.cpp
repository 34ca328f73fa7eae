#include "platform/QtClock.h"

#include <QMetaObject>
#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
using Duration = Clock::Duration;

// The longest wait one Qt timer can take (its interval is an int of milliseconds).
constexpr Duration kLongestWait{std::numeric_limits<int>::max()};
// Waits of 15 s and more take a coarse timer: Qt lines those up on shared
// boundaries, so the due check, the rescan, the heartbeat and the rest-day
// check wake the idle process together. Below that the 5% slack would be
// visible (a 1 s countdown, a 2 s retry).
constexpr Duration kCoarseFrom{15'000};
// Intervals of whole seconds below that share one Qt timer that ticks each
// second: the session's second, the tray's countdown and the retries wake
// the process once a second together, not each on its own.
constexpr Duration kSecond{1'000};

bool onSharedSecond(Duration interval) {
    return interval >= kSecond && interval < kCoarseFrom && interval.count() % kSecond.count() == 0;
}

Qt::TimerType timerTypeFor(Duration wait) {
    return wait >= kCoarseFrom ? Qt::CoarseTimer : Qt::PreciseTimer;
}

} // namespace

// Owns the Qt timers. Handles reach it through a weak pointer, so a handle that
// outlives its clock cancels nothing and reports inactive.
class QtClock::Core final : public QObject, public std::enable_shared_from_this<Core> {
public:
    using Id = std::uint64_t;

    // A one-shot when `interval` is zero.
    Id start(Duration delay, Duration interval, Callback callback) {
        const Id id = nextId_++;
        Entry entry;
        entry.callback = std::make_shared<Callback>(std::move(callback));
        entry.interval = interval;
        entry.native = interval.count() > 0 && interval <= kLongestWait;
        if (onSharedSecond(interval)) {
            entry.native = false;
            // Never early: the first call comes on the shared tick at or after a whole interval.
            entry.secondsLeft = int(interval / kSecond) + (secondTimer_ != 0 ? 1 : 0);
            if (secondTimer_ == 0)
                secondTimer_ = startTimer(kSecond, Qt::PreciseTimer);
            secondTickers_.push_back(id);
        } else if (entry.native) {
            entry.qtTimer = startTimer(interval, timerTypeFor(interval));
            byQtTimer_[entry.qtTimer] = id;
        } else {
            entry.due = SteadyClock::now() + (interval.count() > 0 ? interval : delay);
            arm(id, entry);
        }
        entries_.emplace(id, std::move(entry));
        return id;
    }

    Id post(Callback callback) {
        const Id id = nextId_++;
        Entry entry;
        entry.callback = std::make_shared<Callback>(std::move(callback));
        entries_.emplace(id, std::move(entry));
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                auto found = entries_.find(id);
                if (found == entries_.end())
                    return; // cancelled before its turn came
                const auto pending = found->second.callback;
                entries_.erase(found);
                run(*pending);
            },
            Qt::QueuedConnection);
        return id;
    }

    bool isActive(Id id) const { return entries_.count(id) != 0; }

    void cancel(Id id) {
        auto found = entries_.find(id);
        if (found == entries_.end())
            return;
        stopQtTimer(found->second);
        entries_.erase(found);
        dropSecondTicker(id);
    }

    // Stops every timer; a callback running now finishes.
    void clear() {
        for (auto& item : entries_)
            stopQtTimer(item.second);
        entries_.clear();
        secondTickers_.clear();
        if (secondTimer_ != 0)
            killTimer(secondTimer_);
        secondTimer_ = 0;
    }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() == secondTimer_) {
            secondTick();
            return;
        }
        const auto owner = byQtTimer_.find(event->timerId());
        if (owner == byQtTimer_.end()) {
            killTimer(event->timerId());
            return;
        }
        const Id id = owner->second;
        Entry& entry = entries_.at(id);
        if (entry.native) {
            // Copied: the callback may cancel its own timer, which destroys the entry.
            const auto callback = entry.callback;
            run(*callback);
            return;
        }
        stopQtTimer(entry);
        if (SteadyClock::now() < entry.due) {
            // A long wait split in parts, or a coarse timer that woke early: wait out the rest.
            arm(id, entry);
            return;
        }
        const auto callback = entry.callback;
        if (entry.interval.count() > 0) {
            entry.due += entry.interval;
            arm(id, entry);
        } else {
            entries_.erase(id);
        }
        run(*callback);
    }

private:
    struct Entry {
        std::shared_ptr<Callback> callback;
        Duration interval{0}; // zero for a one-shot
        bool native = false;  // a Qt repeating timer; otherwise one Qt timer per wait, up to `due`
        SteadyClock::time_point due{};
        int qtTimer = 0; // zero while no Qt timer runs for it
        int secondsLeft = 0; // on the shared second: ticks until its next call
    };

    void run(const Callback& callback) {
        // A callback may drop the last owner of this clock; stay alive until it returns.
        const auto keepAlive = shared_from_this();
        if (callback)
            callback();
    }

    void secondTick() {
        const auto keepAlive = shared_from_this();
        // Copied: a callback may start or cancel timers.
        const std::vector<Id> tickers = secondTickers_;
        for (const Id id : tickers) {
            const auto found = entries_.find(id);
            if (found == entries_.end() || --found->second.secondsLeft > 0)
                continue;
            found->second.secondsLeft = int(found->second.interval / kSecond);
            const auto callback = found->second.callback;
            run(*callback);
        }
    }

    void dropSecondTicker(Id id) {
        const auto at = std::find(secondTickers_.begin(), secondTickers_.end(), id);
        if (at == secondTickers_.end())
            return;
        secondTickers_.erase(at);
        if (secondTickers_.empty() && secondTimer_ != 0) {
            killTimer(secondTimer_);
            secondTimer_ = 0;
        }
    }

    void arm(Id id, Entry& entry) {
        const auto left =
            std::max(std::chrono::ceil<Duration>(entry.due - SteadyClock::now()), Duration{0});
        entry.qtTimer = startTimer(std::min(left, kLongestWait), timerTypeFor(left));
        byQtTimer_[entry.qtTimer] = id;
    }

    void stopQtTimer(Entry& entry) {
        if (entry.qtTimer == 0)
            return;
        killTimer(entry.qtTimer);
        byQtTimer_.erase(entry.qtTimer);
        entry.qtTimer = 0;
    }

    Id nextId_ = 1;
    std::unordered_map<Id, Entry> entries_;
    std::unordered_map<int, Id> byQtTimer_;
    std::vector<Id> secondTickers_; // in the order they started
    int secondTimer_ = 0;
};

QtClock::QtClock() : core_(std::make_shared<Core>()) {}

QtClock::~QtClock() {
    // The core may outlive this clock while one of its callbacks runs; nothing more may fire.
    core_->clear();
}

QDateTime QtClock::now() const {
    return QDateTime::currentDateTimeUtc();
}

TimerHandle QtClock::repeating(Duration interval, Callback callback) {
    interval = std::max(interval, Duration{1});
    const auto id = core_->start(Duration{0}, interval, std::move(callback));
    return TimerHandle(std::make_unique<CoreTimerState<QtClock::Core>>(core_, id));
}

TimerHandle QtClock::after(Duration delay, Callback callback) {
    delay = std::max(delay, Duration{0});
    const auto id = core_->start(delay, Duration{0}, std::move(callback));
    return TimerHandle(std::make_unique<CoreTimerState<QtClock::Core>>(core_, id));
}

TimerHandle QtClock::nextTurn(Callback callback) {
    const auto id = core_->post(std::move(callback));
    return TimerHandle(std::make_unique<CoreTimerState<QtClock::Core>>(core_, id));
}
