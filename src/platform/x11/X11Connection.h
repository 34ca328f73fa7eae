#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

#include <xcb/xcb.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;
class X11DesktopState;

// Tessilor's own connection to the X server, beside Qt's: the platform layer
// reads other clients' windows and listens for events on it without touching
// Qt's. Events arrive through a socket notifier on the main thread and are
// handed to every listener; nothing is polled.
//
// Every request that can fail because another client's window vanished
// between listing and reading is checked: a failed reply is none, never an
// error left in the event queue.
class X11Connection : public QObject {
    Q_OBJECT

public:
    // Connects to $DISPLAY (or `display`); none when there is no X server.
    static std::unique_ptr<X11Connection> open(const QByteArray& display = {});
    ~X11Connection() override;

    xcb_connection_t* xcb() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }
    xcb_window_t root() const { return screen_->root; }

    // The desktop as this connection reads it, shared by every part that asks.
    X11DesktopState& desktop();

    // Interned once and cached; XCB_ATOM_NONE when the server refuses.
    xcb_atom_t atom(const QByteArray& name);

    // Runs for every event read from the connection (errors included), in order.
    using Listener = std::function<void(const xcb_generic_event_t&)>;
    int addListener(Listener listener);
    void removeListener(int id);
    // Runs `changed` whenever the root's property `property` changes; an id
    // for removeListener.
    int addRootPropertyListener(xcb_atom_t property, std::function<void()> changed);

    // The event mask on a window is one per client, and the parts of Tessilor
    // that share this connection each want some of its bits: a bit stays
    // selected while any of them still wants it, and what was selected
    // before the first call stays as it was. Each selectEvents is matched by
    // one deselectEvents of the same mask. False when the window is gone.
    bool selectEvents(xcb_window_t window, uint32_t mask);
    void deselectEvents(xcb_window_t window, uint32_t mask);
    // The same for many windows, every request sent before the first reply
    // is read and the masks written unchecked: a window gone meanwhile keeps
    // nothing and is forgotten when deselected.
    void selectEventsOn(const QList<xcb_window_t>& windows, uint32_t mask);
    void deselectEventsOn(const QList<xcb_window_t>& windows, uint32_t mask);

    // Reads and dispatches whatever is queued; normally the socket notifier does it.
    void dispatchPending();
    // The same, unless an event is being handed out now: the listeners still
    // to hear of it must not hear of later ones first.
    void catchUp();
    void flush() { xcb_flush(connection_); }

private:
    X11Connection(xcb_connection_t* connection, xcb_screen_t* screen);

    // Only what xcb already read off the socket.
    void dispatchQueued();
    void dispatch(xcb_generic_event_t* event);

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    QHash<QByteArray, xcb_atom_t> atoms_;
    QHash<int, Listener> listeners_;
    int nextListener_ = 1;
    QSocketNotifier* notifier_ = nullptr;
    struct Selection {
        uint32_t before = 0;           // selected when first asked, kept
        std::array<int, 32> wanted{};  // how many want each bit
        uint32_t mask() const;
        void count(uint32_t mask, int change); // +1 or -1 for each bit of `mask`
    };
    // Checked: false when the window is gone.
    bool writeMask(xcb_window_t window, uint32_t mask);
    // Takes `mask` off what is wanted of `window`; the mask to write, when it changed.
    std::optional<uint32_t> unwant(xcb_window_t window, uint32_t mask);
    QHash<xcb_window_t, Selection> selections_;
    std::unique_ptr<X11DesktopState> desktop_;
    int dispatching_ = 0; // events being handed out, nested
};
