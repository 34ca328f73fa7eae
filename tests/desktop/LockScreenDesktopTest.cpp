#include "DesktopFixture.h"
#include "KeyWitness.h"

#include "services/AppServices.h"
#include "app/LockScreen.h"
#include "db/TempStore.h"
#include "lock/LockController.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Reminder.h"
#include "model/Unit.h"
#include "platform/fake/FakePlatform.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11CoverWindows.h"
#include "platform/x11/X11EscKeyWatch.h"
#include "platform/x11/X11KeyboardGrab.h"
#include "quiz/BackupWriting.h"
#include "session/FakeSessionPresenter.h"
#include "store/EventLog.h"
#include "store/MigrationPlan.h"
#include "store/StoreContainer.h"
#include "ui/ViewPicture.h"
#include "ui/stats/StatsModel.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

using namespace std::chrono_literals;

class NoBackups final : public BackupWriting {
public:
    QString write(const QDateTime&) override { return QStringLiteral("/dev/null"); }
};

// The server's key auto-repeat (what `xset r on` and `xset r off` set), put
// back as it was when the test ends.
class AutoRepeat {
public:
    AutoRepeat(xcb_connection_t* connection, bool on) : connection_(connection) {
        xcb_get_keyboard_control_reply_t* reply = xcb_get_keyboard_control_reply(
            connection_, xcb_get_keyboard_control(connection_), nullptr);
        was_ = reply != nullptr && reply->global_auto_repeat != 0;
        std::free(reply);
        set(on);
    }
    ~AutoRepeat() { set(was_); }
    AutoRepeat(const AutoRepeat&) = delete;
    AutoRepeat& operator=(const AutoRepeat&) = delete;

private:
    void set(bool on) {
        const uint32_t mode = on ? XCB_AUTO_REPEAT_MODE_ON : XCB_AUTO_REPEAT_MODE_OFF;
        xcb_change_keyboard_control(connection_, XCB_KB_AUTO_REPEAT_MODE, &mode);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    bool was_ = false;
};

// Another client taking the whole keyboard for a while, as a window
// manager's switcher or an open menu does.
class KeyboardHolder {
public:
    KeyboardHolder(xcb_connection_t* connection, xcb_window_t window) : connection_(connection) {
        xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
            connection_,
            xcb_grab_keyboard(connection_, 1, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                              XCB_GRAB_MODE_ASYNC),
            nullptr);
        holding_ = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
    }
    ~KeyboardHolder() { release(); }
    KeyboardHolder(const KeyboardHolder&) = delete;
    KeyboardHolder& operator=(const KeyboardHolder&) = delete;

    bool holding() const { return holding_; }
    void release() {
        if (!holding_)
            return;
        holding_ = false;
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    xcb_connection_t* connection_;
    bool holding_ = false;
};

// Whether an item under this one is the question card.
bool holdsCard(const QQuickItem& item) {
    const QList<QQuickItem*> children = item.childItems();
    return std::any_of(children.cbegin(), children.cend(), [](const QQuickItem* child) {
        return QByteArray(child->metaObject()->className()).startsWith("QuizView") ||
               holdsCard(*child);
    });
}

bool showsCard(const QQuickWindow& window) {
    return holdsCard(*window.contentItem());
}

// Counts the events of one type that reach a window, without taking them.
class EventCounter : public QObject {
public:
    EventCounter(QObject& watched, QEvent::Type type, int& count)
        : watched_(watched), type_(type), count_(count) {
        watched_.installEventFilter(this);
    }
    ~EventCounter() override { watched_.removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count_ += event->type() == type_;
        return false;
    }

private:
    QObject& watched_;
    QEvent::Type type_;
    int& count_;
};

// The real lock screen on the test display: the covering windows and the
// keyboard grab are the X11 ones; the rest of the desktop is faked so the
// lock engages at once. One deck asks "Capital of France?", typed.
class LockScreenDesktopTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        x11 = X11Connection::open();
        ASSERT_TRUE(x11);
        keyboard = std::make_unique<X11KeyboardGrab>(*x11, X11KeyboardGrab::qtConnection());
        covers = std::make_unique<X11CoverWindows>(*x11, X11KeyboardGrab::qtConnection());
        escKeys = std::make_unique<X11EscKeyWatch>(*x11);
        screen = std::make_unique<LockScreen>(
            LockScreen::Desktop{engine, *covers, *keyboard, *escKeys, platform.clock});
        services = std::make_unique<AppServices>(
            store.open(),
            AppServices::Desktop{platform.clock, [this] { return calendar; },
                                 platform.systemSignals, platform.permission, platform.probes,
                                 *keyboard, platform.presentation, platform.identity,
                                 platform.notifications, platform.loginItem, platform.frontTab,
                                 screen->overlay(), presenter,
                                 [](ModelContext&, EventLog&) { return std::make_unique<NoBackups>(); }});
        screen->connectTo(*services);

        ModelContext& context = services->context();
        auto* deck = new Deck(QStringLiteral("geo"), QStringLiteral("Geography"),
                              QStringLiteral("course"), QStringLiteral("Week"), std::nullopt, 1, 1,
                              true, AnswerMode::typed, now());
        context.insert(deck);
        deck->addUnit(new Unit(1, QStringLiteral("Capitals"), UnitStatus::future));
        deck->setCurrentUnit(1, now());
        question = new Card(deck->id(), QStringLiteral("c1"), 1,
                              QStringLiteral("Capital of France?"), {QStringLiteral("paris")},
                              std::nullopt, std::nullopt, {});
        question->setDeck(deck);
        TessilorStore::appState(context)->setLastBackupAt(now());
        context.save();
    }
    void TearDown() override {
        services.reset();
        screen.reset();
        escKeys.reset();
        covers.reset();
        keyboard.reset();
    }
    QDateTime now() { return platform.clock.now(); }

    void key(uint8_t type, xcb_keysym_t keysym) { desktop->key(type, keysym); }
    // Presses the modifiers, taps the key, lets go, and lets Tessilor read it.
    void chord(std::initializer_list<xcb_keysym_t> modifiers, xcb_keysym_t keysym) {
        for (const xcb_keysym_t modifier : modifiers)
            key(XCB_KEY_PRESS, modifier);
        key(XCB_KEY_PRESS, keysym);
        key(XCB_KEY_RELEASE, keysym);
        for (const xcb_keysym_t modifier : modifiers)
            key(XCB_KEY_RELEASE, modifier);
        runEventLoop(100ms);
    }
    uint32_t currentDesktop() { return desktop->cardinal(desktop->root(), "_NET_CURRENT_DESKTOP").value_or(0); }

    Calendar calendar{QTimeZone("Europe/Berlin")};
    FakePlatform platform{calendar.instant(QDate(2025, 3, 10), QTime(9, 0))};
    TempStore store{TessilorSchemaV4::models()};
    QQmlEngine engine;
    std::unique_ptr<X11Connection> x11;
    std::unique_ptr<X11KeyboardGrab> keyboard;
    std::unique_ptr<X11CoverWindows> covers;
    std::unique_ptr<X11EscKeyWatch> escKeys;
    std::unique_ptr<LockScreen> screen;
    FakeSessionPresenter presenter;
    std::unique_ptr<AppServices> services;
    Card* question = nullptr;
};

TEST_F(LockScreenDesktopTest, TheLockCoversEveryScreenNoShortcutEscapesItAndTheRightAnswerClearsIt) {
    // Two applications' windows, so a window switch would have somewhere to go.
    const xcb_window_t second = desktop->show(aWindow().withGeometry({700, 200, 300, 300}));
    const xcb_window_t other = desktop->show(aWindow().withGeometry({200, 200, 400, 300}));
    desktop->activate(other);
    KeyWitness witness(other);
    KeyWitness secondWitness(second);
    const uint32_t desktopBefore = currentDesktop();

    services->lock().fireDue(LockKind::interrupt, now());
    ASSERT_TRUE(services->lock().phase().isEngaged());
    ASSERT_TRUE(keyboard->isRunning());

    // Every screen (the desktop has two) has one window covering it, and the
    // card is on the primary one.
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_GE(screens.size(), 2);
    const QList<QQuickWindow*> windows = screen->overlay().windows();
    ASSERT_EQ(windows.size(), screens.size());
    QList<QScreen*> covered;
    for (QQuickWindow* window : windows) {
        const auto id = xcb_window_t(window->winId());
        ASSERT_TRUE(waitUntil([&] { return desktop->isViewable(id); }));
        EXPECT_FALSE(covered.contains(window->screen()));
        covered.append(window->screen());
        EXPECT_EQ(desktop->rootGeometry(id), window->screen()->geometry());
        EXPECT_EQ(showsCard(*window), window->screen() == QGuiApplication::primaryScreen());
    }
    EXPECT_EQ(screen->overlay().keyWindow()->screen(), QGuiApplication::primaryScreen());
    ASSERT_TRUE(waitUntil([&] { return keyboard->grabWindow() == xcb_window_t(screen->overlay().keyWindow()->winId()); }));
    saveScreenshot(QStringLiteral("engaged"));

    constexpr xcb_keysym_t alt = 0xffe9, control = 0xffe3, super = 0xffeb, tab = 0xff09,
                           f4 = 0xffc1, right = 0xff53, left = 0xff51;
    chord({alt}, tab);
    chord({}, super);
    chord({alt}, f4);
    chord({control, alt}, right);
    chord({control, alt}, left);
    EXPECT_EQ(witness.keyPresses(), 0);
    // No window switch, no window closed (the lock's own focus may show as none).
    EXPECT_NE(desktop->activeWindow(), second);
    EXPECT_TRUE(desktop->isViewable(other));
    EXPECT_TRUE(desktop->isViewable(second));
    EXPECT_EQ(currentDesktop(), desktopBefore);
    EXPECT_TRUE(services->lock().phase().isEngaged());
    for (QQuickWindow* window : windows)
        EXPECT_TRUE(desktop->isViewable(xcb_window_t(window->winId())));

    // The answer, typed on the keyboard, reaches the card's field.
    for (const xcb_keysym_t letter : {'p', 'a', 'r', 'i', 's'})
        chord({}, letter);
    saveScreenshot(QStringLiteral("typed"));
    chord({}, 0xff0d); // Return
    ASSERT_TRUE(waitUntil([&] {
        return services->lock().session() != nullptr &&
               services->lock().session()->phaseKind() == QuizSession::PhaseKind::correct;
    }));
    saveScreenshot(QStringLiteral("correct"));
    platform.clock.advance(650ms);
    EXPECT_TRUE(services->lock().phase().isIdle());
    EXPECT_FALSE(keyboard->isRunning());
    platform.clock.advance(250ms);
    EXPECT_TRUE(waitUntil([&] { return screen->overlay().fadingWindowCount() == 0; }));
    EXPECT_EQ(witness.keyPresses(), 0);
}

// What stands on the desktop as a lock comes: a browser in front, and
// around it a window kept above every other (a video's), or Tessilor's own
// main window behind it.
struct DesktopAtTheLock {
    const char* name;
    bool fullScreenBrowser;
    bool windowKeptAbove;
    bool mainWindowBehind;
};

class LockEndDesktopTest : public LockScreenDesktopTest,
                           public ::testing::WithParamInterface<DesktopAtTheLock> {};

// The lock stands over the browser and the window kept above for as long as
// it lasts; at its end the browser has the keys again (not Tessilor's main
// window, which a window manager may fall back on) and every window is as it was.
TEST_P(LockEndDesktopTest, TheLockStandsOverTheWindowsInFrontAndAtItsEndTheBrowserHasTheKeys) {
    const DesktopAtTheLock& row = GetParam();
    QQuickWindow mainWindow;
    if (row.mainWindowBehind) {
        mainWindow.setTitle(QStringLiteral("Tessilor"));
        mainWindow.setGeometry(150, 150, 700, 500);
        mainWindow.show();
        mainWindow.requestActivate();
        ASSERT_TRUE(waitUntil([&] { return mainWindow.isActive(); }));
    }
    QList<xcb_window_t> inFront;
    if (row.windowKeptAbove)
        inFront.append(desktop->show(aWindow().asKeptAbove().withGeometry({900, 60, 320, 180})));
    DesktopClient::WindowSetup browserSetup =
        aWindow().withPid(foreignPid(1)).withClass("firefox").withGeometry({300, 250, 500, 400});
    if (row.fullScreenBrowser)
        browserSetup.asFullScreen();
    const xcb_window_t browser = desktop->show(browserSetup);
    inFront.append(browser);
    desktop->activate(browser);
    ASSERT_TRUE(waitUntil([&] { return desktop->focusIsOn(browser); }));
    KeyWitness witness(browser);

    services->lock().fireDue(LockKind::interrupt, now());
    ASSERT_TRUE(services->lock().phase().isEngaged());
    QQuickWindow* card = screen->overlay().keyWindow();
    const auto cardId = xcb_window_t(card->winId());
    ASSERT_TRUE(waitUntil([&] { return card->isActive() && desktop->stacksAbove(cardId, inFront); }))
        << "the lock is not over the windows in front";
    // Looked at for a while, as the window manager may restack them.
    for (int look = 0; look < 10; ++look) {
        runEventLoop(200ms);
        ASSERT_TRUE(desktop->stacksAbove(cardId, inFront)) << "the lock went under a window in front";
    }
    saveScreenshot(QStringLiteral("engaged"));

    desktop->type("paris");
    chord({}, 0xff0d); // Return
    ASSERT_TRUE(waitUntil([&] {
        return services->lock().session() != nullptr &&
               services->lock().session()->phaseKind() == QuizSession::PhaseKind::correct;
    }));
    EXPECT_EQ(witness.keyPresses(), 0) << "the browser had keys typed into the lock";
    platform.clock.advance(650ms);
    platform.clock.advance(250ms);
    ASSERT_TRUE(waitUntil([&] { return screen->overlay().fadingWindowCount() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return desktop->focusIsOn(browser) && desktop->activeWindow() == browser; }, 3s))
        << "after the lock the focus is on " << desktop->focusedWindow();
    // Held there: a window manager's later choice does not take it away.
    runEventLoop(800ms);
    for (const xcb_window_t window : inFront)
        EXPECT_TRUE(desktop->isViewable(window));
    if (row.fullScreenBrowser) {
        EXPECT_EQ(desktop->rootGeometry(browser).size(), desktop->screenSize()) << "the browser left full screen";
    }
    desktop->type("x");
    EXPECT_TRUE(waitUntil([&] { return witness.keyPresses() == 1; }))
        << "a key typed after the lock did not reach the browser; the focus is on "
        << desktop->focusedWindow() << " (" << desktop->titleOf(desktop->focusedWindow()).constData()
        << "), the main window is " << mainWindow.winId();
    saveScreenshot(QStringLiteral("ended"));
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, LockEndDesktopTest,
    ::testing::Values(DesktopAtTheLock{"FullScreenBrowserAndAWindowKeptAbove", true, true, false},
                      DesktopAtTheLock{"BrowserInFrontOfTessilorsMainWindow", false, false, true}),
    [](const ::testing::TestParamInfo<DesktopAtTheLock>& desktopRow) { return std::string(desktopRow.param.name); });

TEST_F(LockScreenDesktopTest, AnotherOfTessilorsWindowsOpeningOverTheLockDoesNotTakeTheTypedAnswer) {
    services->lock().fireDue(LockKind::interrupt, now());
    ASSERT_TRUE(services->lock().phase().isEngaged());
    QQuickWindow* card = screen->overlay().keyWindow();
    ASSERT_TRUE(waitUntil([&] { return card->isActive(); }));

    // As the main window does when it opens at launch without a tray: an
    // ordinary window, activated by the window manager under the lock while
    // the answer is being typed.
    QQuickWindow other;
    other.setGeometry(200, 200, 400, 300);
    other.show();
    other.requestActivate();
    for (const char letter : QByteArray("paris")) {
        desktop->type(QByteArray(1, letter));
        runEventLoop(40ms);
    }
    EXPECT_TRUE(waitUntil([&] { return card->isActive(); }));
    chord({}, 0xff0d); // Return
    EXPECT_TRUE(waitUntil([&] {
        return services->lock().session() != nullptr &&
               services->lock().session()->phaseKind() == QuizSession::PhaseKind::correct;
    }));
}

// The desktop's default: a held key comes back from the server as release and
// press pairs, 25 a second after 660 ms. The hold's five seconds pass on the
// test clock while the repeats arrive. Esc let go as the lock goes, or held on
// past it: its repeats reach no window behind, the window has the keys once
// Esc is up, and the next lock reads its first Esc as a fresh press.
TEST_F(LockScreenDesktopTest, HoldingEscWithTheKeyboardsAutoRepeatOnSkipsTheLockAfterFiveSeconds) {
    AutoRepeat repeat(desktop->xcb(), true);
    const xcb_window_t terminal = desktop->show(aWindow().withGeometry({200, 200, 400, 300}));
    desktop->activate(terminal);
    KeyWitness witness(terminal);
    constexpr xcb_keysym_t escape = 0xff1b;

    struct Row {
        const char* name;
        std::chrono::milliseconds heldOn; // after the lock has gone
    };
    const Row rows[] = {{"let go as the lock goes", 0ms},
                        {"held on past the skip", 1500ms},
                        {"let go at once once more", 0ms}};
    qsizetype skips = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        services->lock().fireDue(LockKind::interrupt, now());
        ASSERT_TRUE(services->lock().phase().isEngaged());
        QQuickWindow* card = screen->overlay().keyWindow();
        ASSERT_TRUE(waitUntil([&] { return card->isActive(); }));
        ASSERT_TRUE(waitUntil([&] { return keyboard->grabWindow() == xcb_window_t(card->winId()); }));

        key(XCB_KEY_PRESS, escape);
        EXPECT_TRUE(waitUntil([&] { return screen->overlay().tracker().isPressed(); }, 2s))
            << "the lock read its first Esc as a repeat of the last lock's";
        for (int step = 0; step < 20 && services->lock().phase().isEngaged(); ++step) {
            runEventLoop(200ms);
            if (step == 4) {
                // Repeating by now. A busy server may hand over a repeat's release
                // before its press: wait for the press, not for the clock.
                EXPECT_TRUE(waitUntil([&] { return screen->overlay().model().escProgress() > 0; }, 3s));
            }
            platform.clock.advance(500ms);
        }
        EXPECT_TRUE(services->lock().phase().isIdle());
        EXPECT_EQ(services->events().events(EventKind::escHold).size(), ++skips);
        // The fade, as long as it lasts.
        runEventLoop(250ms);
        platform.clock.advance(250ms);
        runEventLoop(row.heldOn);
        key(XCB_KEY_RELEASE, escape);
        ASSERT_TRUE(waitUntil([&] { return !desktop->keyboardIsGrabbed(); }))
            << "the keyboard stayed held after Esc was let go";
        EXPECT_EQ(witness.keyPresses(), 0) << "Esc reached the window behind the lock";
        EXPECT_TRUE(waitUntil([&] { return desktop->focusIsOn(terminal); }, 3s))
            << "after the lock the focus is on " << desktop->focusedWindow();
        desktop->type("x");
        EXPECT_TRUE(waitUntil([&] { return witness.keyPresses() == 1; }))
            << "a key typed after the lock did not reach the window in front";
    }
}

// The fullest card a lock shows, taller than a laptop's screen: a long prompt
// with a hint, two reminders to tick, one coming up and the backup due.
// While Esc is held its progress is on screen, under the card.
TEST_F(LockScreenDesktopTest, HoldingEscShowsItsProgressOnScreenOverTheFullestCard) {
    ModelContext& context = services->context();
    question->setPrompt(QStringLiteral("Which city was the seat of the royal court before the revolution?"));
    question->setHint(QStringLiteral("Seventeenth century"));
    for (const auto& [id, hours] : {std::pair{"essay", 5}, {"exam", 20}, {"later", 96}})
        context.insert(new Reminder(QLatin1String(id), QStringLiteral("Hand in the ") + QLatin1String(id),
                                    now().addSecs(hours * 3600), ReminderKind::exam));
    TessilorStore::appState(context)->setLastBackupAt(std::nullopt);
    context.save();
    AutoRepeat repeat(desktop->xcb(), false);

    services->lock().fireDue(LockKind::interrupt, now());
    ASSERT_TRUE(services->lock().phase().isEngaged());
    QQuickWindow* window = screen->overlay().keyWindow();
    ASSERT_TRUE(waitUntil([&] { return window->isActive(); }));
    ASSERT_TRUE(waitUntil([&] { return keyboard->grabWindow() == xcb_window_t(window->winId()); }));
    saveScreenshot(QStringLiteral("fullest-card"));

    constexpr xcb_keysym_t escape = 0xff1b;
    key(XCB_KEY_PRESS, escape);
    ASSERT_TRUE(waitUntil([&] {
        platform.clock.advance(100ms);
        return screen->overlay().model().escProgress() > 0;
    })) << "the hold never started";
    const QList<QQuickItem*> bars = ViewPicture::itemsNamed(window->contentItem(), QStringLiteral("escHoldBar"));
    ASSERT_EQ(bars.size(), 1);
    QQuickItem* bar = bars.first();
    EXPECT_TRUE(waitUntil([&] { return ViewPicture::shownWhole(bar); }))
        << "the bar is off screen or cut, at "
        << bar->mapToScene(QPointF(0, 0)).y() << " on a screen " << window->height() << " high";
    if (!qEnvironmentVariableIsEmpty("TESSILOR_SCREENSHOTS"))
        platform.clock.advance(2s); // halfway, for the picture
    saveScreenshot(QStringLiteral("esc-hold"));
    key(XCB_KEY_RELEASE, escape);
    runEventLoop(100ms);
    EXPECT_TRUE(services->lock().phase().isEngaged());
}

// The capability to lock is there; another client just holds the keyboard.
TEST_F(LockScreenDesktopTest, AKeyboardHeldByAnotherClientDelaysTheLockWithoutAskingForPermission) {
    int permissionRequests = 0;
    services->lock().setOnAccessibilityMissing(nullptr, [&] { ++permissionRequests; });
    const xcb_window_t other = desktop->show(aWindow());
    KeyboardHolder holder(desktop->xcb(), other);
    ASSERT_TRUE(holder.holding());

    services->lock().fireDue(LockKind::interrupt, now());
    EXPECT_TRUE(services->lock().phase().isArmed(LockKind::interrupt));
    EXPECT_FALSE(keyboard->isRunning());
    platform.clock.advance(2s);
    EXPECT_TRUE(services->lock().phase().isArmed(LockKind::interrupt));

    holder.release();
    platform.clock.advance(2s);
    EXPECT_TRUE(services->lock().phase().isEngaged());
    EXPECT_TRUE(keyboard->isRunning());
    EXPECT_EQ(permissionRequests, 0);
    EXPECT_TRUE(services->events().events(EventKind::lockDeferredNoPermission).isEmpty());
}

// Back from a call while another client holds the keyboard: the lock is up
// without it, and takes it as soon as it is free, so typing reaches no one else.
TEST_F(LockScreenDesktopTest, ALockBackFromACallTakesTheKeyboardOnceAnotherClientLetsItGo) {
    services->lock().fireDue(LockKind::interrupt, now());
    ASSERT_TRUE(services->lock().phase().isEngaged());
    platform.probes.visibleCallApps.insert(QStringLiteral("com.apple.FaceTime"));
    platform.clock.advance(2s);
    ASSERT_TRUE(services->lock().suspendedForPassThrough());
    EXPECT_FALSE(keyboard->isRunning());

    const xcb_window_t other = desktop->show(aWindow());
    KeyWitness witness(other);
    KeyboardHolder holder(desktop->xcb(), other);
    ASSERT_TRUE(holder.holding());
    platform.probes.visibleCallApps.clear();
    platform.clock.advance(2s);
    ASSERT_FALSE(services->lock().suspendedForPassThrough());
    EXPECT_TRUE(screen->overlay().isShowing());
    EXPECT_FALSE(keyboard->isRunning());

    holder.release();
    platform.clock.advance(1s);
    EXPECT_TRUE(keyboard->isRunning());
    QQuickWindow* card = screen->overlay().keyWindow();
    EXPECT_TRUE(waitUntil([&] { return keyboard->grabWindow() == xcb_window_t(card->winId()); }));
    witness.keyPresses();
    chord({}, 'x');
    EXPECT_EQ(witness.keyPresses(), 0);
}

// The desktop's chords with Super (KDE's Meta), also with Shift, and with a
// Meta key of its own (on Alt's modifier here) type nothing into the answer.
TEST_F(LockScreenDesktopTest, ChordsWithSuperOrMetaTypeNothingIntoTheAnswer) {
    services->lock().fireDue(LockKind::interrupt, now());
    ASSERT_TRUE(services->lock().phase().isEngaged());
    QQuickWindow* card = screen->overlay().keyWindow();
    ASSERT_TRUE(waitUntil([&] { return card->isActive(); }));
    ASSERT_TRUE(waitUntil([&] { return keyboard->grabWindow() == xcb_window_t(card->winId()); }));

    constexpr xcb_keysym_t super = 0xffeb, meta = 0xffe7, shift = 0xffe1;
    chord({super}, 'd');
    chord({super, shift}, 'd');
    chord({super}, '2');
    chord({shift, meta}, 'd'); // Meta_L sits on the keymap's second level
    desktop->type("paris");
    chord({}, 0xff0d); // Return
    EXPECT_TRUE(waitUntil([&] {
        return services->lock().session() != nullptr &&
               services->lock().session()->phaseKind() == QuizSession::PhaseKind::correct;
    })) << "the answer field holds more than the answer typed";
}

// Statistics' export dialog left open when the lock comes: the lock cancels it,
// so typing, clicks and the Esc hold reach the lock and nothing is written.
TEST_F(LockScreenDesktopTest, ALockOverAnOpenExportDialogTakesTheKeysAndClicksAndNothingIsWritten) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path()); // where the dialog proposes the file
    StatsModel stats(*services);
    stats.load();

    // Run inside the dialog's own event loop, as the lock's due check would.
    QTimer::singleShot(0, [&] {
        if (!waitUntil([] { return QGuiApplication::modalWindow() != nullptr; })) {
            ADD_FAILURE() << "the export dialog never opened";
            return;
        }
        services->lock().fireDue(LockKind::interrupt, now());
        EXPECT_TRUE(services->lock().phase().isEngaged());
        QQuickWindow* card = screen->overlay().keyWindow();
        EXPECT_TRUE(waitUntil([&] { return card->isActive(); }));
        EXPECT_TRUE(waitUntil([&] { return keyboard->grabWindow() == xcb_window_t(card->winId()); }));

        desktop->type("xyz");
        chord({}, 0xff0d); // Return
        EXPECT_TRUE(waitUntil([&] {
            return services->lock().session() != nullptr &&
                   services->lock().session()->phaseKind() == QuizSession::PhaseKind::missed;
        })) << "the typed answer did not reach the lock";

        int clicks = 0;
        EventCounter counter(*card, QEvent::MouseButtonPress, clicks);
        desktop->click(card->geometry().topLeft() + QPoint(40, 40));
        EXPECT_TRUE(waitUntil([&] { return clicks == 1; })) << "the click did not reach the lock";

        constexpr xcb_keysym_t escape = 0xff1b;
        key(XCB_KEY_PRESS, escape);
        EXPECT_TRUE(waitUntil([&] {
            platform.clock.advance(100ms);
            return screen->overlay().model().escProgress() > 0;
        })) << "the first Esc press did not start the hold";
        key(XCB_KEY_RELEASE, escape);
        runEventLoop(100ms);

        // Never left waiting on a dialog the lock did not cancel.
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the dialog is still open under the lock";
            dialog->close();
        }
    });
    stats.exportReport();
    QDir::setCurrent(before);

    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(stats.message(), QString()) << "the export went ahead";
}

} // namespace
