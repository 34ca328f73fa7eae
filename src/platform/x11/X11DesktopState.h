#pragma once

#include "platform/x11/X11WindowList.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>

#include <xcb/xcb.h>

#include <optional>

class X11Connection;

// What the X server shows of the desktop: the window manager's client
// windows, the root's children in their stacking order, the active window
// and the windows' titles.
//
// Read afresh on each question, unless someone follows it (a work block, a
// lock, a cover on screen). Then each reading is kept and mended from the
// server's events: the root's substructure and properties, and each client
// window's properties and its own place and size inside its frame. A desktop
// where nothing changes costs no request at all; the root's children's places,
// order and mapping are taken from their events; anything else (a client's
// place, properties, the client list) marks what it touched, which the next
// question reads again, every request sent before the first reply is read.
// The state takes each event before any listener hears of it, and events the
// server has sent are handed out before a question is answered (unless one is
// being handed out: its listeners hear of it first).
class X11DesktopState final : public QObject {
    Q_OBJECT

public:
    // One of the root's children: a window manager's frame, an unmanaged
    // window, or a client the window manager did not reparent.
    struct TopLevel {
        xcb_window_t id = XCB_WINDOW_NONE;
        QRect geometry; // on the root, in device pixels, border excluded
        bool viewable = false;
        bool overrideRedirect = false;
        bool inputOutput = true;

        friend bool operator==(const TopLevel&, const TopLevel&) = default;
    };

    explicit X11DesktopState(X11Connection& connection);
    ~X11DesktopState() override;
    X11DesktopState(const X11DesktopState&) = delete;
    X11DesktopState& operator=(const X11DesktopState&) = delete;

    // Counted: the state is followed while anyone follows it.
    void follow();
    void unfollow();
    bool isFollowed() const { return followers_ > 0; }

    // As X11WindowList gives them: the client windows front to back.
    QList<X11Window> clientWindows();
    // The given windows, from the clients known where they are, the others read.
    QList<X11Window> read(const QList<xcb_window_t>& windows);
    QString title(xcb_window_t window);
    std::optional<xcb_window_t> activeWindow();
    // The root's children, bottom to top; none when the server refused.
    std::optional<QList<TopLevel>> topLevels();
    // The root's child that holds each window (its frame); those gone are left out.
    QHash<xcb_window_t, xcb_window_t> topLevelsOf(const QList<xcb_window_t>& windows);

    // Every event read from the connection, before its listeners hear of it
    // (X11Connection calls it): what a listener asks next is already up to date.
    void take(const xcb_generic_event_t& event);

signals:
    // While followed: windows came, went, moved, changed size, order or a
    // property that the readings hold. Announced as the events arrive; a
    // question asked later gets the new state.
    void changed();

private:
    void onEvent(const xcb_generic_event_t& event);
    void onRootEvent(const xcb_generic_event_t& event, uint8_t type);
    void onClientEvent(xcb_window_t client, uint8_t type);
    void moved(const xcb_configure_notify_event_t& notify, uint32_t sequence);
    void restack(xcb_window_t window, xcb_window_t above, bool toTop);
    void forgetFramesOf(xcb_window_t topLevel);
    // The clients held in `topLevel`, and those whose frame is not known, are read again.
    void staleClientsIn(xcb_window_t topLevel);
    void markAllStale();
    // Hands out the events already sent, then reads again what they marked.
    void catchUp();
    void readClients();
    void unwatchClients();
    // `sequence`, when given, takes the number of the request the order was read by.
    std::optional<QList<TopLevel>> readTopLevels(uint32_t* sequence);
    // Whether an event the server numbered `eventSequence` came before the
    // root's children were last read: what it changed is in that reading.
    bool readAfter(uint32_t eventSequence) const;
    std::optional<xcb_window_t> readActiveWindow();
    QHash<xcb_window_t, xcb_window_t> askTopLevels(const QList<xcb_window_t>& windows);

    X11Connection& connection_;
    X11WindowList list_;
    int followers_ = 0;

    // Kept while followed.
    QList<X11Window> clients_; // front to back
    bool orderStale_ = true;   // _NET_CLIENT_LIST_STACKING changed
    QSet<xcb_window_t> staleClients_;
    QSet<xcb_window_t> watchedClients_; // their PropertyChange selected here
    QList<TopLevel> topLevels_;         // bottom to top
    bool topLevelsStale_ = true;
    uint32_t topLevelsReadAt_ = 0; // the request that read them
    QHash<xcb_window_t, xcb_window_t> frameOf_; // client → root child
    QHash<xcb_window_t, QString> titles_;
    std::optional<xcb_window_t> active_;
    bool activeStale_ = true;

    xcb_atom_t clientListStacking_;
    xcb_atom_t activeWindowAtom_;
    QSet<xcb_atom_t> clientAtoms_; // client properties a reading holds
    QSet<xcb_atom_t> titleAtoms_;
};
