#pragma once

#include "platform/AppRegistry.h"
#include "platform/x11/X11SystemProbes.h"
#include "platform/x11/X11WindowList.h"

#include <QMetaObject>

#include <QHash>

class AppIdentity;
class SystemSignals;
class X11Connection;
class X11DesktopState;

// Running applications from the window manager's client list, one per
// process; a process's id is asked of AppIdentity once and kept while it has
// windows. While windows are watched the desktop's state is followed, so the
// list is read from the events that change it. Activations come from the
// activation watcher's signal and are named from _NET_ACTIVE_WINDOW.
class X11AppRegistry final : public AppRegistry {
public:
    ~X11AppRegistry() override;
    X11AppRegistry(X11Connection& connection, AppIdentity& identity, SystemSignals& systemSignals,
                   X11SystemProbes::ScreenSource screens = X11SystemProbes::qtScreens);

    QList<RunningApp> runningApps() override;
    std::optional<QList<ScreenWindow>> windowsOnScreen() override;
    bool activate(qint64 pid) override;
    // Follows the connection's desktop state while watching.
    void watchWindows(bool watch) override;

private:
    std::optional<QString> appIdOf(const X11Window& window);
    void forgetGone(const QList<X11Window>& windows);
    void announceActive();

    X11Connection& connection_;
    X11DesktopState& desktop_;
    AppIdentity& identity_;
    X11SystemProbes::ScreenSource screens_;
    QHash<qint64, std::optional<QString>> appIds_;
    QMetaObject::Connection changes_;
};
