#pragma once

#include "platform/CoverWindows.h"
#include "platform/KeptTogetherWatch.h"
#include "platform/OverlayStacking.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWindow>
#include <QRegion>
#include <QSet>
#include <QTimer>

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <optional>

class X11Connection;
class X11DesktopState;
class X11FocusReturn;

// The levels on X11.
//
// Shielding: override-redirect (Qt::BypassWindowManagerHint, set before the
// window is mapped), so no window manager frames, moves or stacks it, and it
// is raised over every other top-level window. Being outside the window
// manager it never gets the focus from it; the lock takes the keyboard with
// its grab. Windows that come above a shown shielding window later (another
// client's popup or notification, a window manager raising a frame over
// everything) are pushed under it again as soon as the stacking change is
// reported; Tessilor's own windows are left where they are. Against a client
// that keeps raising itself in turn, at most `raisesPerSecond` such raises
// happen each second, so the two never spin.
//
// Popup: override-redirect too, raised over every other top-level window
// when shown or raised. The window manager stacks its own windows under the
// ones it does not manage, so a Floating window raised later stays beneath;
// only a later raise of a Popup or Shielding window goes over it. Qt gives
// it the focus itself when asked.
//
// Dimming: a managed window in the window manager's ordinary layer, raised to
// its front, so panels and docks and every Floating window stay above it
// whatever it is clicked or raised. Its WM_HINTS say it takes no input focus:
// a focused undecorated window the size of a screen counts as full screen in
// some window managers (openbox), which then stack it over everything.
//
// Floating: a managed window with _NET_WM_STATE_ABOVE, so the window manager
// keeps it over ordinary windows; not full screen, since a focused full-screen
// window goes over the panels and over Tessilor's own floating windows in most
// window managers. Within the level the last raised is in front.
//
// Focus: a window that takes none (Qt's WindowDoesNotAcceptFocus) has
// WM_TAKE_FOCUS taken out of the protocols Qt offers, before every map, so
// the window manager never counts it among the windows it may fall back on.
// Given the focus, a managed window is activated as a pager asks (source 2),
// which openbox obeys without its focus-stealing rules; one out of the window
// manager's reach gets it from the server directly.
//
// Covers, at both levels: frameless, `_NET_WM_DESKTOP` 0xFFFFFFFF, and
// `_NET_WM_STATE` sticky, skip taskbar and skip pager, written each time the
// window is about to be mapped (the window manager erases both when a window
// is hidden).
//
// Input holes: the window's XShape input region, the largest window minus the
// holes in device pixels (rounded outwards), so it needs no update when the
// window is resized; set again whenever Qt recreates the native window. A
// window manager frames a managed window anew each time it is mapped and
// copies the region onto the frame (which is what the pointer meets) only
// when told that it changed, so it is also set again once the window shows.
// Without a compositor the holes are cut from the window's visible (bounding)
// shape too, since clear pixels would show black: what lies beneath shows.
//
// Outline: without a compositor, the window's bounding shape, so only its card
// is drawn and takes the pointer; set again, like the input region, after each
// map and re-creation, and dropped or set again when a compositor starts or stops.
//
// Pointer stop: an input-only override-redirect window over the places, which
// the pointer meets first and whose events nobody takes; input-only windows
// hide nothing, so the window beneath still counts as showing there (Chromium
// takes a wholly obscured window as out of sight). Made when the window is
// shown, raised to the top after each raise of its window, and destroyed when
// the window hides or goes.
//
// Overlay: override-redirect, like Popup, so no window manager frames,
// stacks, minimises or focuses it, and every desktop shows it alike. Tessilor
// stacks it itself (see OverlayStacking): a window kept over another client's
// window directly on that window's frame (the top-level window the window
// manager made for it), unmapped while the frame is not viewable and mapped
// again once it is; the others over the highest managed window but Tessilor's
// own window in use (the focus window, when the window manager manages it)
// and the desktop's panels and docks above that one. Where the window manager
// moves them out from between its windows again and again (Metacity keeps
// its windows together), every overlay stands over all its windows until
// none is shown. Wherever an overlay stands, the managed windows the server
// stacks above what it serves are cut out of its visible shape, so no
// window manager or compositor shows it over them.
// The order is checked on every change of the desktop (the connection's
// desktop state, followed while a shield or an overlay is shown) and of
// Tessilor's focus window while one is shown, and mended with the same limit
// of raises as the shields; a check where nothing changed asks the server nothing.
//
// Compositor: whether a client owns `_NET_WM_CM_S<screen>`, followed through
// XFixes selection events (asked each time on a server without XFixes).
//
// Requests on the windows go through Qt's own connection, in order with Qt's
// requests on them (creating, mapping), and are checked: a refusal is a false
// result and a warning, never an error left to Qt. Stacking and the
// compositor selection are watched on Tessilor's connection. Nothing is polled.
class X11CoverWindows final : public CoverWindows {
public:
    static constexpr int raisesPerSecond = 10;

    // `windows` is the connection Qt's windows live on (X11KeyboardGrab::qtConnection());
    // none: `connection` itself. It must outlive this object.
    explicit X11CoverWindows(X11Connection& connection, xcb_connection_t* windows = nullptr);
    ~X11CoverWindows() override;

    void makeCovering(QWindow* window, const QRect& screenGeometry, Level level) override;
    void setLevel(QWindow* window, Level level) override;
    bool setInputHoles(QWindow* window, const QList<QRectF>& holes) override;
    bool setClickThrough(QWindow* window, bool clickThrough) override;
    bool setOutline(QWindow* window, const QRegion& outline) override;
    bool setPointerStop(QWindow* window, const QRegion& places) override;
    bool setBackground(QWindow* window, const QImage& picture) override;
    bool raise(QWindow* window) override;
    bool giveFocus(QWindow* window) override;
    bool keepOver(QWindow* window, quint64 other) override;
    QRegion cutOut(const QWindow* window) const override;
    bool hasCompositor() const override;

private:
    class Hooks;
    enum class Input { Whole, Holes, None };
    struct Entry {
        Level level = Level::Normal;
        bool covering = false;
        Input input = Input::Whole;
        QList<QRectF> holes;
        QRegion outline; // Qt's pixels; empty: the whole window
        bool reshapeWhenExposed = false;
        bool shaped = false; // the visible shape is cut (holes, outline or windows above)
        // Device pixels, in the window: where the managed windows that stand
        // above what it serves lie; they show and take the pointer there
        // wherever it stands itself.
        QRegion showThrough;
        QRegion stop;        // Qt's pixels, in the window; empty: none
        xcb_window_t stopper = XCB_WINDOW_NONE; // input-only, over `stop` while shown
        QRect stopperGeometry;                  // on the root, in device pixels
        bool focusWhenShown = false;            // asked for the focus before it was on screen
        bool raiseWhenShown = false;            // raised before the window manager took it in
        xcb_window_t over = XCB_WINDOW_NONE;    // the client window it is kept over
        bool outOfSight = false;                // unmapped here while that window is
    };

    static xcb_window_t nativeId(const QWindow* window);
    Entry& track(QWindow* window);
    void forget(QWindow* window);
    void levelChanged(QWindow* window, Level level);
    // Qt is about to map the window / has made a new native window for it /
    // shows it on screen.
    void aboutToMap(QWindow* window);
    void surfaceCreated(QWindow* window);
    void exposed(QWindow* window);
    void hidden(QWindow* window);

    bool applyInput(QWindow* window, Entry& entry);
    bool applyVisibleShape(QWindow* window, Entry& entry);
    // Puts the pointer stop where the window now is, or takes it away.
    bool applyStop(QWindow* window, Entry& entry);
    void removeStop(Entry& entry);
    bool hasShapeExtension();
    static QRegion outsideHoles(const QWindow* window, const QList<QRectF>& holes);
    bool writeDesktopHints(xcb_window_t window);
    // The window's ATOM list `property` (empty when it has none); none when it cannot be read.
    std::optional<QList<xcb_atom_t>> atomsOf(xcb_window_t window, xcb_atom_t property, const char* what);
    // Takes WM_TAKE_FOCUS out of the window's protocols.
    bool offerNoFocus(xcb_window_t window);
    bool requestDesktopHints(xcb_window_t window);
    bool restack(xcb_window_t window);
    bool sendToRoot(xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data);
    bool supportedByWindowManager(xcb_atom_t hint);
    bool check(xcb_void_cookie_t cookie, const char* what);

    void onEvent(const xcb_generic_event_t& event);
    void checkStackingSoon();
    void keepStacking();
    void keepShieldsOnTop();

    // --- The overlays' place (X11CoverWindowsOverlays.cpp) ---
    // The root's children as the overlays' stacking sees them, and the
    // window manager's windows by the children that hold them.
    struct Desktop {
        QList<OverlayStacking::Sibling> stacking;   // bottom to top
        QHash<xcb_window_t, xcb_window_t> frameOf; // client → its frame
        QHash<xcb_window_t, QRect> visible;         // frame → the window as the user sees it
    };
    // Puts every shown Overlay window where it belongs now.
    void keepOverlaysInPlace();
    // The shown overlays, by native window.
    QHash<xcb_window_t, QWindow*> shownOverlays() const;
    std::optional<Desktop> readDesktop(const QHash<xcb_window_t, QWindow*>& shown);
    OverlayStacking::Layout layoutOf(const QHash<xcb_window_t, QWindow*>& shown,
                                     const Desktop& desktop);
    // Cuts out of each shown overlay the managed windows the server stacks
    // above what it serves (OverlayStacking::showThrough), so they show and
    // take the pointer there wherever the overlay stands.
    void showWindowsAboveThrough(const QHash<xcb_window_t, QWindow*>& shown,
                                 const OverlayStacking::Layout& layout, const Desktop& desktop);
    // A cover follows its window whatever it costs; only the free overlays,
    // which another client's window can keep rising over, are held to the limit.
    void holdToRaiseLimit(OverlayStacking::Plan& plan, const OverlayStacking::Layout& layout);
    void apply(const OverlayStacking::Plan& plan, const QHash<xcb_window_t, QWindow*>& shown);
    // One of Tessilor's windows was shown or pressed: as in a stacking window
    // manager, the overlays and Tessilor's window in use stand in the order
    // the user last met them.
    void metByUser(QWindow* window);
    bool mayRaiseAgain();
    // The desktop is followed while a shield or an overlay is shown.
    void updateWatching();
    void watchStacking(bool watch);
    bool readCompositor() const;

    X11Connection& connection_;
    xcb_connection_t* windows_;
    X11DesktopState& desktop_;
    std::unique_ptr<Hooks> hooks_;
    class UserOrder;
    std::unique_ptr<UserOrder> userOrder_;
    std::unique_ptr<X11FocusReturn> focusReturn_;
    QHash<QWindow*, Entry> entries_;
    QList<QWindow*> shields_;  // the shielding windows, the last raised last
    QList<QWindow*> overlays_; // the overlay windows, the last raised last
    // An overlay was shown or pressed after Tessilor's window in use: the
    // overlays stand over that window until it is shown or pressed again.
    bool overlaysMetLast_ = false;
    // The last of Tessilor's windows in the window manager's hands the user met.
    QPointer<QWindow> windowMet_;
    KeptTogetherWatch keptTogether_;
    QTimer stackingCheck_;
    QList<std::chrono::steady_clock::time_point> recentRaises_;
    bool warnedRaises_ = false;
    bool watchingStacking_ = false;
    xcb_atom_t compositorSelection_ = XCB_ATOM_NONE;
    uint8_t xfixesEvent_ = 0; // the first XFixes event code; 0 without XFixes
    bool compositor_ = false;
    int listener_ = 0;
    QMetaObject::Connection desktopChanges_;
};
