/*
 * Gathers one moment's facts about an X11 desktop into a SystemSnapshot and answers narrower
 * questions: which application is in front, whether a call application shows, who fills a screen.
 * describe() scales the desktop state's windows to logical pixels, WindowListProbe judges their
 * size and coverage, and AppIdentity is asked for names last, since that may read files.
 * snapshot() takes the window list once and hands it to the full-screen, video and front-window
 * steps, so they normally speak of the same windows. An empty list given to frontClient() means
 * nothing is known and makes it read afresh.
 */
#include "platform/x11/X11SystemProbes.h"

#include "platform/AccessibilityPermission.h"
#include "platform/AppIdentity.h"
#include "platform/CameraProbe.h"
#include "platform/VideoProbe.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11DesktopState.h"
#include "platform/x11/X11KeyIdle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

using x11probes::Reply;

namespace {

// The pointer reply's mask carries the keyboard modifiers in the same word, so a plain test
// against zero would take a held Shift or an active Caps Lock for a mouse button.
constexpr uint16_t anyMouseButton = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                    XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;

WindowDescription describe(const X11Window& window,
                           const QList<X11SystemProbes::ScreenArea>& screens) {
    // The owner's name stays empty because finding it is costly; fullScreenOwners() fills it in
    // for the windows that need one.
    return {window.identity.pid, QString(), window.layer,
            X11SystemProbes::toLogical(window.geometry, screens), window.opacity};
}

// Processes with ordinary windows, iconified ones too: a player keeps its
// window while minimised.
QList<WindowedProcess> windowedProcesses(const QList<X11Window>& windows) {
    QList<WindowedProcess> processes;
    for (const X11Window& window : windows) {
        const WindowIdentity& identity = window.identity;
        if (window.layer != X11WindowList::normal || identity.pid <= 0)
            continue;
        // Windows of one process share one entry, which collects their distinct names. Two windows
        // of pid 42, both with instance "vlc" and class "Vlc", give a single entry with the names
        // "vlc" and "Vlc".
        auto process =
            std::find_if(processes.begin(), processes.end(),
                         [&](const WindowedProcess& p) { return p.pid == identity.pid; });
        // The iterator must be taken from insert(): adding an element can move the list's storage,
        // which leaves the earlier iterator dangling.
        if (process == processes.end())
            process = processes.insert(processes.end(), WindowedProcess{identity.pid, {}});
        for (const QString& name : {identity.gtkApplicationId.value_or(QString()),
                                    identity.wmClassInstance, identity.wmClassName}) {
            if (!name.isEmpty() && !process->names.contains(name))
                process->names.append(name);
        }
    }
    return processes;
}

} // namespace

QRectF X11SystemProbes::toLogical(const QRect& window, const QList<ScreenArea>& screens) {
    const QPointF centre = QRectF(window).center();
    for (const auto& screen : screens) {
        const double ratio = screen.devicePixelRatio;
        // Only the size is scaled, not the corner. A screen of 1280x720 at (1920,0) with ratio 2
        // covers 2560x1440 device pixels from (1920,0). A window of 800x600 at (2120,100) has its
        // centre in there and becomes 400x300 at (2020,50).
        const QRectF device(screen.geometry.topLeft(), screen.geometry.size() * ratio);
        if (device.contains(centre))
            return {screen.geometry.topLeft() + (window.topLeft() - device.topLeft()) / ratio,
                    QSizeF(window.size()) / ratio};
    }
    // A window whose centre lies on no screen is scaled about the origin by the first screen's
    // ratio. With no screens the ratio is 1, and the rectangle comes back unchanged.
    const double ratio = screens.isEmpty() ? 1 : screens.first().devicePixelRatio;
    return {QPointF(window.topLeft()) / ratio, QSizeF(window.size()) / ratio};
}

QList<X11SystemProbes::ScreenArea> X11SystemProbes::qtScreens() {
    QList<ScreenArea> areas;
    // Without a QGuiApplication there are no screens to ask for; the empty list makes toLogical()
    // leave sizes as they are.
    if (qGuiApp == nullptr)
        return areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append({QRectF(screen->geometry()), screen->devicePixelRatio()});
    return areas;
}

X11SystemProbes::X11SystemProbes(X11Connection& connection, AppIdentity& identity,
                                 VideoProbe& video, CameraProbe& camera, X11KeyIdle& keyIdle,
                                 AccessibilityPermission& capability, ScreenSource screens)
    : connection_(connection), desktop_(connection.desktop()), identity_(identity), video_(video),
      camera_(camera), keyIdle_(keyIdle), capability_(capability), screens_(std::move(screens)),
      ownPid_(QCoreApplication::applicationPid()) {}

SystemSnapshot X11SystemProbes::snapshot(const QDateTime& now) {
    xcb_connection_t* c = connection_.xcb();
    // Asked first and answered with the window list's round trips.
    const xcb_query_pointer_cookie_t pointer = xcb_query_pointer(c, connection_.root());
    const QList<X11Window> windows = desktop_.clientWindows();

    SystemSnapshot snapshot;
    snapshot.now = now;
    // One reading of the window list serves the owner and the video question.
    const QList<WindowOwner> owners = fullScreenOwners(windows, screens_());
    if (!owners.isEmpty())
        snapshot.fullScreenApp = owners.first().name;
    if (const auto video = video_.videoOwner(windowedProcesses(windows))) {
        snapshot.videoPlayingApp = video->name;
        // The video's process may have only minimised windows, as windowedProcesses() counts those
        // too. The pid has to turn up among the full-screen owners as well before the video counts
        // as full screen.
        snapshot.videoIsFullScreen =
            std::any_of(owners.cbegin(), owners.cend(),
                        [&](const WindowOwner& owner) { return owner.pid == video->pid; });
    }
    snapshot.cameraInUse = camera_.cameraInUse();
    snapshot.frontmostBundleID = frontmostAppId(windows);
    snapshot.secondsSinceKeyboardInput = keyIdle_.secondsSinceLastKeyPress();
    // Collects the answer to the request sent at the top. Nothing may return between the two, or
    // the reply would stay queued in the connection. A failed query gives a null reply, which
    // reads as no button held.
    const Reply<xcb_query_pointer_reply_t> pointerState(
        xcb_query_pointer_reply(c, pointer, nullptr));
    snapshot.mouseButtonHeld = pointerState && (pointerState->mask & anyMouseButton) != 0;
    snapshot.accessibilityTrusted = capability_.isTrusted();
    return snapshot;
}

bool X11SystemProbes::isCallAppVisible(const QStringList& appIDs) {
    // With nothing to look for, the window list is not asked for at all.
    if (appIDs.isEmpty())
        return false;
    const QList<ScreenArea> screens = screens_();
    for (const X11Window& window : X11WindowList::onScreen(desktop_.clientWindows())) {
        // The cheap size test first: naming an application may read files.
        const WindowDescription description = describe(window, screens);
        // The window's own pid is the one passed along, so whose window it is stays open here and
        // is settled by the identity look-up below.
        if (!WindowListProbe::isVisibleWindow(description, {description.pid}))
            continue;
        const auto appId = identity_.appIdOfWindow(window.identity);
        if (!appId)
            continue;
        for (const QString& wanted : appIDs) {
            if (identity_.sameApp(wanted, *appId))
                return true;
        }
    }
    return false;
}

QList<WindowOwner> X11SystemProbes::fullScreenOwners() {
    return fullScreenOwners(desktop_.clientWindows(), screens_());
}

QList<WindowOwner> X11SystemProbes::fullScreenOwners(const QList<X11Window>& windows,
                                                     const QList<ScreenArea>& screens) {
    QList<QRectF> screenRects;
    for (const ScreenArea& screen : screens)
        screenRects.append(screen.geometry);
    QList<WindowDescription> descriptions;
    for (const X11Window& window : X11WindowList::onScreen(windows)) {
        // Each window is put to the probe alone first, only to learn whether it needs a name. The
        // verdict that counts is the last call, which sees all the descriptions together in their
        // front to back order.
        WindowDescription description = describe(window, screens);
        // Names cost a look-up: only screen-sized windows get one.
        if (!WindowListProbe::fullScreenOwners({description}, screenRects, ownPid_).isEmpty())
            description.ownerName = ownerName(window.identity);
        descriptions.append(description);
    }
    return WindowListProbe::fullScreenOwners(descriptions, screenRects, ownPid_);
}

std::optional<QString> X11SystemProbes::frontmostAppId() {
    return frontmostAppId({});
}

std::optional<quint64> X11SystemProbes::frontWindow() {
    const std::optional<X11Window> front = frontClient({});
    if (!front)
        return std::nullopt;
    return quint64(front->id);
}

std::optional<QString> X11SystemProbes::frontmostAppId(const QList<X11Window>& windows) {
    const std::optional<X11Window> front = frontClient(windows);
    if (!front)
        return std::nullopt;
    return appIdOf(front->identity);
}

std::optional<X11Window> X11SystemProbes::frontClient(const QList<X11Window>& known) {
    const auto isFront = [](const X11Window& window) {
        return window.viewable && !window.iconified && window.layer == X11WindowList::normal;
    };
    // The window manager may still name a window that has just gone (a
    // closed window of Tessilor's), or the desktop's own (a panel or dock
    // clicked, the desktop's background): neither is in front.
    if (const auto active = desktop_.activeWindow()) {
        // An active window already in the caller's list is taken from there, which saves a round
        // trip and keeps to the same reading. Otherwise it is read by itself, and an empty result
        // means it has gone.
        const auto listed = std::find_if(known.cbegin(), known.cend(), [&](const X11Window& window) {
            return window.id == *active;
        });
        const QList<X11Window> read =
            listed != known.cend() ? QList<X11Window>{*listed} : desktop_.read({*active});
        // One of Tessilor's own windows is accepted here when it is the active one; only the
        // search below passes over ownPid_. appIdOf() then gives it Tessilor's own id.
        if (!read.isEmpty() && isFront(read.first()))
            return read.first();
    }
    // The list runs from the top of the stack down, so the first match is the frontmost. Docks,
    // popups and minimised windows fail isFront() and are stepped over.
    const QList<X11Window> windows = known.isEmpty() ? desktop_.clientWindows() : known;
    const auto front = std::find_if(windows.cbegin(), windows.cend(), [&](const X11Window& window) {
        return isFront(window) && window.identity.pid != ownPid_;
    });
    if (front == windows.cend())
        return std::nullopt;
    return *front;
}

std::optional<QString> X11SystemProbes::appIdOf(const WindowIdentity& window) {
    // Tessilor's own windows are Tessilor's, with or without its desktop
    // entry installed (run from where it was built).
    if (window.pid == ownPid_)
        return tessilorAppId();
    // A window whose process cannot be told is tied to no application,
    // whatever class it claims.
    if (window.pid == 0)
        return std::nullopt;
    return identity_.appIdOfWindow(window);
}

QString X11SystemProbes::ownerName(const WindowIdentity& window) {
    // A window tied to no known application is still reported, under its class name, which is
    // empty if the window sets none.
    if (const auto appId = identity_.appIdOfWindow(window))
        return identity_.displayName(*appId);
    return window.wmClassName;
}
