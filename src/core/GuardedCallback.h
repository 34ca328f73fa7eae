#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>
#include <variant>

// A callback that an engine calls and another component installs. It is held
// together with the object that installed it and does nothing once that owner
// is gone, so an engine never calls into a destroyed component. Without an
// owner it is always called. Calling runs a copy, so the callback may replace
// itself while it runs.
template <typename Signature> class GuardedCallback;

template <typename R, typename... Args> class GuardedCallback<R(Args...)> {
public:
    // What a call gives when nothing runs (for callbacks with a result).
    using Fallback = std::conditional_t<std::is_void_v<R>, std::monostate, R>;

    GuardedCallback() = default;
    explicit GuardedCallback(Fallback fallback) : fallback_(std::move(fallback)) {}

    void set(QObject* owner, std::function<R(Args...)> callback) {
        owner_ = owner;
        guarded_ = owner != nullptr;
        callback_ = std::move(callback);
    }

    R operator()(Args... args) const {
        if ((guarded_ && owner_.isNull()) || !callback_)
            return fallback();
        const std::function<R(Args...)> running = callback_;
        return running(std::forward<Args>(args)...);
    }

private:
    R fallback() const {
        if constexpr (!std::is_void_v<R>)
            return fallback_;
    }

    QPointer<QObject> owner_;
    bool guarded_ = false;
    std::function<R(Args...)> callback_;
    Fallback fallback_{};
};
