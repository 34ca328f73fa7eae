#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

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

    // Interned once and cached; XCB_ATOM_NONE when the server refuses.
    xcb_atom_t atom(const QByteArray& name);

    // Runs for every event read from the connection (errors included), in order.
    using Listener = std::function<void(const xcb_generic_event_t&)>;
    int addListener(Listener listener);
    void removeListener(int id);
    // Runs `changed` whenever the root's property `property` changes; an id
    // for removeListener.
    int addRootPropertyListener(xcb_atom_t property, std::function<void()> changed);

    // Reads and dispatches whatever is queued; normally the socket notifier does it.
    void dispatchPending();
    void flush() { xcb_flush(connection_); }

private:
    X11Connection(xcb_connection_t* connection, xcb_screen_t* screen);
    // Adds `mask` to this client's events on the root: other parts of
    // Tessilor listen there through the same connection.
    void listenOnRoot(uint32_t mask);

    // Only what xcb already read off the socket.
    void dispatchQueued();
    void dispatch(xcb_generic_event_t* event);

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    QHash<QByteArray, xcb_atom_t> atoms_;
    QHash<int, Listener> listeners_;
    int nextListener_ = 1;
    QSocketNotifier* notifier_ = nullptr;
};
