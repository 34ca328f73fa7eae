#pragma once

#include "platform/AppRegistry.h"
#include "platform/x11/X11SystemProbes.h"
#include "platform/x11/X11WindowList.h"

#include <QHash>

class AppIdentity;
class SystemSignals;
class X11Connection;

// Running applications from the window manager's client list, one per
// process; a process's id is asked of AppIdentity once and kept while it has
// windows, so the list can be read several times a second. Activations come
// from the activation watcher's signal and are named from _NET_ACTIVE_WINDOW.
class X11AppRegistry final : public AppRegistry {
public:
    ~X11AppRegistry() override;
    X11AppRegistry(X11Connection& connection, AppIdentity& identity, SystemSignals& systemSignals,
                   X11SystemProbes::ScreenSource screens = X11SystemProbes::qtScreens);

    QList<RunningApp> runningApps() override;
    std::optional<QList<ScreenWindow>> windowsOnScreen() override;
    bool activate(qint64 pid) override;
    // Adds SubstructureNotify and PropertyChange to the shared connection's
    // mask on the root, and takes away only what it added.
    void watchWindows(bool watch) override;

private:
    std::optional<QString> appIdOf(const X11Window& window);
    void forgetGone(const QList<X11Window>& windows);
    void announceActive();
    void onEvent(const xcb_generic_event_t& event);

    X11Connection& connection_;
    X11WindowList windowList_;
    AppIdentity& identity_;
    X11SystemProbes::ScreenSource screens_;
    QHash<qint64, std::optional<QString>> appIds_;
    int listener_ = 0;
};
