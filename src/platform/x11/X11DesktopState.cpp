/*
 * Keeps a local copy of the X server's top-level stack, client windows, titles and active window,
 * so that repeated questions cost few round trips. follow() starts the copy and unfollow() drops
 * it once the last follower leaves; with no follower, questions go straight to the server. While
 * followed, the events handed to take() either patch the copy or mark the touched part stale. Each
 * question first calls catchUp() and then reads again just the parts it needs that are stale. The
 * order matters: events are selected before a part is read, and sequence numbers tell events
 * already covered by a reading from newer ones.
 */
#include "platform/x11/X11DesktopState.h"

#include "platform/x11/X11Connection.h"

#include <algorithm>
#include <cstdlib>

using x11probes::Reply;

namespace {

// Substructure events report the root's children: made, moved, restacked, mapped or destroyed.
// Property changes bring the client list and the active window.
constexpr uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
// A client's properties, and its own place and size inside its frame.
constexpr uint32_t clientEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
// A window manager nests a client a level or two deep in its frame.
constexpr int deepestNesting = 8;

} // namespace

X11DesktopState::X11DesktopState(X11Connection& connection)
    : connection_(connection), list_(connection),
      clientListStacking_(connection.atom("_NET_CLIENT_LIST_STACKING")),
      activeWindowAtom_(connection.atom("_NET_ACTIVE_WINDOW")) {
    // A change to one of these makes the client be read again as a whole, while the title atoms
    // further down drop only the cached title.
    for (const char* name : {"WM_CLASS", "_NET_WM_PID", "_GTK_APPLICATION_ID",
                             "_NET_WM_WINDOW_OPACITY", "_NET_FRAME_EXTENTS", "_NET_WM_WINDOW_TYPE",
                             "_NET_WM_STATE"}) {
        // A name without an atom stays out of the set, so no event can match it by XCB_ATOM_NONE.
        if (const xcb_atom_t atom = connection.atom(name); atom != XCB_ATOM_NONE)
            clientAtoms_.insert(atom);
    }
    for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
        if (const xcb_atom_t atom = connection.atom(name); atom != XCB_ATOM_NONE)
            titleAtoms_.insert(atom);
    }
}

X11DesktopState::~X11DesktopState() {
    if (followers_ > 0) {
        // unfollow() acts only when the count falls to zero, so with three followers left the
        // count is first set to 1; one call then gives up the events for all of them.
        followers_ = 1;
        unfollow();
    }
}

// Only the first follower starts the copy. Nothing is read here: everything is marked stale, and
// the first question, asked after the events are selected, does the reading. A change in between
// is therefore in the reading or arrives as an event.
void X11DesktopState::follow() {
    if (followers_++ > 0)
        return;
    markAllStale();
    connection_.selectEvents(connection_.root(), rootEvents);
}

// A call too many, at a count of zero, does nothing, so the count cannot go below it.
void X11DesktopState::unfollow() {
    if (followers_ == 0 || --followers_ > 0)
        return;
    connection_.deselectEvents(connection_.root(), rootEvents);
    // Before markAllStale(), which leaves watchedClients_ alone: a client still listed there would
    // be taken for one whose events arrive.
    unwatchClients();
    markAllStale();
}

void X11DesktopState::markAllStale() {
    clients_.clear();
    orderStale_ = true;
    staleClients_.clear();
    topLevels_.clear();
    topLevelsStale_ = true;
    frameOf_.clear();
    titles_.clear();
    active_.reset();
    activeStale_ = true;
}

// --- Events -----------------------------------------------------------------

void X11DesktopState::take(const xcb_generic_event_t& event) {
    if (isFollowed())
        onEvent(event);
}

void X11DesktopState::onEvent(const xcb_generic_event_t& event) {
    // The top bit marks an event sent by another client and is not part of the type: 0x9c and 0x1c
    // are both a property change.
    const uint8_t type = event.response_type & 0x7f;
    if (type == 0)
        return; // an error: a request of ours on a window gone meanwhile
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (notify.window == connection_.root()) {
            if (notify.atom == clientListStacking_) {
                // The new order is not in the event, so it is only marked here and read at the
                // next question, however many such events come first.
                orderStale_ = true;
                emit changed();
            } else if (notify.atom == activeWindowAtom_) {
                // No signal for this one: the new active window is seen when activeWindow() is
                // next asked.
                activeStale_ = true;
            }
            return;
        }
        if (!watchedClients_.contains(notify.window))
            return;
        if (titleAtoms_.contains(notify.atom)) {
            // Dropping the entry is enough, as title() reads a missing one again. No signal is
            // sent for a title.
            titles_.remove(notify.window);
        } else if (clientAtoms_.contains(notify.atom)) {
            staleClients_.insert(notify.window);
            emit changed();
        }
        return;
    }
    const bool ownChange = type == XCB_CONFIGURE_NOTIFY || type == XCB_MAP_NOTIFY ||
                           type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY;
    if (!ownChange && type != XCB_CIRCULATE_NOTIFY && type != XCB_CREATE_NOTIFY &&
        type != XCB_REPARENT_NOTIFY)
        return;
    // The structure events share their first fields: the window whose
    // substructure or own structure reported, then the window concerned.
    const auto& any = reinterpret_cast<const xcb_map_notify_event_t&>(event);
    // The event field tells whose selection reported. A child of the root reports with the root
    // there; a client 0x40 resized inside its frame reports with 0x40 in both fields. Anything
    // else is neither a top level's change nor a client's own.
    if (any.event == connection_.root())
        onRootEvent(event, type);
    else if (ownChange && any.event == any.window)
        onClientEvent(any.window, type);
}

// A client's own change inside its frame (a new size, a map, its end), which
// the root does not hear of: it is read again.
void X11DesktopState::onClientEvent(xcb_window_t client, uint8_t type) {
    if (!watchedClients_.contains(client))
        return;
    staleClients_.insert(client);
    // A destroyed client also leaves the client list, so the list is read again, not just the
    // window.
    orderStale_ = orderStale_ || type == XCB_DESTROY_NOTIFY;
    emit changed();
}

// Patches the stack where the event carries enough to do so, and marks it stale where it does not.
// The types handled here end in changed(), even when the event was older than the last reading,
// because clients may have been marked.
void X11DesktopState::onRootEvent(const xcb_generic_event_t& event, uint8_t type) {
    const auto& any = reinterpret_cast<const xcb_map_notify_event_t&>(event);
    const xcb_window_t window = any.window;
    switch (type) {
    case XCB_CONFIGURE_NOTIFY:
        moved(reinterpret_cast<const xcb_configure_notify_event_t&>(event), event.full_sequence);
        break;
    case XCB_CIRCULATE_NOTIFY: {
        const auto& notify = reinterpret_cast<const xcb_circulate_notify_event_t&>(event);
        // Circulating moves a window to one end of the stack: the top, or, with no sibling given,
        // the bottom.
        if (!readAfter(event.full_sequence))
            restack(window, XCB_WINDOW_NONE, notify.place == XCB_PLACE_ON_TOP);
        break;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
        const bool mapped = type == XCB_MAP_NOTIFY;
        for (TopLevel& topLevel : topLevels_) {
            if (topLevel.id == window && !readAfter(event.full_sequence))
                topLevel.viewable = mapped;
        }
        // What shows in the frame is read again.
        staleClientsIn(window);
        break;
    }
    case XCB_CREATE_NOTIFY:
        // Its class is not in the event.
        topLevelsStale_ = true;
        break;
    case XCB_DESTROY_NOTIFY:
    case XCB_REPARENT_NOTIFY:
        // A frame made or given up: the order and the clients' frames are read again.
        topLevelsStale_ = true;
        orderStale_ = true;
        forgetFramesOf(window);
        // The window may be a frame or itself a client that changed parents, so it is forgotten in
        // both roles. If it is no client, the stale mark is harmless: readClients() looks only at
        // ids in the list.
        frameOf_.remove(window);
        staleClients_.insert(window);
        break;
    default:
        return;
    }
    emit changed();
}

// One event carries both the new place and the new position in the stack, so a known top level
// needs no reading. One that is not in the list lacks its class and map state here, so the stack
// is read again.
void X11DesktopState::moved(const xcb_configure_notify_event_t& notify, uint32_t sequence) {
    if (!readAfter(sequence)) {
        bool known = false;
        for (TopLevel& topLevel : topLevels_) {
            if (topLevel.id == notify.window) {
                known = true;
                topLevel.geometry = QRect(notify.x, notify.y, notify.width, notify.height);
                topLevel.overrideRedirect = notify.override_redirect != 0;
            }
        }
        if (known)
            restack(notify.window, notify.above_sibling, false);
        else
            topLevelsStale_ = true;
    }
    // The clients in it are read again: an event older than the last reading
    // (read while it waited in the queue) must not move them a second time.
    staleClientsIn(notify.window);
}

// True if the last reading of the stack already holds what the event tells. Read at 1000, an event
// numbered 990 gives -10 and is skipped; 1005 gives 5 and is applied. The signed difference also
// survives the counter's wrap: event 4294967290 against a reading at 5 gives -11, still older.
// While the stack is stale the answer is false; patches then do no harm, as the list is replaced
// at the next reading.
bool X11DesktopState::readAfter(uint32_t eventSequence) const {
    // The server numbers each event with the last request of ours it had
    // taken (xcb widens the number to 32 bits).
    return !topLevelsStale_ && int32_t(eventSequence - topLevelsReadAt_) < 0;
}

// A client whose frame is not known counts as being in this one: reading it once too often costs a
// little, missing its change would leave an old place in the copy.
void X11DesktopState::staleClientsIn(xcb_window_t topLevel) {
    for (const X11Window& client : std::as_const(clients_)) {
        const auto frame = frameOf_.constFind(client.id);
        if (frame == frameOf_.cend() || *frame == topLevel)
            staleClients_.insert(client.id);
    }
}

// Moves a window within topLevels_, which runs from bottom to top. In A, B, C, moving A above B
// gives B, A, C; with no sibling the window goes to the bottom, as X means it in a configure
// event.
void X11DesktopState::restack(xcb_window_t window, xcb_window_t above, bool toTop) {
    const auto at = std::find_if(topLevels_.begin(), topLevels_.end(),
                                 [&](const TopLevel& t) { return t.id == window; });
    if (at == topLevels_.end())
        return;
    // Copied before the erase, which invalidates the iterator; the sibling is looked up only
    // afterwards for the same reason.
    const TopLevel moving = *at;
    topLevels_.erase(at);
    if (toTop) {
        topLevels_.append(moving);
        return;
    }
    if (above == XCB_WINDOW_NONE) {
        topLevels_.prepend(moving);
        return;
    }
    const auto sibling = std::find_if(topLevels_.begin(), topLevels_.end(),
                                      [&](const TopLevel& t) { return t.id == above; });
    if (sibling == topLevels_.end()) {
        topLevels_.append(moving);
        topLevelsStale_ = true; // a sibling not known: read the order again
        return;
    }
    topLevels_.insert(sibling + 1, moving);
}

// Drops the frame of each client that stood in this top level. The clients are marked stale as
// well, because readClients() asks for a missing frame only for clients it reads.
void X11DesktopState::forgetFramesOf(xcb_window_t topLevel) {
    for (auto it = frameOf_.begin(); it != frameOf_.end();) {
        if (*it == topLevel) {
            staleClients_.insert(it.key());
            it = frameOf_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- Questions --------------------------------------------------------------

void X11DesktopState::catchUp() {
    connection_.catchUp();
}

QList<X11Window> X11DesktopState::clientWindows() {
    if (!isFollowed())
        return list_.clientWindows();
    // Comes before the flags are tested, since the events taken in may set them.
    catchUp();
    if (orderStale_ || !staleClients_.isEmpty())
        readClients();
    return clients_;
}

// Brings clients_ up to date with as little reading as it can. If the list now holds 1, 2, 3, with
// 1 and 2 known and 2 stale, only 2 and 3 are read and 1 is kept as it was. Windows no longer
// listed are unwatched first, new ones are watched, then the reading is done and clients_ is
// rebuilt in the list's order.
void X11DesktopState::readClients() {
    QList<xcb_window_t> order;
    if (orderStale_) {
        // Asked only when the order itself is in doubt; a stale client alone keeps the order of
        // the last reading.
        order = list_.clientIds();
    } else {
        for (const X11Window& client : std::as_const(clients_))
            order.append(client.id);
    }
    QHash<xcb_window_t, X11Window> known;
    for (const X11Window& client : std::as_const(clients_))
        known.insert(client.id, client);
    QList<xcb_window_t> toRead;
    for (const xcb_window_t id : std::as_const(order)) {
        if (!known.contains(id) || staleClients_.contains(id))
            toRead.append(id);
    }
    // Gone from the list: no longer watched.
    QList<xcb_window_t> gone;
    const QSet<xcb_window_t> listed(order.cbegin(), order.cend());
    for (const xcb_window_t id : std::as_const(watchedClients_)) {
        if (!listed.contains(id))
            gone.append(id);
    }
    if (!gone.isEmpty()) {
        // Their frames and titles go with the watch: without events nothing would tell when those
        // become wrong, and X may give the id to a new window.
        connection_.deselectEventsOn(gone, clientEvents);
        for (const xcb_window_t id : std::as_const(gone)) {
            watchedClients_.remove(id);
            frameOf_.remove(id);
            titles_.remove(id);
        }
    }
    // Watched before they are read, so no change between the two is missed.
    QList<xcb_window_t> unwatched;
    for (const xcb_window_t id : std::as_const(toRead)) {
        if (!watchedClients_.contains(id))
            unwatched.append(id);
    }
    if (!unwatched.isEmpty()) {
        connection_.selectEventsOn(unwatched, clientEvents);
        for (const xcb_window_t id : std::as_const(unwatched))
            watchedClients_.insert(id);
    }
    // Cleared before the reading, not after it, so a mark set while it runs stays for the next
    // question.
    staleClients_.clear();
    orderStale_ = false;
    // One that cannot be read now is gone, or going.
    for (const xcb_window_t id : std::as_const(toRead))
        known.remove(id);
    for (const X11Window& fresh : list_.read(toRead))
        known.insert(fresh.id, fresh);
    // Frames are asked only for clients that were just read and have none on record; a client that
    // merely changed its title bar or size keeps its known frame.
    QList<xcb_window_t> unframed;
    for (const xcb_window_t id : std::as_const(toRead)) {
        if (known.contains(id) && !frameOf_.contains(id))
            unframed.append(id);
    }
    const QHash<xcb_window_t, xcb_window_t> frames = askTopLevels(unframed);
    for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        frameOf_.insert(it.key(), it.value());

    clients_.clear();
    for (const xcb_window_t id : std::as_const(order)) {
        if (const auto found = known.constFind(id); found != known.cend())
            clients_.append(*found);
    }
}

// The caches that belong to these clients are left to markAllStale(), which unfollow() calls next.
void X11DesktopState::unwatchClients() {
    const QList<xcb_window_t> ids(watchedClients_.cbegin(), watchedClients_.cend());
    connection_.deselectEventsOn(ids, clientEvents);
    watchedClients_.clear();
}

// Answers in the order asked, taking clients from the copy and reading the rest in one call. A
// window that cannot be read is left out, so the result may be shorter than the request and must
// be matched by id, not by position.
QList<X11Window> X11DesktopState::read(const QList<xcb_window_t>& windows) {
    if (!isFollowed())
        return list_.read(windows);
    const QList<X11Window> clients = clientWindows();
    QList<X11Window> result;
    QList<xcb_window_t> others;
    for (const xcb_window_t id : windows) {
        const auto found = std::find_if(clients.cbegin(), clients.cend(),
                                        [&](const X11Window& client) { return client.id == id; });
        if (found == clients.cend())
            others.append(id);
    }
    const QList<X11Window> readNow = others.isEmpty() ? QList<X11Window>() : list_.read(others);
    for (const xcb_window_t id : windows) {
        for (const QList<X11Window>* from : {&clients, &readNow}) {
            const auto found = std::find_if(from->cbegin(), from->cend(),
                                            [&](const X11Window& w) { return w.id == id; });
            if (found != from->cend()) {
                result.append(*found);
                break;
            }
        }
    }
    return result;
}

QString X11DesktopState::title(xcb_window_t window) {
    // Only a watched client reports a new title, so the title of another window is read each time
    // and never kept.
    if (!isFollowed() || !watchedClients_.contains(window))
        return list_.title(window);
    catchUp();
    const auto found = titles_.constFind(window);
    if (found != titles_.cend())
        return *found;
    const QString title = list_.title(window);
    // An empty title is kept too, which spares a window without a name from being read at each
    // question.
    titles_.insert(window, title);
    return title;
}

std::optional<xcb_window_t> X11DesktopState::activeWindow() {
    if (!isFollowed())
        return list_.activeWindow();
    catchUp();
    if (activeStale_) {
        active_ = list_.namedActiveWindow();
        // "No active window" is an answer as well and is kept until the property changes.
        activeStale_ = false;
    }
    if (!active_)
        return std::nullopt;
    // Metacity names a window out of its reach that took the keys (the
    // tray's dropdown): that is no application in front. A client in a
    // window manager's frame is not one of the root's children.
    const auto children = topLevels();
    if (!children)
        return list_.activeWindow();
    for (const TopLevel& topLevel : *children) {
        // Found among the root's children, the window has no frame; if it also bypasses the window
        // manager, it is not reported as active.
        if (topLevel.id == *active_)
            return topLevel.overrideRedirect ? std::nullopt : active_;
    }
    return active_;
}

// Answers with a copy of the stack, bottom first. If the reading fails, the stale mark stays, so
// the next question tries again.
std::optional<QList<X11DesktopState::TopLevel>> X11DesktopState::topLevels() {
    if (!isFollowed())
        return readTopLevels(nullptr);
    catchUp();
    if (topLevelsStale_) {
        const auto read = readTopLevels(&topLevelsReadAt_);
        if (!read)
            return std::nullopt;
        topLevels_ = *read;
        topLevelsStale_ = false;
    }
    return topLevels_;
}

// Reads the root's children and then, for each, its attributes and geometry. A child that
// disappears on the way is left out; only a failed query of the tree itself makes the whole answer
// nullopt.
std::optional<QList<X11DesktopState::TopLevel>>
X11DesktopState::readTopLevels(uint32_t* sequence) {
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = nullptr;
    const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(c, connection_.root());
    // The number of the first request, not of the later ones: an event that falls between the tree
    // and the geometry replies then counts as newer and is applied, at worst setting a value that
    // was already read.
    if (sequence != nullptr)
        *sequence = treeCookie.sequence;
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, treeCookie, &error));
    std::free(error);
    if (!tree)
        return std::nullopt;
    // X lists the children from bottom to top. The array lies inside the reply, so it must not
    // outlive tree.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    struct Asked {
        xcb_window_t id;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
    };
    QList<Asked> asked;
    asked.reserve(count);
    // All requests go out before a reply is waited for: 50 children cost about one round trip, not
    // 100.
    for (int i = 0; i < count; ++i)
        asked.append({children[i], xcb_get_window_attributes(c, children[i]),
                      xcb_get_geometry(c, children[i])});
    QList<TopLevel> topLevels;
    topLevels.reserve(count);
    for (const Asked& window : std::as_const(asked)) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, window.attributes, &error));
        std::free(error); // gone meanwhile: it stacks nowhere
        error = nullptr;
        // Fetched even if the attributes failed, since a reply that is never collected would stay
        // with the connection.
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, window.geometry, &error));
        std::free(error);
        error = nullptr;
        if (!attributes || !geometry)
            continue;
        topLevels.append({window.id,
                          QRect(geometry->x, geometry->y, geometry->width, geometry->height),
                          attributes->map_state == XCB_MAP_STATE_VIEWABLE,
                          attributes->override_redirect != 0,
                          attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT});
    }
    return topLevels;
}

// Maps each window to the root's child that holds it, from the known frames first and by asking
// for the rest. A window that is gone has no entry in the result, so callers must expect missing
// keys.
QHash<xcb_window_t, xcb_window_t>
X11DesktopState::topLevelsOf(const QList<xcb_window_t>& windows) {
    if (!isFollowed())
        return askTopLevels(windows);
    catchUp();
    QHash<xcb_window_t, xcb_window_t> result;
    QList<xcb_window_t> unknown;
    for (const xcb_window_t window : windows) {
        if (const auto frame = frameOf_.constFind(window); frame != frameOf_.cend())
            result.insert(window, *frame);
        else
            unknown.append(window);
    }
    const QHash<xcb_window_t, xcb_window_t> asked = askTopLevels(unknown);
    for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
        result.insert(it.key(), it.value());
        // Kept only for windows whose frame's going is seen: those watched.
        if (watchedClients_.contains(it.key()))
            frameOf_.insert(it.key(), it.value());
    }
    return result;
}

// Climbs from each window to the child of the root above it, all windows one level per round. For
// a client 0x50 in 0x30 in a frame 0x20, the rounds ask 0x50, 0x30 and 0x20; the last one has the
// root as parent, so 0x20 is the answer. A window that is itself a child of the root is its own
// answer after one round.
QHash<xcb_window_t, xcb_window_t>
X11DesktopState::askTopLevels(const QList<xcb_window_t>& windows) {
    xcb_connection_t* c = connection_.xcb();
    QHash<xcb_window_t, xcb_window_t> topLevels;
    // Each window and the ancestor asked about next: one round trip a level.
    QList<std::pair<xcb_window_t, xcb_window_t>> asking;
    for (const xcb_window_t window : windows)
        asking.append({window, window});
    // The limit ends the climb: a window up to seven levels below its frame is found, a deeper one
    // is left out like one that is gone.
    for (int depth = 0; depth < deepestNesting && !asking.isEmpty(); ++depth) {
        QList<xcb_query_tree_cookie_t> cookies;
        for (const auto& [window, ancestor] : std::as_const(asking))
            cookies.append(xcb_query_tree(c, ancestor));
        QList<std::pair<xcb_window_t, xcb_window_t>> next;
        for (qsizetype i = 0; i < asking.size(); ++i) {
            xcb_generic_error_t* error = nullptr;
            const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, cookies[i], &error));
            std::free(error); // gone: it has none
            if (!tree)
                continue;
            const auto [window, ancestor] = asking[i];
            // The root alone has no parent, so asking for the root gives the root itself.
            if (tree->parent == connection_.root() || tree->parent == XCB_WINDOW_NONE)
                topLevels.insert(window, ancestor);
            else
                next.append({window, tree->parent});
        }
        asking = next;
    }
    return topLevels;
}
