#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

class Clock;

// A running timer. Destroying or cancelling the handle stops it, so an engine
// that owns its handles can never be called back after it is gone.
class TimerHandle {
public:
    TimerHandle() = default;
    TimerHandle(TimerHandle&&) noexcept = default;
    TimerHandle& operator=(TimerHandle&&) noexcept = default;
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() = default;

    // True while the timer can still fire (a one-shot that fired is no longer active).
    bool isActive() const;
    void cancel();

    // Implementation detail shared with the clocks.
    struct State {
        virtual ~State() = default;
        virtual bool isActive() const = 0;
        virtual void cancel() = 0;
    };
    explicit TimerHandle(std::unique_ptr<State> state) : state_(state.release()) {}

private:
    struct Canceller {
        void operator()(State* s) const {
            if (s) {
                s->cancel();
                delete s;
            }
        }
    };
    std::unique_ptr<State, Canceller> state_;
};

// The state behind a handle of a clock whose timers live in a shared core with
// isActive(id) and cancel(id); a handle that outlives its clock is inactive.
template <typename Core> class CoreTimerState final : public TimerHandle::State {
public:
    CoreTimerState(std::weak_ptr<Core> core, typename Core::Id id)
        : core_(std::move(core)), id_(id) {}

    bool isActive() const override {
        const auto core = core_.lock();
        return core && core->isActive(id_);
    }

    void cancel() override {
        if (const auto core = core_.lock())
            core->cancel(id_);
    }

private:
    std::weak_ptr<Core> core_;
    typename Core::Id id_;
};

// The time and timers every engine runs on. The application uses QtClock;
// tests use FakeClock and advance it by hand.
class Clock {
public:
    using Callback = std::function<void()>;
    using Duration = std::chrono::milliseconds;

    virtual ~Clock() = default;

    // The current instant, in UTC.
    virtual QDateTime now() const = 0;

    // Calls back every `interval` until the handle is cancelled or destroyed.
    [[nodiscard]] virtual TimerHandle repeating(Duration interval, Callback callback) = 0;
    // Calls back once, `delay` from now.
    [[nodiscard]] virtual TimerHandle after(Duration delay, Callback callback) = 0;
    // Calls back once, on the next turn of the main loop (after the current event is handled).
    [[nodiscard]] virtual TimerHandle nextTurn(Callback callback) = 0;
};
