#pragma once

#include "platform/SystemProbing.h"
#include "platform/WindowListProbe.h"
#include "platform/x11/X11WindowList.h"

#include <QList>
#include <QRectF>

#include <functional>

class AccessibilityPermission;
class AppIdentity;
class CameraProbe;
class VideoProbe;
class X11Connection;
class X11DesktopState;
class X11KeyIdle;

// The lock engine's look at an X11 desktop. Windows come from the window
// manager's client list (only those on screen) as the connection's desktop
// state gives it, screens from Qt; the video, camera and application
// identity from their own probes.
class X11SystemProbes final : public SystemProbing {
public:
    // A screen as Qt gives it: geometry in logical pixels, and the factor to
    // the device pixels X11 reports windows in.
    struct ScreenArea {
        QRectF geometry;
        double devicePixelRatio = 1;
    };
    using ScreenSource = std::function<QList<ScreenArea>()>;
    // Every QScreen of the application, in Qt's order.
    static QList<ScreenArea> qtScreens();
    // A window's device-pixel rectangle in Qt's logical pixels: each screen
    // keeps its top-left in device pixels and scales its size, and a window
    // takes the scale of the screen under its centre.
    static QRectF toLogical(const QRect& window, const QList<ScreenArea>& screens);

    X11SystemProbes(X11Connection& connection, AppIdentity& identity, VideoProbe& video,
                    CameraProbe& camera, X11KeyIdle& keyIdle, AccessibilityPermission& capability,
                    ScreenSource screens = qtScreens);

    SystemSnapshot snapshot(const QDateTime& now) override;
    bool isCallAppVisible(const QStringList& appIDs) override;
    std::optional<QString> frontmostAppId() override;
    std::optional<quint64> frontWindow() override;

    // Other processes' full-screen windows' owners, front to back.
    QList<WindowOwner> fullScreenOwners();

private:
    QList<WindowOwner> fullScreenOwners(const QList<X11Window>& windows,
                                        const QList<ScreenArea>& screens);
    std::optional<QString> frontmostAppId(const QList<X11Window>& windows);
    std::optional<QString> appIdOf(const WindowIdentity& window);
    // The window in front: the ordinary window named active, from `known`
    // when it is there, else read. Where none is (the focus was left nowhere,
    // the desktop's background or a panel was clicked, a window of
    // Tessilor's out of the window manager's reach has the keys), the
    // frontmost ordinary window on screen that is not Tessilor's: the one
    // the user sees in front. None when nothing shows.
    std::optional<X11Window> frontClient(const QList<X11Window>& known);
    QString ownerName(const WindowIdentity& window);

    X11Connection& connection_;
    X11DesktopState& desktop_;
    AppIdentity& identity_;
    VideoProbe& video_;
    CameraProbe& camera_;
    X11KeyIdle& keyIdle_;
    AccessibilityPermission& capability_;
    ScreenSource screens_;
    qint64 ownPid_;
};
