#include "platform/x11/X11FocusReturn.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowList.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

using x11probes::Reply;
using namespace std::chrono_literals;

namespace {

// Long enough for Tessilor to give the keys to the window that follows the
// one that went (a dialog replaced by another), short enough to go unseen.
constexpr auto settle = 100ms;
// How long after the keys went back a window manager's own choice is answered.
constexpr auto answerWindow = 600ms;
constexpr uint32_t fromPager = 2;

} // namespace

X11FocusReturn::X11FocusReturn(X11Connection& connection)
    : connection_(connection), windowList_(connection),
      activeAtom_(connection.atom("_NET_ACTIVE_WINDOW")) {
    listener_ = connection_.addRootPropertyListener(activeAtom_, [this] { activeWindowChanged(); });
    activeWindowChanged();
    pending_.setSingleShot(true);
    pending_.setInterval(settle);
    pending_.callOnTimeout(this, &X11FocusReturn::giveBack);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::focusWindowChanged, this,
                &X11FocusReturn::focusWindowChanged);
        app->installEventFilter(this);
    }
}

X11FocusReturn::~X11FocusReturn() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    connection_.removeListener(listener_);
}

void X11FocusReturn::focusGiven() {
    pending_.stop();
    returnTo_ = XCB_WINDOW_NONE;
}

void X11FocusReturn::activeWindowChanged() {
    // One of Tessilor's windows out of the window manager's reach named
    // active (Metacity names the dropdown) is no window to give the keys back to.
    const xcb_window_t active = windowList_.activeWindow().value_or(XCB_WINDOW_NONE);
    if (active == active_)
        return;
    active_ = active;
    if (active != XCB_WINDOW_NONE) {
        previous_ = lastNamed_;
        lastNamed_ = active;
        if (!isOwn(active))
            ++othersNamed_;
    }
    if (returnTo_ == XCB_WINDOW_NONE || answered_ ||
        std::chrono::steady_clock::now() > answerUntil_)
        return;
    if (active == returnTo_) {
        returnTo_ = XCB_WINDOW_NONE;
        return;
    }
    // The window manager fell back on a window of its choosing (another of
    // Tessilor's too) after the keys went back: once more.
    if (active != XCB_WINDOW_NONE) {
        answered_ = true;
        activate(returnTo_);
    }
}

void X11FocusReturn::focusWindowChanged(QWindow* window) {
    // A grab that takes the keys for a while (the lock's keyboard waiting for
    // a key still down to be let go) leaves the focus where it was, though Qt
    // reads it as lost.
    if (window == nullptr && focused_ && focused_->handle() != nullptr &&
        inputFocus() == xcb_window_t(focused_->winId()))
        return;
    focused_ = window;
    // A window of Tessilor's that comes to have the keys while they are on
    // their way back is the window manager's choice, not Tessilor's (which
    // says so with focusGiven): it does not stop them.
    if (window == nullptr || window->handle() == nullptr)
        return;
    // The window Tessilor last showed to take the keys has them now: the
    // keys stay with it, even where it showed before the one going went.
    if (window == shownForKeys_) {
        pending_.stop();
        returnTo_ = XCB_WINDOW_NONE;
    }
    // A managed window is named active once it has the keys; the name may
    // have changed already, or not yet.
    const auto id = xcb_window_t(window->winId());
    const auto found = before_.constFind(window);
    if (found != before_.cend() && found->othersNamed == othersNamed_)
        return; // shown by Tessilor, or back from another of its windows: the window before stays
    remember(window, lastNamed_ == id ? previous_ : lastNamed_);
}

void X11FocusReturn::remember(QWindow* window, xcb_window_t before) {
    if (!before_.contains(window))
        QObject::connect(window, &QObject::destroyed, this,
                         [this, window] { before_.remove(window); });
    before_.insert(window, {before, othersNamed_});
}

bool X11FocusReturn::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() != QEvent::Hide && event->type() != QEvent::Show) ||
        !watched->isWindowType())
        return false;
    auto* window = static_cast<QWindow*>(watched);
    if (event->type() == QEvent::Show) {
        // A window of Tessilor's that comes up to take the keys has them next.
        // The window in front is the one it came over, whatever a window
        // manager names active as it comes (Metacity names Tessilor's main
        // window as the lock takes the keys).
        if (window->isTopLevel() && !window->flags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
            !window->property("_q_showWithoutActivating").toBool()) {
            focusGiven();
            shownForKeys_ = window;
            remember(window, lastNamed_);
        }
        return false;
    }
    const auto found = before_.find(window);
    if (found == before_.end())
        return false;
    const xcb_window_t before = found->window;
    before_.erase(found);
    // Only a window that had the keys when it went gives them back.
    if (focused_ != window || before == XCB_WINDOW_NONE)
        return false;
    returnTo_ = before;
    pending_.start();
    return false;
}

void X11FocusReturn::giveBack() {
    if (returnTo_ == XCB_WINDOW_NONE || !onScreen(returnTo_)) {
        returnTo_ = XCB_WINDOW_NONE;
        return;
    }
    answered_ = false;
    answerUntil_ = std::chrono::steady_clock::now() + answerWindow;
    activate(returnTo_);
    // Still named active, it is asked for in vain (xfwm4 takes it for done,
    // wherever the focus fell as the window went): the focus is set on it too.
    if (active_ == returnTo_ && inputFocus() != returnTo_) {
        xcb_set_input_focus(connection_.xcb(), XCB_INPUT_FOCUS_PARENT, returnTo_, XCB_CURRENT_TIME);
        xcb_flush(connection_.xcb());
    }
}

bool X11FocusReturn::activate(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = activeAtom_;
    message.data.data32[0] = fromPager;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_send_event_checked(c, 0, connection_.root(),
                                  XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                  reinterpret_cast<const char*>(&message)));
    if (error == nullptr)
        return true;
    std::free(error);
    return false;
}

bool X11FocusReturn::isOwn(xcb_window_t window) {
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [window](const QWindow* own) {
        return own->handle() != nullptr && xcb_window_t(own->winId()) == window;
    });
}

xcb_window_t X11FocusReturn::inputFocus() {
    xcb_connection_t* c = connection_.xcb();
    const Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
}

bool X11FocusReturn::onScreen(xcb_window_t window) {
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    std::free(error);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}
