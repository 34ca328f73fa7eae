/*
 * Keeps Tessilor's covering windows, shields and overlays in place on X11: which clicks they take,
 * what shape they show, on which desktops they stand and what they stand over. Each window has an
 * entry holding the wished state; setters store the wish and apply it at once if the native window
 * exists, otherwise the event filter's show, expose and surface hooks apply it later. Changes to
 * windows go out on `windows_`, while `connection_` listens for events and compositor changes.
 * While a shield or overlay is visible, changes of the desktop start a short timer that checks the
 * stacking.
 */
#include "platform/x11/X11CoverWindows.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11DesktopState.h"
#include "platform/x11/X11FocusReturn.h"
#include "platform/x11/X11WindowList.h"
#include "platform/x11/X11WindowPicture.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QRegion>
#include <QSet>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

using x11probes::Reply;
using namespace std::chrono_literals;

namespace {

// The input region is this square minus the holes: no window is larger, and
// the server clips it to the window, so it stays right when the window is resized.
constexpr int maxExtent = 32767;
constexpr uint32_t allDesktops = 0xFFFFFFFF;
constexpr uint32_t netWmStateAdd = 1;
constexpr uint32_t fromPager = 2; // source indication: obeyed without focus-stealing rules

bool isFinite(const QRectF& rect) {
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

// X rectangles have 16-bit fields, and maxExtent is the largest value the signed ones can hold.
QList<xcb_rectangle_t> rectanglesOf(const QRegion& region) {
    QList<xcb_rectangle_t> rectangles;
    for (const QRect& r : region)
        rectangles.append(
            {int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    return rectangles;
}

} // namespace

// winId() would create a missing native window, so the handle is looked at first and a plain
// question creates nothing.
xcb_window_t X11CoverWindows::nativeId(const QWindow* window) {
    return window->handle() != nullptr ? xcb_window_t(window->winId())
                                       : xcb_window_t(XCB_WINDOW_NONE);
}

// Sees each tracked window's show (just before Qt maps it), its coming on
// screen, and its native window being made anew, which loses everything set
// on the old one.
class X11CoverWindows::Hooks : public QObject {
public:
    explicit Hooks(X11CoverWindows& owner) : owner_(owner) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Only tracked windows are filtered.
        auto* window = static_cast<QWindow*>(object);
        if (event->type() == QEvent::Show) {
            owner_.aboutToMap(window);
        } else if (event->type() == QEvent::Hide) {
            owner_.hidden(window);
        } else if (event->type() == QEvent::Expose && window->isExposed()) {
            // Expose also arrives when a window stops being exposed; only the coming on screen
            // matters here.
            owner_.exposed(window);
        } else if (event->type() == QEvent::PlatformSurface &&
                   static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                       QPlatformSurfaceEvent::SurfaceCreated) {
            owner_.surfaceCreated(window);
        }
        // The event is passed on, as Qt still has to act on it.
        return false;
    }

private:
    X11CoverWindows& owner_;
};

// Sees every window of Tessilor's shown or pressed, tracked or not.
class X11CoverWindows::UserOrder : public QObject {
public:
    explicit UserOrder(X11CoverWindows& owner) : owner_(owner) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Installed on the application, this filter sees the events of every object in it, so
        // anything that is not a window must be sorted out before the cast.
        if ((event->type() == QEvent::Show || event->type() == QEvent::MouseButtonPress) &&
            object->isWindowType())
            owner_.metByUser(static_cast<QWindow*>(object));
        return false;
    }

private:
    X11CoverWindows& owner_;
};

// `windows` may be null, and then one connection serves for both jobs. The X server keeps requests
// in order only within one connection, so changes to a window go out on `windows_` throughout, and
// check() waits on that same connection.
X11CoverWindows::X11CoverWindows(X11Connection& connection, xcb_connection_t* windows)
    : connection_(connection), windows_(windows != nullptr ? windows : connection.xcb()),
      desktop_(connection.desktop()),
      hooks_(std::make_unique<Hooks>(*this)),
      userOrder_(std::make_unique<UserOrder>(*this)),
      focusReturn_(std::make_unique<X11FocusReturn>(connection)) {
    stackingCheck_.setSingleShot(true);
    stackingCheck_.callOnTimeout([this] { keepStacking(); });
    // The window the user works in decides where the overlays stand.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(userOrder_.get());
        // hooks_ is the context object, so the connection ends with it and the lambda cannot run
        // on a destroyed owner.
        QObject::connect(app, &QGuiApplication::focusWindowChanged, hooks_.get(), [this] {
            if (!overlays_.isEmpty())
                checkStackingSoon();
        });
    }
    listener_ =
        connection_.addListener([this](const xcb_generic_event_t& event) { onEvent(event); });

    xcb_connection_t* c = connection_.xcb();
    // The selection's name carries the number of the screen, which is found by counting roots up
    // to ours: the first screen gives _NET_WM_CM_S0.
    int screenNumber = 0;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
         it.rem > 0 && it.data->root != connection_.root(); xcb_screen_next(&it))
        ++screenNumber;
    compositorSelection_ = connection_.atom("_NET_WM_CM_S" + QByteArray::number(screenNumber));

    // A compositing manager announces itself by owning the selection; XFixes
    // reports every change of owner, so the answer is kept without asking.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (xfixes != nullptr && xfixes->present != 0 && compositorSelection_ != XCB_ATOM_NONE) {
        // XFixes wants the version agreed on before it serves other requests, so this query must
        // stay ahead of the selection request.
        xcb_generic_error_t* error = nullptr;
        const Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            &error));
        std::free(error);
        if (version) {
            // Three kinds of change are asked for, because a compositor that crashes does not give
            // the selection up: its window is destroyed or its connection closes instead.
            error = xcb_request_check(
                c, xcb_xfixes_select_selection_input_checked(
                       c, connection_.root(), compositorSelection_,
                       XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                           XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                           XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE));
            // Set only when the request succeeded, so a nonzero value also means that changes are
            // being reported. Extension events have codes from 64 up, so 0 cannot be a real one.
            if (error == nullptr)
                xfixesEvent_ = xfixes->first_event;
            std::free(error);
        }
    }
    if (xfixesEvent_ == 0)
        qWarning("CoverWindows: no XFixes; nobody is told when a compositor starts or stops");
    // Read after the subscription: a compositor starting in between is either seen here or
    // reported by an event, whereas the other order could miss it.
    compositor_ = readCompositor();
}

// Undoes what was set up on things that outlive this object: the selection events, the hold on the
// shared desktop state, the listener and the filters on the tracked windows. Stop windows belong
// to `windows_`, which stays open, so they have to be destroyed one by one.
X11CoverWindows::~X11CoverWindows() {
    xcb_connection_t* c = connection_.xcb();
    if (xfixesEvent_ != 0)
        std::free(xcb_request_check(c, xcb_xfixes_select_selection_input_checked(
                                           c, connection_.root(), compositorSelection_, 0)));
    watchStacking(false);
    connection_.removeListener(listener_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        removeStop(*it);
        it.key()->removeEventFilter(hooks_.get());
    }
}

// Filter and destroyed-connection are set up on the first call only; later calls return the same
// entry with its state kept.
X11CoverWindows::Entry& X11CoverWindows::track(QWindow* window) {
    const auto found = entries_.find(window);
    if (found != entries_.end())
        return *found;
    window->installEventFilter(hooks_.get());
    QObject::connect(window, &QObject::destroyed, hooks_.get(), [this, window] { forget(window); });
    return entries_[window];
}

// Runs from QObject::destroyed, when the QWindow part is already gone, so the pointer serves as a
// key and is not followed. The lists must be cleaned before updateWatching(), which calls
// isVisible() on every window left in them.
void X11CoverWindows::forget(QWindow* window) {
    if (const auto found = entries_.find(window); found != entries_.end())
        removeStop(*found);
    entries_.remove(window);
    shields_.removeAll(window);
    overlays_.removeAll(window);
    updateWatching();
}

void X11CoverWindows::makeCovering(QWindow* window, const QRect& screenGeometry, Level level) {
    Entry& entry = track(window);
    // Remembered so that moving a covering window to a new geometry does not send the desktop
    // hints again.
    const bool wasCovering = entry.covering;
    entry.covering = true;
    window->setGeometry(screenGeometry);
    levelChanged(window, level);
    // A window already on screen missed its chance before mapping.
    const xcb_window_t id = nativeId(window);
    if (!wasCovering && window->isVisible() && id != XCB_WINDOW_NONE) {
        if (level == Level::Overlay || level == Level::Popup || level == Level::Shielding)
            writeDesktopHints(id); // no window manager to ask
        else
            requestDesktopHints(id);
    }
}

void X11CoverWindows::setLevel(QWindow* window, Level level) {
    track(window);
    levelChanged(window, level);
}

// Keeps a window in at most one of the two lists, whose order is the stacking order from back to
// front. A shield is taken out and added again, so setting its level puts it in front of the other
// shields; an overlay already listed keeps its place.
void X11CoverWindows::levelChanged(QWindow* window, Level level) {
    Entry& entry = entries_[window];
    entry.level = level;
    shields_.removeAll(window);
    if (level == Level::Shielding)
        shields_.append(window);
    if (level != Level::Overlay)
        overlays_.removeAll(window);
    else if (!overlays_.contains(window))
        overlays_.append(window);
    updateWatching();
    applyQtLevel(window, level, entry.covering);
}

void X11CoverWindows::aboutToMap(QWindow* window) {
    const auto found = entries_.find(window);
    if (found == entries_.end())
        return;
    // A window with holes, click-through or an outline gets its regions applied once more by
    // exposed(), when it is on screen.
    found->reshapeWhenExposed = found->input != Input::Whole || !found->outline.isEmpty();
    found->outOfSight = false;
    // Before every map: the window manager erases both when a window is hidden.
    if (found->covering)
        writeDesktopHints(nativeId(window));
    if (window->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        offerNoFocus(nativeId(window));
    // Qt marks the window visible before it sends Show, so updateWatching() already counts it.
    if (found->level == Level::Overlay || found->level == Level::Shielding)
        updateWatching();
}

// The stop is a window of its own and would go on catching the pointer after its owner has gone.
// Only that window is destroyed: the wished places stay in the entry, and exposed() makes it anew.
void X11CoverWindows::hidden(QWindow* window) {
    if (const auto found = entries_.find(window); found != entries_.end()) {
        removeStop(*found);
        found->outOfSight = false;
        found->raiseWhenShown = false;
        if (found->level == Level::Overlay || found->level == Level::Shielding)
            updateWatching();
    }
}

// Carries out what had to wait for the window to be on screen. The stop comes first, so that
// raise() finds it and lifts it over the window again. Expose can come many times, so each waiting
// flag is cleared when its work is done.
void X11CoverWindows::exposed(QWindow* window) {
    const auto found = entries_.find(window);
    if (found == entries_.end())
        return;
    if (!found->stop.isEmpty())
        applyStop(window, *found);
    if (found->raiseWhenShown) {
        found->raiseWhenShown = false;
        raise(window);
    }
    if (found->focusWhenShown)
        giveFocus(window);
    if (found->level == Level::Overlay)
        checkStackingSoon();
    if (!found->reshapeWhenExposed)
        return;
    found->reshapeWhenExposed = false;
    applyInput(window, *found);
}

void X11CoverWindows::surfaceCreated(QWindow* window) {
    const auto found = entries_.find(window);
    if (found == entries_.end())
        return;
    // A new native window has neither region.
    found->shaped = false;
    // A new window takes input everywhere by default, so Input::Whole without an outline needs no
    // request.
    if (found->input != Input::Whole || !found->outline.isEmpty())
        applyInput(window, *found);
}

// Holes are in the window's own logical coordinates. The wish is stored before it is applied, so
// it outlasts a missing native window and is applied again when one is made. An empty list gives
// the whole window its input back.
bool X11CoverWindows::setInputHoles(QWindow* window, const QList<QRectF>& holes) {
    Entry& entry = track(window);
    entry.input = holes.isEmpty() ? Input::Whole : Input::Holes;
    entry.holes = holes;
    return applyInput(window, entry);
}

// Replaces any holes: switching click-through off again makes the whole window take input and does
// not bring the earlier holes back.
bool X11CoverWindows::setClickThrough(QWindow* window, bool clickThrough) {
    Entry& entry = track(window);
    entry.input = clickThrough ? Input::None : Input::Whole;
    entry.holes.clear();
    return applyInput(window, entry);
}

bool X11CoverWindows::setOutline(QWindow* window, const QRegion& outline) {
    Entry& entry = track(window);
    if (entry.outline == outline)
        return true;
    entry.outline = outline;
    if (nativeId(window) == XCB_WINDOW_NONE)
        return true; // set once Qt makes the native window
    return hasShapeExtension() && applyVisibleShape(window, entry);
}

bool X11CoverWindows::setPointerStop(QWindow* window, const QRegion& places) {
    Entry& entry = track(window);
    entry.stop = places;
    return applyStop(window, entry);
}

// Lays an invisible input-only window over the places, so the pointer meets it before the window
// beneath. It covers the bounding rectangle of the places and is cut down to them when there are
// several. Override-redirect keeps the window manager from managing or moving it.
bool X11CoverWindows::applyStop(QWindow* window, Entry& entry) {
    // Nothing to stop, or nothing on screen to stop it over: that counts as success, and any stop
    // window left from before is removed.
    if (entry.stop.isEmpty() || !window->isVisible() || nativeId(window) == XCB_WINDOW_NONE) {
        removeStop(entry);
        return true;
    }
    const qreal ratio = window->devicePixelRatio();
    const auto device = [ratio](const QRect& r) {
        // Rounded outwards to whole device pixels: at ratio 1.5 a 5 by 5 rectangle at (3, 3)
        // becomes 4.5 to 12, and so 8 by 8 at (4, 4).
        return QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect();
    };
    const QRect bounds = entry.stop.boundingRect();
    const QRect geometry = device(bounds.translated(window->position()));
    if (entry.stopper != XCB_WINDOW_NONE && geometry == entry.stopperGeometry)
        return true;
    if (entry.stopper == XCB_WINDOW_NONE) {
        const xcb_window_t id = xcb_generate_id(windows_);
        const uint32_t overrideRedirect = 1;
        if (!check(xcb_create_window_checked(
                       windows_, 0, id, connection_.root(), int16_t(geometry.x()),
                       int16_t(geometry.y()), uint16_t(geometry.width()),
                       uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                       XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect),
                   "make the pointer stop"))
            return false;
        // Stored only after the server accepted the window, so after a failure the entry still
        // says there is none and the next call tries again.
        entry.stopper = id;
        xcb_map_window(windows_, id);
    } else {
        const uint32_t values[] = {uint32_t(geometry.x()), uint32_t(geometry.y()),
                                   uint32_t(geometry.width()), uint32_t(geometry.height())};
        xcb_configure_window(windows_, entry.stopper,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    }
    entry.stopperGeometry = geometry;
    if (entry.stop.rectCount() > 1 && hasShapeExtension()) {
        QRegion inside;
        // The region counts from the stop window's own corner. At ratio 1, places 20 wide at x 10
        // and x 50 have bounds starting at 10, so they land at 0 and 40, and clicks between 20 and
        // 40 fall through.
        for (const QRect& r : entry.stop)
            inside += device(r.translated(-bounds.topLeft()));
        const QList<xcb_rectangle_t> rectangles = rectanglesOf(inside);
        xcb_shape_rectangles(windows_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                             XCB_CLIP_ORDERING_UNSORTED, entry.stopper, 0, 0,
                             uint32_t(rectangles.size()), rectangles.constData());
    }
    // A window already on screen has to be lifted again after its owner moved in the stack.
    // Waiting for this checked request also sends the unchecked ones before it.
    return restack(entry.stopper);
}

void X11CoverWindows::removeStop(Entry& entry) {
    if (entry.stopper == XCB_WINDOW_NONE)
        return;
    xcb_destroy_window(windows_, entry.stopper);
    // No checked request follows that would push the destroy out, so it is flushed here.
    xcb_flush(windows_);
    entry.stopper = XCB_WINDOW_NONE;
    entry.stopperGeometry = {};
}

bool X11CoverWindows::hasShapeExtension() {
    // xcb keeps the answer after the first call, so asking before each change costs no round trip.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(windows_, &xcb_shape_id);
    if (shape != nullptr && shape->present != 0)
        return true;
    qWarning("CoverWindows: the X server has no Shape extension; windows cannot be shaped");
    return false;
}

// The largest window minus the holes, in device pixels.
QRegion X11CoverWindows::outsideHoles(const QWindow* window, const QList<QRectF>& holes) {
    const qreal ratio = window->devicePixelRatio();
    // The limit in logical units, at ratio 2 for instance 16383.5. Clipping a hole to it before
    // scaling keeps the result within maxExtent, which the 16-bit rectangles can hold.
    const QRectF bounds(0, 0, maxExtent / ratio, maxExtent / ratio);
    QRegion region(0, 0, maxExtent, maxExtent);
    for (const QRectF& hole : holes) {
        // NaN or infinite values cannot be rounded to whole pixels, so such a hole is left out and
        // the others still count.
        if (!isFinite(hole))
            continue;
        // normalized() turns a rectangle with negative width or height the right way round, so it
        // is not dropped as empty. At ratio 1.5 a 5 by 5 hole at (10, 10) spans 15 to 22.5 and is
        // cut as 8 by 8 pixels at (15, 15).
        const QRectF inside = hole.normalized().intersected(bounds);
        if (inside.isEmpty())
            continue;
        // Rounded outwards: a click on a hole's edge reaches the window beneath.
        region -= QRectF(inside.topLeft() * ratio, inside.size() * ratio).toAlignedRect();
    }
    return region;
}

// Turns the stored input wish into one Shape request and then brings the visible shape into line,
// since without a compositor holes are cut from what is drawn too. If the input request fails, the
// visible shape is left as it was.
bool X11CoverWindows::applyInput(QWindow* window, Entry& entry) {
    const xcb_window_t id = nativeId(window);
    if (id == XCB_WINDOW_NONE)
        return true; // set once Qt makes the native window
    if (!hasShapeExtension())
        return false;
    xcb_void_cookie_t cookie;
    switch (entry.input) {
    case Input::Whole:
        // No input region of its own: the window's whole shape takes input.
        cookie = xcb_shape_mask_checked(windows_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0,
                                        XCB_PIXMAP_NONE);
        break;
    case Input::None:
        // An empty list of rectangles is a region that holds nothing, so every click passes
        // through. It is the opposite of the missing mask above, which takes the region away.
        cookie = xcb_shape_rectangles_checked(windows_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                                              XCB_CLIP_ORDERING_UNSORTED, id, 0, 0, 0, nullptr);
        break;
    case Input::Holes: {
        const QList<xcb_rectangle_t> rectangles = rectanglesOf(outsideHoles(window, entry.holes));
        // One request, so no click ever meets a half-made region.
        cookie = xcb_shape_rectangles_checked(windows_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                                              XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                                              uint32_t(rectangles.size()), rectangles.constData());
        break;
    }
    }
    if (!check(cookie, "set the input region"))
        return false;
    return applyVisibleShape(window, entry);
}

bool X11CoverWindows::applyVisibleShape(QWindow* window, Entry& entry) {
    // Without a compositor a translucent window's clear pixels show black, so
    // the holes and everything outside the outline go from what is drawn as
    // well: the windows beneath show there.
    const bool cutHoles = entry.input == Input::Holes && !compositor_;
    const bool cutOutline = !entry.outline.isEmpty() && !compositor_;
    // What shows through from above is cut with a compositor as well, unlike the holes and the
    // outline.
    const bool cutAbove = !entry.showThrough.isEmpty();
    // With nothing to cut there is still work if an earlier call left a shape behind: then the
    // code goes on and lifts it.
    if (!cutHoles && !cutOutline && !cutAbove && !entry.shaped)
        return true;
    const xcb_window_t id = nativeId(window);
    if (id == XCB_WINDOW_NONE)
        return true;
    xcb_void_cookie_t cookie;
    if (cutHoles || cutOutline || cutAbove) {
        // Starts from everything and narrows down: the outline replaces the full square, holes are
        // taken out of that, and the show-through region goes last. Outline and holes are scaled
        // to device pixels first; `showThrough` is already in them.
        QRegion visible(0, 0, maxExtent, maxExtent);
        if (cutOutline) {
            const qreal ratio = window->devicePixelRatio();
            QRegion outline;
            for (const QRect& r : entry.outline)
                outline += QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio)
                               .toAlignedRect();
            visible = outline;
        }
        if (cutHoles)
            visible &= outsideHoles(window, entry.holes);
        visible -= entry.showThrough;
        const QList<xcb_rectangle_t> rectangles = rectanglesOf(visible);
        cookie = xcb_shape_rectangles_checked(windows_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                                              XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                                              uint32_t(rectangles.size()), rectangles.constData());
    } else {
        // No mask means no bounding region, so the window is a plain rectangle again.
        cookie = xcb_shape_mask_checked(windows_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0,
                                        0, XCB_PIXMAP_NONE);
    }
    entry.shaped = cutHoles || cutOutline || cutAbove;
    return check(cookie, "set the window's shape");
}

// Writes the properties directly, which suits a window not mapped yet or one that is not managed.
// Once a managed window is mapped the window manager owns these properties and has to be asked,
// which requestDesktopHints() does.
bool X11CoverWindows::writeDesktopHints(xcb_window_t window) {
    if (window == XCB_WINDOW_NONE)
        return false;
    const xcb_atom_t state = connection_.atom("_NET_WM_STATE");
    const QList<xcb_atom_t> wanted = {connection_.atom("_NET_WM_STATE_STICKY"),
                                      connection_.atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                      connection_.atom("_NET_WM_STATE_SKIP_PAGER")};
    // Added to what is there: Qt writes its own states (above, full screen) when it maps.
    std::optional<QList<xcb_atom_t>> atoms = atomsOf(window, state, "state");
    if (!atoms)
        return false;
    for (const xcb_atom_t atom : wanted) {
        // Atoms the server refused are left out, and those already present are not added twice, so
        // showing a window repeatedly does not lengthen the list.
        if (atom != XCB_ATOM_NONE && !atoms->contains(atom))
            atoms->append(atom);
    }
    bool written = check(xcb_change_property_checked(windows_, XCB_PROP_MODE_REPLACE, window, state,
                                                     XCB_ATOM_ATOM, 32, uint32_t(atoms->size()),
                                                     atoms->constData()),
                         "write the window's state");
    // With &= the second write is tried even when the first failed, and one failure is enough to
    // return false.
    written &= check(xcb_change_property_checked(windows_, XCB_PROP_MODE_REPLACE, window,
                                                 connection_.atom("_NET_WM_DESKTOP"),
                                                 XCB_ATOM_CARDINAL, 32, 1, &allDesktops),
                     "put the window on every desktop");
    return written;
}

// Tells two cases apart: none when the window cannot be read, and an empty list when the property
// is unset or not a list of atoms. Callers rewrite the property from this list, so taking a failed
// read for an empty list would wipe what was there.
std::optional<QList<xcb_atom_t>> X11CoverWindows::atomsOf(xcb_window_t window, xcb_atom_t property,
                                                          const char* what) {
    QList<xcb_atom_t> atoms;
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        windows_, xcb_get_property(windows_, 0, window, property, XCB_ATOM_ATOM, 0, 1024), &error));
    if (error != nullptr) {
        qWarning("CoverWindows: cannot read the window's %s (X error %d)", what, error->error_code);
        std::free(error);
        return std::nullopt;
    }
    // An unset property comes back with type None and format 0 and leaves the list empty. The
    // value's length is in bytes, four to an atom.
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        atoms = QList<xcb_atom_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    return atoms;
}

bool X11CoverWindows::offerNoFocus(xcb_window_t window) {
    // Qt offers every window WM_TAKE_FOCUS, even one that takes no input, and
    // a window manager counts such a window among those it may focus: when
    // the window in front goes, the focus would fall to it and go nowhere.
    const xcb_atom_t protocols = connection_.atom("WM_PROTOCOLS");
    const xcb_atom_t takeFocus = connection_.atom("WM_TAKE_FOCUS");
    std::optional<QList<xcb_atom_t>> offered = atomsOf(window, protocols, "protocols");
    // When the atom was not offered there is nothing to write and that is success; only an
    // unreadable list gives false. The other protocols, such as WM_DELETE_WINDOW, are written back
    // as they were.
    if (!offered || offered->removeAll(takeFocus) == 0)
        return offered.has_value();
    return check(xcb_change_property_checked(windows_, XCB_PROP_MODE_REPLACE, window, protocols,
                                             XCB_ATOM_ATOM, 32, uint32_t(offered->size()),
                                             offered->constData()),
                 "write the window's protocols");
}

bool X11CoverWindows::giveFocus(QWindow* window) {
    Entry& entry = track(window);
    const xcb_window_t id = nativeId(window);
    // Not on screen yet: once it is.
    if (id == XCB_WINDOW_NONE || !window->isVisible() ||
        (!window->flags().testFlag(Qt::BypassWindowManagerHint) && !window->isExposed())) {
        entry.focusWhenShown = true;
        return true;
    }
    // Cleared before asking, so later exposes do not pull the focus back to this window.
    entry.focusWhenShown = false;
    // Told before the request goes out, while the focus is still where it was.
    focusReturn_->focusGiven();
    // The window manager does not handle such a window, so the focus is set on the server
    // directly. If the window goes away, the focus reverts to its parent.
    if (window->flags().testFlag(Qt::BypassWindowManagerHint))
        return check(xcb_set_input_focus_checked(windows_, XCB_INPUT_FOCUS_PARENT, id,
                                                 XCB_CURRENT_TIME),
                     "give the window the focus");
    // As a pager asks: obeyed whatever the user did last, where an
    // application's own request may be refused as stealing the focus.
    return sendToRoot(id, connection_.atom("_NET_ACTIVE_WINDOW"),
                      {fromPager, XCB_CURRENT_TIME, XCB_WINDOW_NONE});
}

// For a managed window already on screen. One state message has room for two atoms, so the third
// state travels in a second message with 0 in the spare place. All three messages are sent even if
// one fails.
bool X11CoverWindows::requestDesktopHints(xcb_window_t window) {
    const xcb_atom_t state = connection_.atom("_NET_WM_STATE");
    bool sent = sendToRoot(window, state,
                           {netWmStateAdd, connection_.atom("_NET_WM_STATE_STICKY"),
                            connection_.atom("_NET_WM_STATE_SKIP_TASKBAR"), fromPager});
    sent &= sendToRoot(window, state,
                       {netWmStateAdd, connection_.atom("_NET_WM_STATE_SKIP_PAGER"), 0, fromPager});
    sent &= sendToRoot(window, connection_.atom("_NET_WM_DESKTOP"), {allDesktops, fromPager});
    return sent;
}

bool X11CoverWindows::setBackground(QWindow* window, const QImage& picture) {
    // Made now if need be: Qt maps the same native window next.
    const auto id = xcb_window_t(window->winId());
    const bool set = picture.isNull() ? X11WindowPicture::clearBackground(windows_, id)
                                      : X11WindowPicture::setBackground(windows_, id, picture);
    if (!set)
        qWarning("CoverWindows: could not set a window's background");
    return set;
}

// Raises in one of three ways. An overlay only moves to the end of its list, and the stacking
// check does the rest. A window that bypasses the window manager is restacked on the server at
// once. For a managed window the window manager is asked, and the raise waits until the window is
// exposed. False comes back when there is no native window or a request fails.
bool X11CoverWindows::raise(QWindow* window) {
    const xcb_window_t id = nativeId(window);
    if (id == XCB_WINDOW_NONE)
        return false;
    if (overlays_.removeAll(window) > 0) {
        overlays_.append(window); // in front of the other overlays from now on
        checkStackingSoon();
        return true;
    }
    if (window->flags().testFlag(Qt::BypassWindowManagerHint)) {
        if (shields_.removeAll(window) > 0)
            shields_.append(window); // kept in front of the other shields from now on
        return restack(id);
    }
    // A managed window is stacked by the window manager: ask it, once it has
    // taken the window in (some stack a new window that takes no focus under
    // the window in front).
    if (!window->isExposed()) {
        track(window).raiseWhenShown = true;
        return true;
    }
    const xcb_atom_t restackWindow = connection_.atom("_NET_RESTACK_WINDOW");
    // Without that hint a plain configure request is made, which the server passes to the window
    // manager when the window is managed.
    const bool raised =
        supportedByWindowManager(restackWindow)
            ? sendToRoot(id, restackWindow, {fromPager, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE})
            : restack(id);
    // The window manager stacks its windows under the ones it does not manage.
    if (const auto found = entries_.find(window);
        found != entries_.end() && found->stopper != XCB_WINDOW_NONE)
        restack(found->stopper);
    return raised;
}

bool X11CoverWindows::keepOver(QWindow* window, quint64 other) {
    Entry& entry = track(window);
    if (entry.over == xcb_window_t(other))
        return true;
    entry.over = xcb_window_t(other);
    if (entry.level != Level::Overlay) {
        qWarning("CoverWindows: only an overlay window is kept over another");
        return false;
    }
    // Let go while out of sight with the other window: back in sight.
    if (other == 0 && entry.outOfSight) {
        entry.outOfSight = false;
        // Mapped straight on the server: Qt sends no Show for this, so aboutToMap() does not run.
        if (const xcb_window_t id = nativeId(window); id != XCB_WINDOW_NONE)
            check(xcb_map_window_checked(windows_, id), "show the window again");
    }
    checkStackingSoon();
    return true;
}

// Gives the show-through region in the window's logical coordinates, the reverse of the scaling
// used when cutting. Rounding goes outwards: at ratio 2, device pixels 3 to 8 are 1.5 to 4 and
// become 1 to 4. An untracked window has nothing cut out.
QRegion X11CoverWindows::cutOut(const QWindow* window) const {
    const auto found = entries_.constFind(const_cast<QWindow*>(window));
    if (found == entries_.cend())
        return {};
    const qreal ratio = window->devicePixelRatio();
    QRegion cut;
    for (const QRect& r : found->showThrough)
        cut += QRectF(QPointF(r.topLeft()) / ratio, QSizeF(r.size()) / ratio).toAlignedRect();
    return cut;
}

bool X11CoverWindows::restack(xcb_window_t window) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    return check(
        xcb_configure_window_checked(windows_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above),
        "raise the window");
}

// Sends a client message in the form window managers expect, to the root and with both
// substructure masks. `data` may hold five words at most, the size of the message; words not given
// stay 0. True means the server took the message, not that the window manager did as asked.
bool X11CoverWindows::sendToRoot(xcb_window_t window, xcb_atom_t type,
                                 std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    return check(xcb_send_event_checked(windows_, 0, connection_.root(),
                                        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                        reinterpret_cast<const char*>(&message)),
                 "ask the window manager");
}

// Read anew on every call, so the answer stays right when another window manager takes over. No
// list, or one that cannot be read, counts as not supported.
bool X11CoverWindows::supportedByWindowManager(xcb_atom_t hint) {
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, connection_.root(), connection_.atom("_NET_SUPPORTED"),
                         XCB_ATOM_ATOM, 0, 4096),
        &error));
    std::free(error);
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, hint) != atoms + count;
}

// Waits for the server's answer, so each call costs a round trip. The cookie must come from a
// checked request made on `windows_`, because cookies mean nothing on another connection.
bool X11CoverWindows::check(xcb_void_cookie_t cookie, const char* what) {
    xcb_generic_error_t* error = xcb_request_check(windows_, cookie);
    if (error == nullptr)
        return true;
    // BadWindow mostly: the native window went away under us.
    qWarning("CoverWindows: could not %s (X error %d)", what, error->error_code);
    std::free(error);
    return false;
}

void X11CoverWindows::onEvent(const xcb_generic_event_t& event) {
    const uint8_t type = event.response_type & 0x7f;
    if (xfixesEvent_ != 0 && type == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
        if (notify.selection != compositorSelection_)
            return;
        // The owner is asked for again instead of being taken from the event. When one compositor
        // replaces another, several events may come while the answer stays the same, and then
        // nothing is reshaped.
        const bool present = readCompositor();
        if (present != compositor_) {
            // Set before the loop, because applyVisibleShape() reads it to decide what to cut.
            // Listeners are told only after the shapes are right.
            compositor_ = present;
            // Holes and outlines are cut from the visible shape only without a compositor.
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if ((it->input == Input::Holes || !it->outline.isEmpty()) &&
                    hasShapeExtension())
                    applyVisibleShape(it.key(), *it);
            }
            compositorChanged(present);
        }
        return;
    }
}

void X11CoverWindows::checkStackingSoon() {
    // Once per batch of events; a check held back by the limit keeps its time.
    if (!stackingCheck_.isActive())
        stackingCheck_.start(0);
}

void X11CoverWindows::keepStacking() {
    // Shields first, then the overlays, both in the same pass of the timer.
    keepShieldsOnTop();
    keepOverlaysInPlace();
}

// Raises the shields when a foreign visible window stands above the lowest of them, or when they
// are out of their own order. The server's list runs from bottom to top. With shields at 4 and 6
// in a list of 8, places 5 to 7 are looked at; a foreign window at 7 has both shields raised,
// first the one at 4 and then the one at 6.
void X11CoverWindows::keepShieldsOnTop() {
    QList<xcb_window_t> shields;
    for (const QWindow* window : std::as_const(shields_)) {
        if (window->isVisible() && window->handle() != nullptr)
            shields.append(xcb_window_t(window->winId()));
    }
    if (shields.isEmpty())
        return;
    const auto topLevels = desktop_.topLevels();
    if (!topLevels)
        return;
    const QList<X11DesktopState::TopLevel>& stacking = *topLevels;
    const auto positionOf = [&](xcb_window_t window) -> qsizetype {
        for (qsizetype i = 0; i < stacking.size(); ++i) {
            if (stacking[i].id == window)
                return i;
        }
        return -1;
    };
    QList<xcb_window_t> known; // the shields the server has, in their order
    qsizetype lowest = stacking.size();
    qsizetype previous = -1;
    bool inOrder = true;
    for (const xcb_window_t shield : std::as_const(shields)) {
        const qsizetype position = positionOf(shield);
        // Visible to Qt but not among the server's top-level windows: it is left out, and the
        // others are still looked after.
        if (position < 0)
            continue;
        known.append(shield);
        lowest = std::min(lowest, position);
        // The list goes from back to front, so each position must be higher than the one before.
        inOrder = inOrder && position > previous;
        previous = position;
    }
    if (known.isEmpty())
        return;

    // Tessilor's own windows above a shield were put there on purpose.
    QSet<xcb_window_t> own;
    const QWindowList windows = QGuiApplication::allWindows();
    for (const QWindow* window : windows) {
        if (window->handle() != nullptr)
            own.insert(xcb_window_t(window->winId()));
    }
    bool covered = false;
    for (qsizetype i = lowest + 1; i < stacking.size(); ++i) {
        // Input-only windows show nothing; window managers keep some on top.
        const X11DesktopState::TopLevel& above = stacking[i];
        // Own windows, unmapped ones and input-only ones do not count as covering.
        covered = covered ||
                  (!own.contains(above.id) && above.viewable && above.inputOutput);
    }
    if (!covered && inOrder)
        return;
    // Asked last, because a yes uses up one of the raises allowed per second.
    if (!mayRaiseAgain())
        return;
    // Each goes on top in turn, so they end in their own order.
    for (const xcb_window_t shield : std::as_const(known))
        restack(shield);
}

// Limits the rounds of raising over a sliding second, so two clients that both insist on being on
// top do not keep the server busy without end. recentRaises_ holds the times of the rounds within
// that second, oldest first. A refusal sets the timer, so the raise is put off and not lost.
bool X11CoverWindows::mayRaiseAgain() {
    const auto now = std::chrono::steady_clock::now();
    while (!recentRaises_.isEmpty() && now - recentRaises_.first() >= 1s)
        recentRaises_.removeFirst();
    if (recentRaises_.isEmpty())
        warnedRaises_ = false; // a quiet second: the next fight is news
    if (recentRaises_.size() < raisesPerSecond) {
        recentRaises_.append(now);
        return true;
    }
    if (!warnedRaises_) {
        warnedRaises_ = true;
        qWarning("CoverWindows: another client keeps putting windows over the lock; "
                 "raising it at most %d times a second",
                 raisesPerSecond);
    }
    // Wakes when the oldest round is a full second old: if it was at 0 ms and now is 300 ms, in
    // 700 ms. Rounding up keeps the timer from firing just too early and being refused again.
    stackingCheck_.start(
        std::chrono::ceil<std::chrono::milliseconds>(recentRaises_.first() + 1s - now));
    return false;
}

// Must run after each change to the two lists or to the visibility of a window in them. The
// desktop is followed only while at least one shield or overlay is visible.
void X11CoverWindows::updateWatching() {
    const auto shown = [](const QList<QWindow*>& windows) {
        return std::any_of(windows.cbegin(), windows.cend(),
                           [](const QWindow* window) { return window->isVisible(); });
    };
    watchStacking(shown(shields_) || shown(overlays_));
}

// The flag pairs each follow() with one unfollow(), however often this is called with the same
// value. Stopping also drops a check still waiting on the timer.
void X11CoverWindows::watchStacking(bool watch) {
    if (watch == watchingStacking_)
        return;
    watchingStacking_ = watch;
    if (!watch) {
        stackingCheck_.stop();
        QObject::disconnect(desktopChanges_);
        desktop_.unfollow();
        return;
    }
    desktop_.follow();
    desktopChanges_ = QObject::connect(&desktop_, &X11DesktopState::changed, hooks_.get(),
                                       [this] { checkStackingSoon(); });
}

bool X11CoverWindows::hasCompositor() const {
    // Without XFixes no event would refresh the stored answer, so the server is asked each time.
    return xfixesEvent_ != 0 ? compositor_ : readCompositor();
}

bool X11CoverWindows::readCompositor() const {
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, compositorSelection_), &error));
    std::free(error);
    // A failed request counts as no compositor.
    return owner && owner->owner != XCB_WINDOW_NONE;
}

