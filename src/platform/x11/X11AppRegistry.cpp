/*
 * Builds the lists of running applications and on-screen windows from the connection's desktop
 * state, and brings an application forward by a message to the root window. runningApps() and
 * announceActive() share the appIds_ cache, and each runningApps() call first drops the pids that
 * have no window left. The applicationActivated signal leads to announceActive(), which reads the
 * active window and emits appActivated.
 */
#include "platform/x11/X11AppRegistry.h"

#include "platform/AppIdentity.h"
#include "platform/SystemSignals.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11DesktopState.h"

#include <QSet>

#include <cstdlib>

namespace {

constexpr uint32_t sourcePager = 2;

} // namespace

X11AppRegistry::X11AppRegistry(X11Connection& connection, AppIdentity& identity,
                               SystemSignals& systemSignals, X11SystemProbes::ScreenSource screens)
    : connection_(connection), desktop_(connection.desktop()), identity_(identity),
      screens_(std::move(screens)) {
    connect(&systemSignals, &SystemSignals::applicationActivated, this,
            &X11AppRegistry::announceActive);
}

std::optional<QString> X11AppRegistry::appIdOf(const X11Window& window) {
    const qint64 pid = window.identity.pid;
    // Pid 0 is shared by unrelated windows, so an answer for one must not be kept for another.
    if (pid == 0)
        return identity_.appIdOfWindow(window.identity);
    const auto known = appIds_.constFind(pid);
    if (known != appIds_.cend())
        return *known;
    // A missing id is cached too, so a process without one is not asked about again on each
    // listing.
    const auto appId = identity_.appIdOfWindow(window.identity);
    appIds_.insert(pid, appId);
    return appId;
}

void X11AppRegistry::forgetGone(const QList<X11Window>& windows) {
    QSet<qint64> present;
    for (const X11Window& window : windows)
        present.insert(window.identity.pid);
    // erase() returns the next iterator, so only the other branch advances. Once a listing has
    // dropped a pid, a later process given the same number does not inherit the old id.
    for (auto it = appIds_.begin(); it != appIds_.end();) {
        if (present.contains(it.key()))
            ++it;
        else
            it = appIds_.erase(it);
    }
}

X11AppRegistry::~X11AppRegistry() {
    watchWindows(false);
}

void X11AppRegistry::watchWindows(bool watch) {
    // A call that changes nothing returns here, which keeps follow() and unfollow() paired; the
    // destructor relies on this too.
    if (watch == isWatchingWindows())
        return;
    AppRegistry::watchWindows(watch);
    if (watch) {
        desktop_.follow();
        changes_ = connect(&desktop_, &X11DesktopState::changed, this,
                           &AppRegistry::windowsChanged);
    } else {
        disconnect(changes_);
        desktop_.unfollow();
    }
}

QList<RunningApp> X11AppRegistry::runningApps() {
    const QList<X11Window> windows = desktop_.clientWindows();
    forgetGone(windows);
    QList<RunningApp> apps;
    // Maps a pid to its place in apps, which keeps the order in which pids first appear in the
    // window list.
    QHash<qint64, qsizetype> index;
    for (const X11Window& window : windows) {
        // Pid 0 gathers the windows no process can be told for: they have
        // no id, so a lockdown takes them for disallowed.
        const qint64 pid = window.identity.pid;
        const bool ordinary = window.layer == X11WindowList::normal;
        const bool showing = ordinary && window.viewable && !window.iconified;
        const auto found = index.constFind(pid);
        if (found == index.cend()) {
            index.insert(pid, apps.size());
            apps.append({pid, pid != 0 ? appIdOf(window) : std::nullopt, ordinary, !showing});
            continue;
        }
        RunningApp& app = apps[*found];
        app.regular = app.regular || ordinary;
        // Hidden holds only while none of the app's normal windows shows: an iconified window
        // gives true, and a viewable one after it makes that true && false, so false.
        app.hidden = app.hidden && !showing;
    }
    for (RunningApp& app : apps) {
        // An app with no normal window is not called hidden: a lone panel starts with hidden true
        // and ends with false.
        if (!app.regular)
            app.hidden = false;
    }
    return apps;
}

std::optional<QList<ScreenWindow>> X11AppRegistry::windowsOnScreen() {
    const QList<X11SystemProbes::ScreenArea> screens = screens_();
    QList<ScreenWindow> list;
    for (const X11Window& window : X11WindowList::onScreen(desktop_.clientWindows())) {
        // The whole window, title bar included: what a cover must hide and a
        // dim's hole must show.
        list.append({window.identity.pid, window.layer,
                     X11SystemProbes::toLogical(window.frame, screens), window.opacity, window.id});
    }
    return list;
}

bool X11AppRegistry::activate(qint64 pid) {
    if (pid == 0)
        return false;
    for (const X11Window& window : desktop_.clientWindows()) {
        // The first normal window in list order is the one asked for; a process with none gets
        // false.
        if (window.identity.pid != pid || window.layer != X11WindowList::normal)
            continue;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window.id;
        message.type = connection_.atom("_NET_ACTIVE_WINDOW");
        message.data.data32[0] = sourcePager;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_.xcb(), 0, connection_.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        connection_.flush();
        // True means the request was sent, not that the window manager obeyed it.
        return true;
    }
    return false;
}

void X11AppRegistry::announceActive() {
    ActivatedApp app;
    // With no active window, or one that cannot be read, app goes out as it was constructed; a
    // window of pid 0 passes on its pid but no id.
    if (const auto active = desktop_.activeWindow()) {
        const QList<X11Window> read = desktop_.read({*active});
        if (!read.isEmpty()) {
            app.pid = read.first().identity.pid;
            if (*app.pid != 0)
                app.appId = appIdOf(read.first());
        }
    }
    emit appActivated(app);
}
