#include "DesktopFixture.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11CoverWindows.h"
#include "platform/x11/X11KeyboardGrab.h"
#include "session/SessionEngineFixture.h"
#include "ui/session/SessionPresenter.h"
#include "ui/ViewPicture.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t green = 0x00FF00;

// The timer panel of a running session on the real desktop: the engine and
// every other facility are faked, the windows are X11's.
class SessionPanelDesktopTest : public SessionEngineTest {
protected:
    void SetUp() override {
        desktop = std::make_unique<DesktopClient>();
        ASSERT_TRUE(desktop->hasWindowManager()) << "no window manager runs on $DISPLAY";
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
        ASSERT_NE(X11KeyboardGrab::qtConnection(), nullptr) << "Qt does not run on X11";
        covers = std::make_unique<X11CoverWindows>(*connection, X11KeyboardGrab::qtConnection());
    }
    void TearDown() override {
        presenter.reset();
        covers.reset();
    }

    void startSession(QList<SessionBlock> blocks = {}) {
        const QDateTime start = at(2025, 3, 10, 10);
        if (blocks.isEmpty())
            blocks = {work(25, {QStringLiteral("org.example.Editor")}, {QStringLiteral("example.org")}),
                      rest(5), work(20)};
        scheduleBlocks(QStringLiteral("a"), start, numbered(blocks));
        launch(start.addSecs(60));
        engine().start();
        engine().startSession();
        ASSERT_TRUE(engine().current());
        FakePlatform& p = app->platform;
        presenter = std::make_unique<SessionPresenter>(SessionPresenter::Collaborators{
            p.clock, *covers, p.appRegistry, p.appWindows, p.presentation,
            p.lockdownShortcuts, p.escKeys, p.applications, p.identity,
            [this] { return calendar; }});
        presenter->show(&engine(), engine().current()->run.blocks.first());
    }

    // The card shown in the panel, on the screen.
    QRect cardOnScreen() {
        QQuickWindow* panel = presenter->panel();
        const QPoint origin = desktop->rootGeometry(xcb_window_t(panel->winId())).topLeft();
        for (const QQuickItem* card :
             panel->contentItem()->findChildren<QQuickItem*>(QStringLiteral("windowCard"))) {
            if (card->isVisible())
                return QRectF(card->parentItem()->mapToScene(card->position()), card->size())
                    .toAlignedRect()
                    .translated(origin);
        }
        return {};
    }
    // Just outside the card: around its edges and in a rounded corner.
    static QList<QPoint> around(const QRect& card) {
        return {card.topLeft() + QPoint(2, 2),
                {card.left() - 3, card.center().y()},
                {card.right() + 3, card.center().y()},
                {card.center().x(), card.top() - 3},
                {card.center().x(), card.bottom() + 3}};
    }
    // Whether the screen shows the green window at every point (waiting for a
    // few seconds for the panel to be drawn and shaped).
    bool showsTheWindowBeneath(const QList<QPoint>& points) {
        return waitUntil([&] {
            return std::all_of(points.cbegin(), points.cend(),
                               [&](QPoint at) { return desktop->screenPixel(at) == green; });
        });
    }
    std::string describe(const QList<QPoint>& points) {
        QString text;
        for (const QPoint at : points)
            text += QStringLiteral("%1,%2: %3  ")
                        .arg(at.x())
                        .arg(at.y())
                        .arg(desktop->screenPixel(at), 6, 16, QLatin1Char('0'));
        return text.toStdString();
    }


    // A panel along the top of the screen that keeps `height` pixels from
    // other windows, as trayer makes one; returns once Qt sees the free area.
    // With `bottom`, a dock along the bottom keeps that many too.
    QRect reserveTop(int height, int bottom = 0) {
        const QSize size = desktop->screenSize();
        desktop->reserveTop(height);
        if (bottom > 0)
            desktop->reserveBottom(bottom);
        desktop->sync();
        const QRect free(0, height, size.width(), size.height() - height - bottom);
        EXPECT_TRUE(waitUntil([&] {
            return desktop->workArea() == free &&
                   QGuiApplication::primaryScreen()->availableGeometry() == free;
        })) << "the panel left no free area";
        return free;
    }
    QRect onScreen(QWindow* window) { return desktop->rootGeometry(xcb_window_t(window->winId())); }
    // Waits for the window to stand wholly inside `area`.
    bool standsInside(QWindow* window, const QRect& area) {
        return window != nullptr && waitUntil([&] {
            return desktop->isViewable(xcb_window_t(window->winId())) &&
                   area.contains(onScreen(window));
        });
    }
    static std::string text(const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }
    // The visible item of that name in the window's view.
    static QQuickItem* find(QQuickWindow* window, const QString& name) {
        for (QQuickItem* item : ViewPicture::itemsNamed(window->contentItem(), name)) {
            if (item->isVisible())
                return item;
        }
        return nullptr;
    }
    // Where an item's text is drawn, on the screen.
    QRect textOnScreen(QQuickWindow* window, QQuickItem* item) {
        return ViewPicture::drawnText(item).toAlignedRect().translated(onScreen(window).topLeft());
    }

    std::unique_ptr<DesktopClient> desktop;
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11CoverWindows> covers;
    std::unique_ptr<SessionPresenter> presenter;
};

} // namespace

TEST_F(SessionPanelDesktopTest, WithoutACompositorOnlyTheCardShowsAsItChangesSize) {
    REQUIRE_NO_COMPOSITOR(*covers, "the panel's clear margin is drawn");
    desktop->show(aWindow().withGeometry(QRect(QPoint(0, 0), desktop->screenSize())).withBackground(green));
    startSession();
    ASSERT_NE(presenter->panel(), nullptr);
    const auto panel = xcb_window_t(presenter->panel()->winId());
    ASSERT_TRUE(waitUntil([&] { return desktop->isViewable(panel); }));

    const QRect workCard = cardOnScreen();
    ASSERT_FALSE(workCard.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return desktop->screenPixel(workCard.center()) != green; }))
        << "the card is never drawn";
    EXPECT_TRUE(showsTheWindowBeneath(around(workCard))) << describe(around(workCard));
    saveScreenshot(QStringLiteral("work"));

    // The rest card is shorter: where the work card was, the window beneath shows.
    advance(25 * 60 + 1);
    QRect restCard;
    ASSERT_TRUE(waitUntil([&] {
        restCard = cardOnScreen();
        return !restCard.isEmpty() && restCard.height() < workCard.height();
    }));
    QList<QPoint> points = around(restCard);
    points.append({restCard.center().x(), workCard.bottom() - 3});
    EXPECT_TRUE(showsTheWindowBeneath(points)) << describe(points);
    EXPECT_NE(desktop->screenPixel(restCard.center()), green) << "the card itself is not drawn";
    saveScreenshot(QStringLiteral("rest"));
}

// The screen as laptops have it, with a desktop panel along its top (the
// tests run at every SCREEN_SIZE): the panel in its corner, the end of a rest
// and both dialogs never reach past the free area.
TEST_F(SessionPanelDesktopTest, EverySessionCardStandsInsideTheFreeArea) {
    const QRect free = reserveTop(26);
    startSession();
    QQuickWindow* panel = presenter->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(standsInside(panel, free)) << "work card at " << text(onScreen(panel));
    EXPECT_EQ(onScreen(panel).bottomRight(), free.bottomRight()) << "not in the corner: " << text(onScreen(panel));
    const QRect workPanel = onScreen(panel);
    saveScreenshot(QStringLiteral("fit-work"));

    presenter->showPauseDialog();
    EXPECT_TRUE(standsInside(presenter->dialog(), free)) << "pause dialog";
    saveScreenshot(QStringLiteral("fit-pause"));
    presenter->showOverrideDialog();
    EXPECT_TRUE(standsInside(presenter->dialog(), free)) << "end-early dialog";
    saveScreenshot(QStringLiteral("fit-end-early"));
    presenter->closeDialog();

    advance(25 * 60 + 1);
    EXPECT_TRUE(standsInside(panel, free)) << "rest card at " << text(onScreen(panel));
    advance(5 * 60 - 31);
    ASSERT_TRUE(waitUntil([&] { return panel->width() == 520 + 2 * SessionPresenter::panelInset; }))
        << "no end-of-rest card";
    EXPECT_TRUE(standsInside(panel, free)) << "end-of-rest card at " << text(onScreen(panel));
    saveScreenshot(QStringLiteral("fit-end-of-rest"));

    // The next work block's card is back in the corner, at its own width.
    advance(31);
    presenter->show(&engine(), engine().current()->run.blocks[2]);
    EXPECT_TRUE(waitUntil([&] {
        return onScreen(panel).x() == workPanel.x() && onScreen(panel).width() == workPanel.width();
    })) << "work card at " << text(onScreen(panel)) << ", before the rest at " << text(workPanel);
}

// The user works in another application when a dialog opens (Esc held there,
// or the tray's pause): what they type next goes into the reason box, and
// keeps going there while the session's ticks raise the panel and hold the
// focus away from a disallowed application. Esc there starts no hold.
TEST_F(SessionPanelDesktopTest, TheKeysTypedAfterADialogOpensGoToItsReasonBox) {
    startSession();
    const xcb_window_t other = desktop->show(aWindow().withGeometry({60, 60, 400, 300}));
    // The user typed there last: its user time is later than any of Tessilor's.
    const uint32_t typedLast = 0x7FFFFFFF;
    xcb_change_property(desktop->xcb(), XCB_PROP_MODE_REPLACE, other,
                        desktop->atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &typedLast);
    desktop->sync();
    for (const bool pause : {true, false}) {
        SCOPED_TRACE(pause ? "pause dialog" : "end-early dialog");
        desktop->activate(other);
        ASSERT_TRUE(waitUntil([&] { return desktop->focusIsOn(other); }));
        pause ? presenter->showPauseDialog() : presenter->showOverrideDialog();
        QQuickWindow* dialog = presenter->dialog();
        ASSERT_NE(dialog, nullptr);
        const auto id = xcb_window_t(dialog->winId());
        EXPECT_TRUE(waitUntil([&] { return desktop->isViewable(id) && desktop->focusIsOn(id); }))
            << "the focus stayed on " << desktop->focusedWindow();
        desktop->type("call");
        QQuickItem* editor = find(dialog, QStringLiteral("reasonEditor"));
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(waitUntil([&] { return editor->property("text").toString() == QStringLiteral("call"); }))
            << "the box holds \"" << editor->property("text").toString().toStdString() << "\"";
        // Two ticks of the block, the application in front not allowed.
        for (int tick = 0; tick < 2; ++tick) {
            presenter->raise();
            presenter->setDim(true, true);
            runEventLoop(500ms);
        }
        desktop->type("ed");
        EXPECT_TRUE(waitUntil([&] { return editor->property("text").toString() == QStringLiteral("called"); }))
            << "the box holds \"" << editor->property("text").toString().toStdString()
            << "\", the focus is on " << desktop->focusedWindow();
        desktop->key(XCB_KEY_PRESS, 0xff1b);
        runEventLoop(300ms);
        EXPECT_FALSE(presenter->escTracker().isPressed()) << "Esc in the dialog started a hold";
        desktop->key(XCB_KEY_RELEASE, 0xff1b);
        runEventLoop(300ms);
        EXPECT_EQ(presenter->dialog(), dialog);
        EXPECT_TRUE(desktop->focusIsOn(id));
        saveScreenshot(pause ? QStringLiteral("typed-pause") : QStringLiteral("typed-end-early"));
        presenter->closeDialog();
        presenter->setDim(false, false);
    }
}

// A work block's notes longer than a laptop's screen has room for: the card
// stays wholly in the free area and its notes scroll inside it; the strip of
// blocks and the action stay in view.
TEST_F(SessionPanelDesktopTest, AWorkBlocksLongNotesKeepTheCardInsideTheFreeArea) {
    const QRect free = reserveTop(26);
    SessionBlock block = work(25, {QStringLiteral("org.example.Editor")}, {QStringLiteral("example.org")});
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("Step %1: read the chapter again and write down what it says.").arg(i);
    block.notes = lines.join(u'\n');
    startSession({block, rest(5)});
    QQuickWindow* panel = presenter->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(standsInside(panel, free)) << "work card at " << text(onScreen(panel));
    const QRect card = cardOnScreen();
    EXPECT_TRUE(free.contains(card)) << "card at " << text(card) << " in " << text(free);
    for (const char* name : {"actionButton", "blockStrip"}) {
        QQuickItem* item = find(panel, QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        const QRect shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                                .toAlignedRect()
                                .translated(onScreen(panel).topLeft());
        EXPECT_TRUE(card.contains(shown)) << name << " at " << text(shown) << " outside the card at " << text(card);
    }
    saveScreenshot(QStringLiteral("long-notes"));
}

// A long session's end-early dialog lists more blocks than a laptop's
// screen has room for: the list scrolls, the dialog stays on screen.
TEST_F(SessionPanelDesktopTest, ALongEndEarlyDialogStaysInsideTheFreeArea) {
    const QRect free = reserveTop(26);
    QList<SessionBlock> blocks;
    for (int i = 0; i < 10; ++i)
        blocks << work(25) << rest(5);
    startSession(blocks);
    presenter->showOverrideDialog();
    EXPECT_TRUE(standsInside(presenter->dialog(), free)) << "end-early dialog at " << text(onScreen(presenter->dialog()));
    saveScreenshot(QStringLiteral("fit-end-early-long"));
}

// A maximised browser under the panel: the cover's words stay clear of the
// panel, a long allowed site wraps inside the cover, and a new reason shows
// at once.
TEST_F(SessionPanelDesktopTest, TheCoverKeepsItsWordsClearOfThePanelAndCurrent) {
    const QRect free = reserveTop(26);
    startSession();
    FakePlatform& p = app->platform;
    p.appRegistry.apps = {{4242, QStringLiteral("firefox"), true, false}};
    p.appRegistry.windows = {{4242, 0, QRectF(free), 1}};
    SessionBlock block = engine().current()->run.blocks.first();
    block.allowedSites = {QStringLiteral("example.org"),
                          QStringLiteral("course.example.edu/") + QString(24, u'x') +
                              QStringLiteral("/lectures/week-one/notes-on-reading-the-assignment"
                                             "-and-the-extra-material-for-the-exam")};
    SiteCover cover{QStringLiteral("firefox"), QStringLiteral("This tab"), block,
                    QStringLiteral("Firefox does not let Tessilor read its tabs yet: turn on reading "
                                   "of browser tabs in Tessilor's permissions window.")};
    presenter->showSiteCover(cover);
    QQuickWindow* coverWindow = presenter->coverWindow();
    ASSERT_NE(coverWindow, nullptr);
    ASSERT_TRUE(waitUntil([&] { return desktop->isViewable(xcb_window_t(coverWindow->winId())); }));
    // Around its card the panel is see-through: the words keep clear of the card.
    const QRect panel = cardOnScreen();
    ASSERT_TRUE(panel.intersects(onScreen(coverWindow))) << "the panel is not over the browser";
    saveScreenshot(QStringLiteral("cover"));

    for (const char* name : {"coverHeadline", "coverReason"}) {
        QQuickItem* item = find(coverWindow, QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        const QRect drawn = textOnScreen(coverWindow, item);
        EXPECT_FALSE(drawn.intersects(panel)) << name << " at " << text(drawn) << " under the panel at " << text(panel);
    }
    QQuickItem* column = find(coverWindow, QStringLiteral("coverText"));
    ASSERT_NE(column, nullptr);
    const QRect textColumn = column->mapRectToScene(QRectF(0, 0, column->width(), column->implicitHeight()))
                                 .toAlignedRect()
                                 .translated(onScreen(coverWindow).topLeft());
    const QList<QQuickItem*> sites = ViewPicture::itemsNamed(coverWindow->contentItem(), QStringLiteral("coverSite"));
    ASSERT_EQ(sites.size(), 2);
    for (QQuickItem* site : sites) {
        const QRect drawn = textOnScreen(coverWindow, site);
        EXPECT_TRUE(textColumn.contains(drawn)) << text(drawn) << " outside the text at " << text(textColumn);
    }
    EXPECT_FALSE(textColumn.intersects(panel));

    cover.reason = QStringLiteral("Firefox is not running.");
    presenter->showSiteCover(cover);
    ASSERT_EQ(presenter->coverWindow(), coverWindow) << "the cover was built again";
    EXPECT_EQ(find(coverWindow, QStringLiteral("coverReason"))->property("text").toString(),
              *cover.reason);
}

// A laptop's screen with a 26-px panel along the top (1366 x 768 under
// SCREEN_SIZE=1366x768, else 1280 x 800 carved out of the larger screen by a
// dock below), a browser filling its left or its right half under the timer
// panel: the cover's words lie whole on the cover, clear of the panel's card,
// at most a little smaller than their full size.
TEST_F(SessionPanelDesktopTest, TheCoversWordsStayWholeAndClearOfThePanelOnALaptop) {
    const QSize screen = desktop->screenSize();
    const int height = screen.width() >= 1366 ? 768 : 800;
    ASSERT_GE(screen.height(), height);
    const QRect free = reserveTop(26, screen.height() - height);
    startSession();
    FakePlatform& p = app->platform;
    p.appRegistry.apps = {{4242, QStringLiteral("firefox"), true, false}};
    SessionBlock block = engine().current()->run.blocks.first();
    block.label = QStringLiteral("Linear algebra, chapter four");
    block.allowedSites = {QStringLiteral("example.org"),
                          QStringLiteral("course.example.edu/week-one/notes-on-reading-the-assignment"),
                          QStringLiteral("wiki.example")};
    const SiteCover cover{QStringLiteral("firefox"), QStringLiteral("This tab"), block,
                          QStringLiteral("Firefox does not let Tessilor read its tabs yet: turn on "
                                         "reading of browser tabs in Settings \u203A System.")};
    const int half = free.width() / 2;
    for (const QRect browser : {QRect(free.x(), free.y(), half, free.height()),
                                QRect(free.x() + half, free.y(), free.width() - half, free.height())}) {
        SCOPED_TRACE(text(browser));
        p.appRegistry.windows = {{4242, 0, QRectF(browser), 1}};
        presenter->showSiteCover(cover);
        QQuickWindow* coverWindow = presenter->coverWindow();
        ASSERT_NE(coverWindow, nullptr);
        ASSERT_TRUE(waitUntil([&] {
            return desktop->isViewable(xcb_window_t(coverWindow->winId())) &&
                   onScreen(coverWindow) == browser;
        })) << text(onScreen(coverWindow));
        const QRect card = cardOnScreen();
        runEventLoop(200ms); // the words follow the panel's place
        QQuickItem* column = find(coverWindow, QStringLiteral("coverText"));
        ASSERT_NE(column, nullptr);
        // Most of their size, beside or above the card: the headline as it is
        // drawn, its type's size through every scale on the way to the window,
        // against its full size.
        QQuickItem* headline = find(coverWindow, QStringLiteral("coverHeadline"));
        ASSERT_NE(headline, nullptr);
        const auto headlineShare = [&] {
            const double scale = headline->mapRectToScene(QRectF(0, 0, 100, 100)).height() / 100;
            return headline->property("font").value<QFont>().pixelSize() * scale / 34;
        };
        EXPECT_TRUE(waitUntil([&] { return headlineShare() >= 0.7; }, 3s))
            << "the headline is drawn at " << headlineShare() << " of its size";
        EXPECT_GE(column->scale(), 0.7) << "column " << column->width();
        saveScreenshot(QStringLiteral("cover-laptop-") +
                       (browser.x() == free.x() ? QStringLiteral("left") : QStringLiteral("right")));
        const QRect words = column->mapRectToScene(QRectF(0, 0, column->width(), column->implicitHeight()))
                                .toAlignedRect()
                                .translated(browser.topLeft());
        EXPECT_TRUE(browser.contains(words)) << text(words) << " off the cover at " << text(browser);
        EXPECT_FALSE(words.intersects(card)) << text(words) << " under the card at " << text(card);
        for (const char* name : {"coverHeadline", "coverReason"}) {
            QQuickItem* item = find(coverWindow, QLatin1String(name));
            ASSERT_NE(item, nullptr) << name;
            const QRect drawn = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                                    .toAlignedRect()
                                    .translated(browser.topLeft());
            EXPECT_TRUE(words.adjusted(-1, -1, 1, 1).contains(drawn)) << name << " at " << text(drawn);
        }
    }
}
