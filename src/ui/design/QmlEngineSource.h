#pragma once

#include <QQmlEngine>

#include <functional>
#include <utility>

// Where a window takes its QML engine from when it is first made: an engine
// that exists already, or one made on first use. Tessilor's shared engine is
// of the second kind: the tray item comes up without waiting for it, and a day
// without a lock or a window never makes it. A handle, cheap to copy; main
// thread only.
class QmlEngineSource {
public:
    // An engine made elsewhere (implicit: a window's tests hand it their own).
    QmlEngineSource(QQmlEngine& engine) // NOLINT(google-explicit-constructor)
        : take_([engine = &engine]() -> QQmlEngine& { return *engine; }) {}
    explicit QmlEngineSource(std::function<QQmlEngine&()> take) : take_(std::move(take)) {}

    QQmlEngine& get() const { return take_(); }

private:
    std::function<QQmlEngine&()> take_;
};
