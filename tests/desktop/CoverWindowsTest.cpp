#include "DesktopFixture.h"
#include "RealCoverWindows.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowList.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>


#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace std::chrono_literals;
using Level = CoverWindows::Level;
using x11probes::Reply;

// One of Tessilor's windows; notes the root positions it was pressed at.
class ClickWindow : public QWindow {
public:
    QList<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        presses.append(event->globalPosition().toPoint());
    }
};

// Another client on a connection of its own, whose events the test reads:
// a notification popup, a client fighting for the top, a compositing manager.
class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~OtherClient() { xcb_disconnect(connection_); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // An override-redirect window, shown at once (no window manager involved).
    xcb_window_t showPopup(const QRect& g) {
        const xcb_window_t window = xcb_generate_id(connection_);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, int16_t(g.x()),
                          int16_t(g.y()), uint16_t(g.width()), uint16_t(g.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_map_window(connection_, window);
        sync();
        return window;
    }
    void raise(xcb_window_t window) {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(connection_);
    }
    void watchStacking() {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    // Windows configured (restacked, moved) under the root since the last call.
    QList<xcb_window_t> configured() {
        QList<xcb_window_t> windows;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY)
                windows.append(reinterpret_cast<xcb_configure_notify_event_t*>(event)->window);
            std::free(event);
        }
        return windows;
    }
    void takeSelection(const char* name) {
        const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
            nullptr));
        const xcb_window_t owner = xcb_generate_id(connection_);
        xcb_create_window(connection_, 0, owner, screen_->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(connection_, owner, atom->atom, XCB_CURRENT_TIME);
        sync();
    }
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
};

class CoverWindowsTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openCoverWindows(connection, covers));
    }

    QRect screen() const { return {QPoint(0, 0), desktop->screenSize()}; }

    // Makes `window` cover the screen at `level` and shows it.
    void showCover(ClickWindow& window, Level level) {
        covers->makeCovering(&window, screen(), level);
        window.show();
        const auto id = xcb_window_t(window.winId());
        EXPECT_TRUE(waitUntil([&] {
            return desktop->isViewable(id) && desktop->rootGeometry(id) == screen();
        })) << "the cover did not show over the whole screen";
    }

    // A dock along the top edge that reserves its 30 pixels, as panels do.
    xcb_window_t showPanel() {
        const int width = desktop->screenSize().width();
        const xcb_window_t panel = desktop->show(
            aWindow().withType("_NET_WM_WINDOW_TYPE_DOCK").withGeometry({0, 0, width, 30}));
        const uint32_t strut[12] = {0, 0, 30, 0, 0, 0, 0, 0, 0, uint32_t(width - 1), 0, 0};
        xcb_change_property(desktop->xcb(), XCB_PROP_MODE_REPLACE, panel,
                            desktop->atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                            strut);
        desktop->sync();
        EXPECT_TRUE(waitUntil([&] {
            return cardinals(desktop->root(), "_NET_WORKAREA").value(1) == 30;
        })) << "the window manager did not reserve the panel's strut";
        return panel;
    }

    QList<uint32_t> cardinals(xcb_window_t window, const char* property) {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            desktop->xcb(),
            xcb_get_property(desktop->xcb(), 0, window, desktop->atom(property),
                             XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr));
        if (!reply || reply->format != 32)
            return {};
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return QList<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }

    // The child of the root that holds `window` (its frame when the window manager manages it).
    xcb_window_t topLevelOf(xcb_window_t window) {
        while (true) {
            const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(
                desktop->xcb(), xcb_query_tree(desktop->xcb(), window), nullptr));
            if (!tree)
                return XCB_WINDOW_NONE;
            if (tree->parent == tree->root)
                return window;
            window = tree->parent;
        }
    }

    // In the server's own stacking order, which includes windows no window manager lists.
    bool isAbove(xcb_window_t upper, xcb_window_t lower) {
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(
            desktop->xcb(), xcb_query_tree(desktop->xcb(), desktop->root()), nullptr));
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const QList<xcb_window_t> bottomToTop(
            children, children + xcb_query_tree_children_length(tree.get()));
        const qsizetype u = bottomToTop.indexOf(topLevelOf(upper));
        const qsizetype l = bottomToTop.indexOf(topLevelOf(lower));
        return u >= 0 && l >= 0 && u > l;
    }

    // In the window manager's order of the windows it manages.
    bool isListedAbove(xcb_window_t upper, xcb_window_t lower) {
        const QList<xcb_window_t> frontToBack = desktop->stackingFrontToBack();
        const qsizetype u = frontToBack.indexOf(upper);
        const qsizetype l = frontToBack.indexOf(lower);
        return u >= 0 && l >= 0 && u < l;
    }

    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11CoverWindows> covers;
};

TEST_F(CoverWindowsTest, ALockCoverStaysOverEveryWindowAndPanel) {
    const xcb_window_t panel = showPanel();
    const xcb_window_t other = desktop->show(aWindow());
    ClickWindow lock;
    showCover(lock, Level::Shielding);
    const auto id = xcb_window_t(lock.winId());
    EXPECT_TRUE(isAbove(id, other));
    EXPECT_TRUE(isAbove(id, panel));
    EXPECT_FALSE(desktop->stackingFrontToBack().contains(id))
        << "the window manager manages the lock cover";

    // The window manager raising another application's window.
    desktop->activate(other);
    EXPECT_TRUE(waitUntil([&] { return isAbove(id, other); }));

    // Another client's popup, shown after the lock.
    OtherClient notifier;
    const xcb_window_t popup = notifier.showPopup({900, 40, 300, 80});
    EXPECT_TRUE(waitUntil([&] { return isAbove(id, popup); })) << "a popup stayed over the lock";

    // A prompt raised over the lock stays in front of it when the lock goes back on top.
    ClickWindow prompt;
    prompt.setGeometry(400, 400, 300, 200);
    covers->setLevel(&prompt, Level::Shielding);
    prompt.show();
    const auto promptId = xcb_window_t(prompt.winId());
    ASSERT_TRUE(waitUntil([&] { return desktop->isViewable(promptId); }));
    ASSERT_TRUE(covers->raise(&prompt));
    notifier.raise(popup);
    EXPECT_TRUE(waitUntil([&] { return isAbove(id, popup) && isAbove(promptId, popup); }));
    runEventLoop(100ms);
    EXPECT_TRUE(isAbove(promptId, id)) << "the lock went over Tessilor's own prompt";
}

TEST_F(CoverWindowsTest, AClientThatKeepsComingOverTheLockIsFoughtOnlyAFewTimesASecond) {
    ClickWindow lock;
    showCover(lock, Level::Shielding);
    const auto id = xcb_window_t(lock.winId());
    OtherClient rival;
    rival.watchStacking();
    const xcb_window_t popup = rival.showPopup({100, 100, 200, 200});

    // The rival goes back on top whenever the lock was raised.
    int lockRaises = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 1500) {
        runEventLoop(5ms);
        for (const xcb_window_t window : rival.configured()) {
            if (window == id) {
                ++lockRaises;
                rival.raise(popup);
            }
        }
    }
    EXPECT_GE(lockRaises, 1) << "the lock never went back over the rival";
    EXPECT_LE(lockRaises, 2 * X11CoverWindows::raisesPerSecond);
}

TEST_F(CoverWindowsTest, ClicksInTheHolesReachTheWindowBeneathAndElsewhereTheCover) {
    ClickWindow beneath;
    beneath.setFlags(Qt::FramelessWindowHint);
    beneath.setGeometry(100, 100, 400, 300);
    beneath.show();
    const auto beneathId = xcb_window_t(beneath.winId());
    ASSERT_TRUE(waitUntil([&] {
        return desktop->rootGeometry(beneathId) == QRect(100, 100, 400, 300) &&
               desktop->isViewable(beneathId);
    }));
    ClickWindow dim;
    showCover(dim, Level::Floating);

    // The window a click at `at` reaches. The window manager carries a new
    // input region onto the dim's frame (which the pointer meets) in its own
    // time, so a few clicks are tried until one reaches `expected`.
    auto receiverAt = [&](QPoint at, const char* expected) {
        QString receiver;
        waitUntil([&] {
            beneath.presses.clear();
            dim.presses.clear();
            desktop->movePointer(at.x(), at.y());
            desktop->pressButton(1);
            desktop->releaseButton(1);
            waitUntil([&] { return !beneath.presses.isEmpty() || !dim.presses.isEmpty(); }, 500ms);
            if (beneath.presses == QList<QPoint>{at} && dim.presses.isEmpty())
                receiver = QStringLiteral("beneath");
            else if (dim.presses == QList<QPoint>{at} && beneath.presses.isEmpty())
                receiver = QStringLiteral("cover");
            else
                receiver = QStringLiteral("nobody");
            return receiver == QLatin1String(expected);
        });
        return receiver;
    };

    // Two holes side by side over the window beneath; the second starts
    // between pixels and is rounded outwards.
    ASSERT_TRUE(
        covers->setInputHoles(&dim, {QRectF(100, 100, 150, 300), QRectF(250.5, 100, 249.5, 300)}));
    const struct {
        QPoint at;
        const char* receiver;
    } cases[] = {
        {{150, 150}, "beneath"}, {{249, 399}, "beneath"}, {{250, 100}, "beneath"},
        {{499, 399}, "beneath"}, {{500, 200}, "cover"},   {{99, 200}, "cover"},
        {{300, 99}, "cover"},    {{300, 400}, "cover"},   {{900, 700}, "cover"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(receiverAt(c.at, c.receiver), c.receiver) << "at " << c.at.x() << "," << c.at.y();

    ASSERT_TRUE(covers->setInputHoles(&dim, {}));
    EXPECT_EQ(receiverAt({150, 150}, "cover"), "cover");
    ASSERT_TRUE(covers->setClickThrough(&dim, true));
    EXPECT_EQ(receiverAt({150, 150}, "beneath"), "beneath");
    ASSERT_TRUE(covers->setClickThrough(&dim, false));
    EXPECT_EQ(receiverAt({150, 150}, "cover"), "cover");

    // The holes stay when the dim is hidden and shown again (the window
    // manager frames it anew) and when Qt makes its native window anew.
    ASSERT_TRUE(covers->setInputHoles(&dim, {QRectF(100, 100, 400, 300)}));
    for (const bool recreate : {false, true}) {
        if (recreate)
            dim.destroy();
        else
            dim.hide();
        dim.show();
        const auto id = xcb_window_t(dim.winId());
        ASSERT_TRUE(waitUntil([&] { return desktop->isViewable(id); }));
        EXPECT_EQ(receiverAt({150, 150}, "beneath"), "beneath") << "recreated: " << recreate;
        EXPECT_EQ(receiverAt({600, 150}, "cover"), "cover") << "recreated: " << recreate;
    }
}

TEST_F(CoverWindowsTest, ADimLiesOverOtherApplicationsAndUnderTessilorsPanel) {
    const xcb_window_t other = desktop->show(aWindow());
    ClickWindow dim;
    showCover(dim, Level::Floating);
    const auto dimId = xcb_window_t(dim.winId());
    ClickWindow panel;
    panel.setGeometry(500, 40, 300, 80);
    covers->setLevel(&panel, Level::Floating);
    panel.show();
    const auto panelId = xcb_window_t(panel.winId());
    ASSERT_TRUE(waitUntil([&] { return desktop->stackingFrontToBack().contains(panelId); }));
    ASSERT_TRUE(covers->raise(&panel));
    EXPECT_TRUE(waitUntil([&] { return isListedAbove(panelId, dimId); }));
    EXPECT_TRUE(isListedAbove(dimId, other));

    desktop->activate(other);
    runEventLoop(100ms);
    EXPECT_TRUE(isListedAbove(dimId, other)) << "another application came over the dim";

    ASSERT_TRUE(covers->raise(&dim));
    EXPECT_TRUE(waitUntil([&] { return isListedAbove(dimId, panelId); }));
    ASSERT_TRUE(covers->raise(&panel));
    EXPECT_TRUE(waitUntil([&] { return isListedAbove(panelId, dimId); }));

    // On every desktop and out of the taskbar and pager, also once hidden
    // and shown again (the window manager forgets both when it hides a window).
    for (int shown = 1; shown <= 2; ++shown) {
        EXPECT_EQ(cardinals(dimId, "_NET_WM_DESKTOP"), QList<uint32_t>{0xFFFFFFFF})
            << "shown " << shown << " times";
        const QList<uint32_t> state = cardinals(dimId, "_NET_WM_STATE");
        EXPECT_TRUE(state.contains(desktop->atom("_NET_WM_STATE_SKIP_TASKBAR")));
        EXPECT_TRUE(state.contains(desktop->atom("_NET_WM_STATE_SKIP_PAGER")));
        EXPECT_TRUE(state.contains(desktop->atom("_NET_WM_STATE_ABOVE")));
        dim.hide();
        ASSERT_TRUE(waitUntil([&] { return !desktop->stackingFrontToBack().contains(dimId); }));
        dim.show();
        ASSERT_TRUE(waitUntil([&] { return desktop->stackingFrontToBack().contains(dimId); }));
    }
}

// An overlay kept over another client's window stands directly on it, full
// screen or not: a window kept above that one stays above it, the other
// overlays above both. It goes out of sight while that window is minimised
// and comes back with it; let go, it is back among the overlays.
TEST_F(CoverWindowsTest, AnOverlayKeptOverAnotherStandsDirectlyOnIt) {
    const xcb_window_t browser = desktop->show(aWindow().withGeometry({100, 100, 600, 400}));
    const xcb_window_t above =
        desktop->show(aWindow().withGeometry({500, 40, 300, 80}).asKeptAbove());
    ClickWindow cover;
    cover.setGeometry(100, 100, 600, 400);
    ClickWindow panel;
    panel.setGeometry(900, 500, 200, 150);
    covers->makeCovering(&cover, cover.geometry(), Level::Overlay);
    covers->makeCovering(&panel, panel.geometry(), Level::Overlay);
    ASSERT_TRUE(covers->keepOver(&cover, browser));
    cover.show();
    panel.show();
    covers->raise(&panel);
    const auto coverId = xcb_window_t(cover.winId());
    const auto panelId = xcb_window_t(panel.winId());
    const auto inPlace = [&] {
        return desktop->isViewable(coverId) && isAbove(coverId, browser) &&
               isAbove(above, coverId) && isAbove(panelId, above);
    };
    ASSERT_TRUE(waitUntil(inPlace)) << "the overlays did not take their places";

    desktop->requestActivation(browser);
    desktop->setFullScreen(browser);
    EXPECT_TRUE(waitUntil([&] {
        return isAbove(coverId, browser) && isAbove(panelId, coverId) && isAbove(panelId, browser);
    })) << "the full-screen window went over its cover or the panel";

    desktop->iconify(browser);
    EXPECT_TRUE(waitUntil([&] { return !desktop->isViewable(coverId); }))
        << "the cover stayed in sight without its window";
    EXPECT_TRUE(desktop->isViewable(panelId)) << "the panel went with the window";
    desktop->requestActivation(browser);
    EXPECT_TRUE(waitUntil([&] {
        return desktop->isViewable(browser) && desktop->isViewable(coverId) &&
               isAbove(coverId, browser);
    })) << "the cover did not come back with its window";

    desktop->iconify(browser);
    ASSERT_TRUE(waitUntil([&] { return !desktop->isViewable(coverId); }));
    ASSERT_TRUE(covers->keepOver(&cover, 0));
    EXPECT_TRUE(waitUntil([&] { return desktop->isViewable(coverId); }))
        << "let go, the window did not come back";
}

TEST_F(CoverWindowsTest, WithoutACompositorAWindowIsCutToItsOutlineWhateverHappensToIt) {
    REQUIRE_NO_COMPOSITOR(*covers, "it would lose its selection to this test's");
    ClickWindow beneath;
    beneath.setFlags(Qt::FramelessWindowHint);
    beneath.setGeometry(100, 100, 400, 300);
    beneath.show();
    ASSERT_TRUE(waitUntil([&] { return desktop->isViewable(xcb_window_t(beneath.winId())); }));
    ClickWindow panel;
    panel.setFlags(Qt::FramelessWindowHint);
    panel.setGeometry(100, 100, 400, 300);
    covers->setLevel(&panel, Level::Floating);
    // A card inset 40 px, as the timer panel's; set before the window exists.
    const QRegion card(40, 40, 320, 220);
    ASSERT_TRUE(covers->setOutline(&panel, card));
    panel.show();
    const QRegion whole(0, 0, 400, 300);
    auto shown = [&] {
        const auto id = xcb_window_t(panel.winId());
        return waitUntil([&] { return desktop->isViewable(id); });
    };
    // Waits for the window's visible shape to be `expected`; the last one read.
    auto shapeBecomes = [&](const QRegion& expected) {
        QRegion shape;
        waitUntil([&] {
            shape = desktop->boundingShape(xcb_window_t(panel.winId()));
            return shape == expected;
        });
        return shape;
    };
    ASSERT_TRUE(shown());
    EXPECT_EQ(shapeBecomes(card), card);

    // A click beside the card reaches the window beneath.
    beneath.presses.clear();
    panel.presses.clear();
    EXPECT_TRUE(waitUntil([&] {
        desktop->movePointer(120, 120);
        desktop->pressButton(1);
        desktop->releaseButton(1);
        return waitUntil([&] { return !beneath.presses.isEmpty(); }, 300ms);
    }));
    EXPECT_TRUE(panel.presses.isEmpty());

    // Hidden and shown again, or made anew, it keeps its outline.
    for (const bool recreate : {false, true}) {
        recreate ? panel.destroy() : panel.hide();
        panel.show();
        ASSERT_TRUE(shown());
        EXPECT_EQ(shapeBecomes(card), card) << "recreated: " << recreate;
    }

    // A compositor draws the clear margin: the window is whole while it runs.
    {
        OtherClient compositor;
        compositor.takeSelection("_NET_WM_CM_S0");
        ASSERT_TRUE(waitUntil([&] { return covers->hasCompositor(); }));
        EXPECT_EQ(shapeBecomes(whole), whole);
    }
    ASSERT_TRUE(waitUntil([&] { return !covers->hasCompositor(); }));
    EXPECT_EQ(shapeBecomes(card), card);

    // A smaller card; no outline at all: the whole window.
    const QRegion smaller(40, 40, 320, 120);
    ASSERT_TRUE(covers->setOutline(&panel, smaller));
    EXPECT_EQ(shapeBecomes(smaller), smaller);
    ASSERT_TRUE(covers->setOutline(&panel, {}));
    EXPECT_EQ(shapeBecomes(whole), whole);
}

TEST_F(CoverWindowsTest, SeesTheCompositorExactlyWhenTheDesktopRunsOne) {
    const std::optional<bool> composites = desktopComposites();
    if (!composites)
        GTEST_SKIP() << "the desktop does not say whether it composites: run through "
                        "tools/desktop-tests.sh";
    EXPECT_EQ(covers->hasCompositor(), *composites);
}

TEST_F(CoverWindowsTest, TranslucencyFollowsTheCompositingManager) {
    REQUIRE_NO_COMPOSITOR(*covers, "it would lose its selection to this test's");
    QList<bool> changes;
    covers->onCompositorChanged([&](bool present) { changes.append(present); });
    {
        OtherClient compositor;
        compositor.takeSelection("_NET_WM_CM_S0");
        EXPECT_TRUE(waitUntil([&] { return covers->hasCompositor(); }));
    } // it quits
    EXPECT_TRUE(waitUntil([&] { return !covers->hasCompositor(); }));
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

} // namespace
