#include "platform/x11/X11KeyboardGrab.h"

#include "platform/x11/X11Connection.h"

#include <QDebug>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

constexpr uint32_t rootEvents = XCB_EVENT_MASK_FOCUS_CHANGE;
constexpr uint32_t targetEvents = XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

const char* describe(uint8_t status) {
    switch (status) {
    case XCB_GRAB_STATUS_ALREADY_GRABBED:
        return "another client holds it";
    case XCB_GRAB_STATUS_FROZEN:
        return "another client froze it";
    case XCB_GRAB_STATUS_NOT_VIEWABLE:
        return "the window is not viewable";
    case XCB_GRAB_STATUS_INVALID_TIME:
        return "invalid time";
    default:
        return "the X server refused";
    }
}

} // namespace

X11KeyboardGrab::X11KeyboardGrab(X11Connection& connection, xcb_connection_t* grabber)
    : connection_(connection), grabber_(grabber != nullptr ? grabber : connection.xcb()) {
    retry_.setSingleShot(true);
    retry_.callOnTimeout([this] { retake(); });
    letGoLimit_.setSingleShot(true);
    letGoLimit_.callOnTimeout([this] { endWaitForKeysUp(); });
    listener_ =
        connection_.addListener([this](const xcb_generic_event_t& event) { onEvent(event); });
    if (qGuiApp != nullptr)
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &retry_,
                         [this](QWindow* window) { toolkitFocusChanged(window); });
    if (qGuiApp != nullptr && grabber_ == qtConnection())
        qGuiApp->installNativeEventFilter(&toolkitFocusFilter_);
}

X11KeyboardGrab::~X11KeyboardGrab() {
    stop();
    endWaitForKeysUp();
    connection_.removeListener(listener_);
}

xcb_connection_t* X11KeyboardGrab::qtConnection() {
    if (qGuiApp == nullptr)
        return nullptr;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return x11->connection();
    return nullptr;
}

void X11KeyboardGrab::setTarget(xcb_window_t window) {
    if (window == connection_.root())
        window = XCB_WINDOW_NONE;
    if (window == target_)
        return;
    if (running_ && target_ != XCB_WINDOW_NONE)
        unwatch(target_);
    target_ = window;
    if (!running_)
        return;
    if (target_ != XCB_WINDOW_NONE)
        watch(target_, targetEvents);
    retake();
}

void X11KeyboardGrab::setKeyWindow(QWindow* window) {
    setTarget(window != nullptr ? xcb_window_t(window->winId()) : xcb_window_t(XCB_WINDOW_NONE));
}

uint8_t X11KeyboardGrab::grabOn(xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_grab_keyboard_reply_t> reply(
        xcb_grab_keyboard_reply(grabber_,
                                xcb_grab_keyboard(grabber_, 0, window, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                &error));
    if (error != nullptr || !reply) {
        // BadWindow: the window went away, which for the grab is as good as unmapped.
        std::free(error);
        return XCB_GRAB_STATUS_NOT_VIEWABLE;
    }
    return reply->status;
}

uint8_t X11KeyboardGrab::take() {
    xcb_window_t window = target_ != XCB_WINDOW_NONE ? target_ : connection_.root();
    uint8_t status = grabOn(window);
    if (status == XCB_GRAB_STATUS_NOT_VIEWABLE && window != connection_.root()) {
        // Hold the keyboard on the root until the target is mapped.
        window = connection_.root();
        status = grabOn(window);
    }
    if (status == XCB_GRAB_STATUS_SUCCESS) {
        held_ = true;
        grabWindow_ = window;
        focusTarget();
    }
    return status;
}

// The grab sends the keys to the target, but a toolkit hands them to a
// window's focused field only while the window has the input focus. Another
// window focused meanwhile (by the window manager as it maps one, with a
// later timestamp than the toolkit's own request) would swallow them.
void X11KeyboardGrab::focusTarget() {
    if (target_ == XCB_WINDOW_NONE || grabWindow_ != target_)
        return;
    xcb_set_input_focus(grabber_, XCB_INPUT_FOCUS_PARENT, target_, XCB_CURRENT_TIME);
    xcb_flush(grabber_);
}

// Qt naming another window active by its own means (what reaches it from the
// server is filtered, see keepsFocusFromToolkit): it hands the grabbed keys to
// the window it names. The focus leaves the target and comes back, which Qt
// cannot miss.
void X11KeyboardGrab::toolkitFocusChanged(QWindow* window) {
    if (!running_ || !held_ || window == nullptr || target_ == XCB_WINDOW_NONE ||
        grabWindow_ != target_ || window->handle() == nullptr ||
        xcb_window_t(window->winId()) == target_)
        return;
    xcb_set_input_focus(grabber_, XCB_INPUT_FOCUS_PARENT, connection_.root(), XCB_CURRENT_TIME);
    focusTarget();
}

bool X11KeyboardGrab::keepsFocusFromToolkit(const xcb_generic_event_t& event) {
    if (!running_ || !held_ || target_ == XCB_WINDOW_NONE || grabWindow_ != target_)
        return false;
    xcb_window_t focused = XCB_WINDOW_NONE;
    switch (event.response_type & 0x7f) {
    case XCB_FOCUS_IN:
        focused = reinterpret_cast<const xcb_focus_in_event_t&>(event).event;
        break;
    case XCB_CLIENT_MESSAGE: {
        // Qt takes this message, its own activation request among them, for
        // the focus itself.
        const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
        if (message.type != connection_.atom(QByteArrayLiteral("_NET_ACTIVE_WINDOW")))
            return false;
        focused = message.window;
        break;
    }
    default:
        return false;
    }
    if (focused == target_)
        return false;
    focusTarget();
    return true;
}

bool X11KeyboardGrab::ToolkitFocusFilter::nativeEventFilter(const QByteArray& eventType,
                                                            void* message, qintptr*) {
    return eventType == QByteArrayLiteral("xcb_generic_event_t") && message != nullptr &&
           grab_.keepsFocusFromToolkit(*static_cast<const xcb_generic_event_t*>(message));
}

bool X11KeyboardGrab::start() {
    if (running_)
        return true;
    endWaitForKeysUp();
    // Watched before the grab, so a loss right after it is not missed.
    watch(connection_.root(), rootEvents);
    if (target_ != XCB_WINDOW_NONE)
        watch(target_, targetEvents);
    uint8_t status = XCB_GRAB_STATUS_SUCCESS;
    for (int attempt = 1; attempt <= quickAttempts; ++attempt) {
        status = take();
        if (status == XCB_GRAB_STATUS_SUCCESS) {
            running_ = true;
            attempts_ = 0;
            warnedLost_ = false;
            warnedStart_ = false;
            return true;
        }
        const bool passing =
            status == XCB_GRAB_STATUS_ALREADY_GRABBED || status == XCB_GRAB_STATUS_FROZEN;
        if (!passing || attempt == quickAttempts)
            break;
        QThread::msleep(quickInterval.count());
    }
    unwatchAll();
    // Callers try again while the keyboard is busy: said once until it is taken.
    if (!warnedStart_)
        qWarning().noquote() << QStringLiteral("KeyboardGrab: could not take the keyboard (%1)")
                                    .arg(QLatin1String(describe(status)));
    warnedStart_ = true;
    return false;
}

void X11KeyboardGrab::stop() {
    if (!running_)
        return;
    running_ = false;
    retry_.stop();
    if (held_) {
        xcb_ungrab_keyboard(grabber_, XCB_CURRENT_TIME);
        xcb_flush(grabber_);
        held_ = false;
        holdUntilKeysUp();
    }
    unwatchAll();
}

QSet<uint8_t> X11KeyboardGrab::repeatingKeysDown() {
    xcb_connection_t* c = connection_.xcb();
    const xcb_query_keymap_cookie_t keymapCookie = xcb_query_keymap(c);
    const xcb_get_keyboard_control_cookie_t controlCookie = xcb_get_keyboard_control(c);
    const Reply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(c, keymapCookie, nullptr));
    const Reply<xcb_get_keyboard_control_reply_t> control(
        xcb_get_keyboard_control_reply(c, controlCookie, nullptr));
    QSet<uint8_t> down;
    if (!keymap || !control || control->global_auto_repeat == 0)
        return down;
    for (int code = 8; code < 256; ++code) {
        const uint8_t bit = uint8_t(1u << (code % 8));
        if ((keymap->keys[code / 8] & bit) != 0 && (control->auto_repeats[code / 8] & bit) != 0)
            down.insert(uint8_t(code));
    }
    return down;
}

void X11KeyboardGrab::holdUntilKeysUp() {
    keysStillDown_ = repeatingKeysDown();
    if (keysStillDown_.isEmpty())
        return;
    xcb_connection_t* c = connection_.xcb();
    // The toolkit's grab has ended before this one is asked for.
    if (grabber_ != c)
        std::free(xcb_get_input_focus_reply(grabber_, xcb_get_input_focus(grabber_), nullptr));
    const Reply<xcb_grab_keyboard_reply_t> grab(xcb_grab_keyboard_reply(
        c,
        xcb_grab_keyboard(c, 0, connection_.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                          XCB_GRAB_MODE_ASYNC),
        nullptr));
    if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS) {
        keysStillDown_.clear();
        return;
    }
    waitingForKeysUp_ = true;
    letGoLimit_.start(letGoLimit);
    // Let go between the two grabs: nothing left to wait for.
    if (!repeatingKeysDown().intersects(keysStillDown_))
        endWaitForKeysUp();
}

void X11KeyboardGrab::endWaitForKeysUp() {
    letGoLimit_.stop();
    keysStillDown_.clear();
    if (!waitingForKeysUp_)
        return;
    waitingForKeysUp_ = false;
    xcb_ungrab_keyboard(connection_.xcb(), XCB_CURRENT_TIME);
    xcb_flush(connection_.xcb());
}

void X11KeyboardGrab::retakeSoon() {
    if (!running_)
        return;
    // A fresh sign of loss starts the quick attempts again.
    attempts_ = 0;
    retry_.start(0);
}

void X11KeyboardGrab::retake() {
    if (!running_)
        return;
    retry_.stop();
    if (take() == XCB_GRAB_STATUS_SUCCESS) {
        attempts_ = 0;
        if (warnedLost_)
            qInfo("KeyboardGrab: the keyboard is taken again");
        warnedLost_ = false;
        return;
    }
    ++attempts_;
    if (attempts_ == quickAttempts && !warnedLost_) {
        warnedLost_ = true;
        qWarning("KeyboardGrab: another client holds the keyboard; retrying every second");
    }
    retry_.start(attempts_ < quickAttempts ? quickInterval : slowInterval);
}

void X11KeyboardGrab::onEvent(const xcb_generic_event_t& event) {
    if (waitingForKeysUp_ && (event.response_type & 0x7f) == XCB_KEY_RELEASE) {
        // A repeat comes as a release and a press: only the keyboard's own state tells.
        if (!repeatingKeysDown().intersects(keysStillDown_))
            endWaitForKeysUp();
        return;
    }
    if (!running_)
        return;
    switch (event.response_type & 0x7f) {
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        // Focus-in and focus-out events share one layout.
        const auto& focus = reinterpret_cast<const xcb_focus_in_event_t&>(event);
        const bool ours = focus.event == connection_.root() || focus.event == target_ ||
                          focus.event == grabWindow_;
        if (ours &&
            (focus.mode == XCB_NOTIFY_MODE_NORMAL || focus.mode == XCB_NOTIFY_MODE_UNGRAB)) {
            held_ = false;
            retakeSoon();
        } else if ((event.response_type & 0x7f) == XCB_FOCUS_OUT && held_ &&
                   focus.event == target_ && focus.mode == XCB_NOTIFY_MODE_WHILE_GRABBED &&
                   focus.detail != XCB_NOTIFY_DETAIL_INFERIOR) {
            // The grab holds, but the focus went elsewhere: bring it back.
            focusTarget();
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto& unmap = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
        if (target_ != XCB_WINDOW_NONE && unmap.window == target_) {
            if (grabWindow_ == target_)
                held_ = false;
            retakeSoon();
        }
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        // The target is back: move the grab from the root onto it.
        if (target_ != XCB_WINDOW_NONE && map.window == target_ && grabWindow_ != target_)
            retakeSoon();
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto& destroy = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        if (target_ != XCB_WINDOW_NONE && destroy.window == target_) {
            unwatch(target_); // its selections went with it; only the count is left
            if (grabWindow_ == target_)
                held_ = false;
            target_ = XCB_WINDOW_NONE;
            retakeSoon();
        }
        break;
    }
    default:
        break;
    }
}

bool X11KeyboardGrab::watch(xcb_window_t window, uint32_t mask) {
    const uint32_t adding = mask & ~watched_.value(window);
    if (adding == 0)
        return true;
    if (!connection_.selectEvents(window, adding))
        return false;
    watched_[window] |= adding;
    return true;
}

void X11KeyboardGrab::unwatch(xcb_window_t window) {
    if (const uint32_t asked = watched_.take(window); asked != 0)
        connection_.deselectEvents(window, asked);
}

void X11KeyboardGrab::unwatchAll() {
    const QList<xcb_window_t> windows = watched_.keys();
    for (const xcb_window_t window : windows)
        unwatch(window);
}
