// The main window opened during a work block on the real desktop: the timer
// panel stands in its corner over the window, and the Settings page still
// lets every control be scrolled clear of it and clicked.
#include "DesktopFixture.h"
#include "RealCoverWindows.h"

#include "app/MainWindowController.h"
#include "db/TempStore.h"
#include "lock/FakeOverlay.h"
#include "platform/fake/FakePlatform.h"
#include "platform/x11/X11Connection.h"
#include "quiz/BackupWriting.h"
#include "schedule/DraftSession.h"
#include "schedule/DraftTemplate.h"
#include "schedule/ScheduleStore.h"
#include "services/AppServices.h"
#include "session/SessionEngine.h"
#include "store/MigrationPlan.h"
#include "ui/ViewPicture.h"
#include "ui/session/SessionPresenter.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

using namespace std::chrono_literals;

class NoBackups final : public BackupWriting {
public:
    QString write(const QDateTime&) override { return QStringLiteral("/dev/null"); }
};

class MainWindowSessionDesktopTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openCoverWindows(connection, covers));
        FakePlatform& p = platform;
        presenter = std::make_unique<SessionPresenter>(SessionPresenter::Collaborators{
            p.clock, *covers, p.appRegistry, p.appWindows, p.presentation, p.lockdownShortcuts,
            p.escKeys, p.applications, p.identity, [this] { return calendar; }});
        services = std::make_unique<AppServices>(
            store.open(),
            AppServices::Desktop{p.clock, [this] { return calendar; }, p.systemSignals, p.permission,
                                 p.probes, p.keyboard, p.presentation, p.identity, p.notifications,
                                 p.loginItem, p.frontTab, overlay, *presenter,
                                 [](ModelContext&, EventLog&) { return std::make_unique<NoBackups>(); },
                                 [] { return false; }, &p.applications, &p.accessibilitySwitch});
        controller = std::make_unique<MainWindowController>(*services, engine, settings, covers.get());
        controller->followSessionPanel(presenter.get());
    }
    void TearDown() override {
        controller.reset();
        services.reset();
        presenter.reset();
        covers.reset();
    }

    // A work block of an hour, begun now.
    void startWorkBlock() {
        const QDateTime start = platform.clock.now();
        ScheduleDraft draft = ScheduleStore::load(services->context(), calendar);
        draft.templates.insert(QStringLiteral("t"),
                               DraftTemplate{QStringLiteral("t"), QStringLiteral("Study"),
                                             {SessionBlock{0, QStringLiteral("Reading"), QStringLiteral("Maths"),
                                                           BlockKind::work, 60, std::nullopt, {}, {}}}});
        draft.sessions.insert(QStringLiteral("s"),
                              DraftSession{QStringLiteral("s"), QStringLiteral("t"), start, std::nullopt});
        ScheduleStore::save(draft, services->context());
        services->sessions().refresh();
        services->sessions().startSession();
    }
    QRect onScreen(const QWindow* window) { return desktop->rootGeometry(xcb_window_t(window->winId())); }
    // The panel's card on the screen.
    QRect cardOnScreen() {
        const int inset = SessionPresenter::panelInset;
        return onScreen(presenter->panel()).adjusted(inset, inset, -inset, -inset);
    }
    QQuickItem* shown(const QString& name) {
        const QList<QQuickItem*> found =
            ViewPicture::shownItemsNamed(controller->window()->contentItem(), name);
        return found.size() == 1 ? found.front() : nullptr;
    }
    QRect itemOnScreen(QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
            .toAlignedRect()
            .translated(onScreen(controller->window()).topLeft());
    }

    Calendar calendar{QTimeZone("Europe/Berlin")};
    FakePlatform platform{calendar.instant(QDate(2025, 3, 10), QTime(9, 0))};
    TempStore store{TessilorSchemaV4::models()};
    FakeOverlay overlay;
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11CoverWindows> covers;
    std::unique_ptr<SessionPresenter> presenter;
    std::unique_ptr<AppServices> services;
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    QQmlEngine engine;
    std::unique_ptr<MainWindowController> controller;
};

} // namespace

// The "Browser tabs" switch lies at the foot of the Settings page's right
// column, where the panel stands at its default place on a laptop's screen:
// scrolled on with the wheel it comes clear of the card and takes a click.
TEST_F(MainWindowSessionDesktopTest, TheBrowserTabsSwitchScrollsClearOfThePanelAndTakesAClick) {
    platform.accessibilitySwitch.set(AccessibilitySwitch::State::on);
    startWorkBlock();
    ASSERT_NE(presenter->panel(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return desktop->isViewable(xcb_window_t(presenter->panel()->winId())); }));

    controller->open(MainSection::settings);
    TessilorWindow* window = controller->window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitUntil([&] { return desktop->isViewable(xcb_window_t(window->winId())); }, 10s));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("tabsToggle")) != nullptr; }, 10s));
    runEventLoop(500ms);
    const QRect card = cardOnScreen();
    ASSERT_TRUE(card.intersects(onScreen(window))) << "the panel does not stand over the window";

    // The wheel over the page, a notch at a time, until the switch is clear.
    QQuickItem* scroll = shown(QStringLiteral("settingsScroll"));
    QQuickItem* toggle = shown(QStringLiteral("tabsToggle"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(toggle, nullptr);
    const QRect page = itemOnScreen(scroll);
    const auto clear = [&] {
        const QRect at = itemOnScreen(toggle);
        return page.contains(at) && !at.intersects(card);
    };
    desktop->movePointer(page.left() + 100, page.center().y());
    for (int notch = 0; notch < 60 && !clear(); ++notch) {
        // A notch past the clear stretch (the page still gliding) comes back one.
        const bool past = itemOnScreen(toggle).top() < page.top();
        const int button = past ? 4 : 5;
        desktop->pressButton(button);
        desktop->releaseButton(button);
        runEventLoop(150ms);
        if (clear())
            runEventLoop(600ms); // judged once the page has stopped gliding
    }
    saveScreenshot(QStringLiteral("settings-in-a-block"));
    ASSERT_TRUE(clear()) << "the switch never comes clear of the panel";

    desktop->click(itemOnScreen(toggle).center());
    EXPECT_TRUE(waitUntil([&] { return platform.accessibilitySwitch.turnOffs == 1; }, 5s))
        << "the click did not reach the switch";
}
