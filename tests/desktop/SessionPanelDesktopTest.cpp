#include "DesktopFixture.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11CoverWindows.h"
#include "platform/x11/X11KeyboardGrab.h"
#include "session/SessionEngineFixture.h"
#include "ui/session/SessionPresenter.h"

#include <QDir>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t green = 0x00FF00;

// The timer panel of a running session on the real desktop, which runs no
// compositor: the engine and every other facility are faked, the windows are
// X11's.
class SessionPanelDesktopTest : public SessionEngineTest {
protected:
    void SetUp() override {
        desktop = std::make_unique<DesktopClient>();
        ASSERT_TRUE(desktop->hasWindowManager()) << "no window manager runs on $DISPLAY";
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
        ASSERT_NE(X11KeyboardGrab::qtConnection(), nullptr) << "Qt does not run on X11";
        covers = std::make_unique<X11CoverWindows>(*connection, X11KeyboardGrab::qtConnection());
        ASSERT_FALSE(covers->hasCompositor());
    }
    void TearDown() override {
        presenter.reset();
        covers.reset();
    }

    void startSession() {
        const QDateTime start = at(2025, 3, 10, 10);
        scheduleBlocks(QStringLiteral("a"), start, numbered({work(25, {QStringLiteral("org.example.Editor")},
                                          {QStringLiteral("example.org")}),
                                     rest(5), work(20)}));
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

    // With TESSILOR_SCREENSHOTS=<folder>, a picture of the screen.
    static void screenshot(const QString& name) {
        const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"),
                           folder + QStringLiteral("/panel-") + name + QStringLiteral(".png")});
    }

    std::unique_ptr<DesktopClient> desktop;
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11CoverWindows> covers;
    std::unique_ptr<SessionPresenter> presenter;
};

} // namespace

TEST_F(SessionPanelDesktopTest, WithoutACompositorOnlyTheCardShowsAsItChangesSize) {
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
    screenshot(QStringLiteral("work"));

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
    screenshot(QStringLiteral("rest"));
}
