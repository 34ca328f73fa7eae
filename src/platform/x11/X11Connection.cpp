/*
 * Opens a connection to the X server, hands its events to listeners and shares one event mask per
 * window among several users. Events come in by two ways, the socket notifier and the hook that
 * runs before the event loop sleeps, and both end in dispatch(), which tells the desktop state
 * first and the listeners after it. For masks, a Selection counts who wants each bit, and the
 * server is written to only when the combined mask changes. The single-window calls wait for the
 * server's answer, while the ones for many windows send their requests together.
 */
#include "platform/x11/X11Connection.h"

#include "platform/x11/X11DesktopState.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>

std::unique_ptr<X11Connection> X11Connection::open(const QByteArray& display) {
    int screenNumber = 0;
    xcb_connection_t* connection =
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    // xcb_connect hands back an object even when it fails, and that object must still be released
    // with xcb_disconnect.
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        if (connection != nullptr)
            xcb_disconnect(connection);
        return nullptr;
    }
    // The display string may name a screen: with ":0.1" screenNumber is 1, so the loop steps once
    // and stops at the second root.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(connection, screens.data));
}

X11Connection::X11Connection(xcb_connection_t* connection, xcb_screen_t* screen)
    : connection_(connection), screen_(screen) {
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read,
                                    this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { dispatchPending(); });
    // Waiting for a reply reads whatever events arrive with it into xcb's own
    // queue, where the socket notifier never sees them: hand them out before
    // the event loop sleeps.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { dispatchQueued(); });
}

X11Connection::~X11Connection() {
    desktop_.reset(); // it still deselects what it selected
    // Deleted while its descriptor is still open, since xcb_disconnect closes it.
    delete notifier_;
    xcb_disconnect(connection_);
}

X11DesktopState& X11Connection::desktop() {
    if (!desktop_)
        desktop_ = std::make_unique<X11DesktopState>(*this);
    return *desktop_;
}

xcb_atom_t X11Connection::atom(const QByteArray& name) {
    const auto found = atoms_.constFind(name);
    if (found != atoms_.cend())
        return *found;
    // The 0 has the server create an atom it does not know yet. A failed reply is not cached, so
    // the next call asks again.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.constData());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    if (atom != XCB_ATOM_NONE)
        atoms_.insert(name, atom);
    return atom;
}

int X11Connection::addListener(Listener listener) {
    const int id = nextListener_++;
    listeners_.insert(id, std::move(listener));
    return id;
}

void X11Connection::removeListener(int id) {
    listeners_.remove(id);
}

void X11Connection::dispatchPending() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
        dispatch(event);
}

void X11Connection::dispatchQueued() {
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_))
        dispatch(event);
}

void X11Connection::catchUp() {
    if (dispatching_ == 0)
        dispatchPending();
}

// Takes ownership of the event and frees it after the last listener, so a listener must copy what
// it wants to keep. The depth is a count because a listener may read further events and come back
// in here. A listener removed during the round still hears this event, as the round runs on the
// copy.
void X11Connection::dispatch(xcb_generic_event_t* event) {
    ++dispatching_;
    // The desktop's state learns of each event before anyone who may ask it.
    if (desktop_)
        desktop_->take(*event);
    // Copied: a listener may add or remove listeners.
    const QList<Listener> current = listeners_.values();
    for (const Listener& listener : current)
        listener(*event);
    std::free(event);
    --dispatching_;
}

uint32_t X11Connection::Selection::mask() const {
    // Starting from `before` keeps the earlier bits whatever the counts say: with before 0x1 and
    // bit 22 wanted, the result is 0x400001.
    uint32_t mask = before;
    for (std::size_t bit = 0; bit < wanted.size(); ++bit) {
        if (wanted[bit] > 0)
            mask |= uint32_t(1) << bit;
    }
    return mask;
}

void X11Connection::Selection::count(uint32_t mask, int change) {
    for (std::size_t bit = 0; bit < wanted.size(); ++bit) {
        // Held at zero, so a surplus deselect cannot swallow a later select.
        if ((mask & (uint32_t(1) << bit)) != 0)
            wanted[bit] = std::max(0, wanted[bit] + change);
    }
}

bool X11Connection::selectEvents(xcb_window_t window, uint32_t mask) {
    auto found = selections_.find(window);
    if (found == selections_.end()) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), &error);
        std::free(error);
        if (attributes == nullptr)
            return false;
        Selection selection;
        // This connection's own mask on the window; what other clients selected is not in it.
        selection.before = attributes->your_event_mask;
        std::free(attributes);
        found = selections_.insert(window, selection);
    }
    // A bit someone already holds changes only its count, which costs no request.
    const uint32_t was = found->mask();
    found->count(mask, +1);
    if (found->mask() == was || writeMask(window, found->mask()))
        return true;
    selections_.erase(found); // gone: its selections went with it
    return false;
}

std::optional<uint32_t> X11Connection::unwant(xcb_window_t window, uint32_t mask) {
    const auto found = selections_.find(window);
    if (found == selections_.end())
        return std::nullopt;
    const uint32_t was = found->mask();
    found->count(mask, -1);
    // Taken before the entry may be erased, which invalidates `found`. With two users of a bit,
    // the first to leave gets none back, as the mask is unchanged; the second gets the mask
    // without it.
    const uint32_t value = found->mask();
    if (std::all_of(found->wanted.cbegin(), found->wanted.cend(), [](int n) { return n == 0; }))
        selections_.erase(found); // nobody here wants anything more of it
    if (value == was)
        return std::nullopt;
    return value;
}

void X11Connection::deselectEvents(xcb_window_t window, uint32_t mask) {
    if (const auto value = unwant(window, mask))
        writeMask(window, *value);
}

void X11Connection::selectEventsOn(const QList<xcb_window_t>& windows, uint32_t mask) {
    QList<std::pair<xcb_window_t, xcb_get_window_attributes_cookie_t>> asking;
    for (const xcb_window_t window : windows) {
        if (!selections_.contains(window))
            asking.append({window, xcb_get_window_attributes(connection_, window)});
    }
    // All requests are already on their way, so collecting the replies costs about one round trip
    // however many windows there are.
    for (const auto& [window, cookie] : std::as_const(asking)) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection_, cookie, &error);
        std::free(error);
        if (attributes == nullptr)
            continue; // gone
        Selection selection;
        selection.before = attributes->your_event_mask;
        std::free(attributes);
        selections_.insert(window, selection);
    }
    for (const xcb_window_t window : windows) {
        const auto found = selections_.find(window);
        if (found == selections_.end())
            continue;
        const uint32_t was = found->mask();
        found->count(mask, +1);
        // Unchecked: an error for a window gone meanwhile comes back through the event queue and
        // reaches the listeners as response type 0.
        if (const uint32_t value = found->mask(); value != was)
            xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &value);
    }
    xcb_flush(connection_);
}

void X11Connection::deselectEventsOn(const QList<xcb_window_t>& windows, uint32_t mask) {
    for (const xcb_window_t window : windows) {
        if (const auto value = unwant(window, mask))
            xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &*value);
    }
    xcb_flush(connection_);
}

bool X11Connection::writeMask(xcb_window_t window, uint32_t mask) {
    // Waits for the server, and events that arrive during the wait land in xcb's queue, where
    // dispatchQueued() finds them.
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_change_window_attributes_checked(connection_, window, XCB_CW_EVENT_MASK, &mask));
    const bool written = error == nullptr;
    std::free(error);
    return written;
}

int X11Connection::addRootPropertyListener(xcb_atom_t property, std::function<void()> changed) {
    selectEvents(root(), XCB_EVENT_MASK_PROPERTY_CHANGE); // for as long as the connection lives
    return addListener([this, property, changed = std::move(changed)](const xcb_generic_event_t& event) {
        // The top bit only marks events sent by another client, so it is masked off. `changed`
        // runs when the property is deleted as well as when it is written.
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (notify.window == root() && notify.atom == property)
            changed();
    });
}
