/*
 * Tests the two ways of holding keys on X11: grabbing the whole keyboard for a covering window,
 * and grabbing single shortcuts. Keys are injected through the server's test extension, so they
 * take the same path through grabs and focus as typed ones. A second client with its own
 * connection competes for the keyboard, which shows from outside who holds what. The keyboard grab
 * is made on Qt's own connection, so that the keys reach the Qt window, while shortcut grabs
 * deliver to the fixture's connection.
 */
#include "DesktopFixture.h"
#include "KeyWitness.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyboardGrab.h"
#include "platform/x11/X11ShortcutGrabs.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// These are keysyms, which name symbols; grabs and injected input need keycodes, which keycodeOf
// looks up in the current keyboard mapping.
constexpr xcb_keysym_t tabKeysym = 0xff09;
constexpr xcb_keysym_t altLKeysym = 0xffe9;
constexpr xcb_keysym_t superLKeysym = 0xffeb;
constexpr uint16_t numLock = XCB_MOD_MASK_2; // where Xvfb's keyboard puts it
constexpr uint16_t super = XCB_MOD_MASK_4;

// Stands in for the lock's covering window: a Qt window that notes the keys it gets.
class LockWindow : public QWindow {
public:
    QList<QPair<Qt::Key, Qt::KeyboardModifiers>> presses;

protected:
    // The event is noted and not passed on to the base class. Modifiers are stored with the key,
    // so Tab pressed under Alt can be told from a plain Tab.
    void keyPressEvent(QKeyEvent* event) override {
        presses.append({Qt::Key(event->key()), event->modifiers()});
    }
};

// Another client of the display: a window manager or shortcut daemon with
// passive grabs, or an application that tries to take the keyboard itself.
class OtherClient {
public:
    // A connection of its own makes this a separate client to the server, which is what lets its
    // grabs conflict with those under test.
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    // Disconnecting also ends the grabs this client still holds, so one test leaves none behind
    // for the next.
    ~OtherClient() { xcb_disconnect(connection_); }
    // A copy would disconnect the same connection a second time.
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    xcb_connection_t* xcb() const { return connection_; }

    // Tries to take the whole keyboard and lets it go at once when it could.
    uint8_t tryToGrabKeyboard() {
        xcb_grab_keyboard_reply_t* reply =
            xcb_grab_keyboard_reply(connection_,
                                    xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr);
        // The value 0xff is no grab status, so a missing reply is taken neither for success nor
        // for a keyboard that is already grabbed.
        const uint8_t status = reply != nullptr ? reply->status : 0xff;
        std::free(reply);
        if (status == XCB_GRAB_STATUS_SUCCESS) {
            xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
            xcb_flush(connection_);
        }
        return status;
    }
    // Unlike tryToGrabKeyboard, this keeps the keyboard on success, until releaseKeyboard or the
    // end of the connection.
    bool holdKeyboard() {
        xcb_grab_keyboard_reply_t* reply =
            xcb_grab_keyboard_reply(connection_,
                                    xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr);
        const bool held = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        return held;
    }
    void releaseKeyboard() {
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        // Ungrabbing has no reply to wait for, so without the flush the request could stay in
        // xcb's buffer and the keyboard would remain held.
        xcb_flush(connection_);
    }
    // A passive grab; false when another client holds the combination.
    bool grabKey(xcb_keycode_t keycode, uint16_t modifiers) {
        // The checked request waits for the server's verdict, so the grab is either in place or
        // refused when this returns. A combination held by another client is refused with an
        // access error.
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 1, root_, modifiers, keycode,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }
    void ungrabKey(xcb_keycode_t keycode, uint16_t modifiers) {
        xcb_ungrab_key(connection_, keycode, root_, modifiers);
        xcb_flush(connection_);
    }
    // Key presses received since the last call.
    int keyPresses() { return keyPressesReceived(connection_); }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
};

class X11KeyboardTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
        qt = X11KeyboardGrab::qtConnection();
        ASSERT_NE(qt, nullptr) << "Qt does not run on X11";
    }

    // Fetches the whole keyboard mapping and returns the first key whose unshifted symbol matches.
    // A symbol on no key records a test failure and gives 0, which is below the lowest valid
    // keycode.
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) {
        xcb_connection_t* c = desktop->xcb();
        const xcb_setup_t* setup = xcb_get_setup(c);
        // Both ends of the range count: keycodes 8 to 255 make 248 keys, which still fits the
        // request's 8-bit count.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
        xcb_keycode_t found = 0;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int i = 0; i < count && found == 0; ++i) {
            // The symbols lie in one flat array, a fixed number per key, and the first of each
            // group is the unshifted one. With a lowest keycode of 8 and 7 symbols per key, i = 15
            // reads entry 105 and stands for keycode 23.
            if (keysyms[i * mapping->keysyms_per_keycode] == keysym)
                found = xcb_keycode_t(setup->min_keycode + i);
        }
        std::free(mapping);
        EXPECT_NE(found, 0) << "no key for keysym " << keysym;
        return found;
    }

    // Injected input activates grabs as a typed key does, which an event merely sent to a window
    // would not. The sync puts each key through before the next one, so presses and releases keep
    // their order.
    void key(uint8_t type, xcb_keysym_t keysym) {
        xcb_test_fake_input(desktop->xcb(), type, keycodeOf(keysym), XCB_CURRENT_TIME,
                            desktop->root(), 0, 0, 0);
        desktop->sync();
    }
    void tap(xcb_keysym_t keysym) {
        key(XCB_KEY_PRESS, keysym);
        key(XCB_KEY_RELEASE, keysym);
    }
    // Alt stays down around the whole Tab tap, since the modifier has to be set at the moment Tab
    // is pressed.
    void altTab() {
        key(XCB_KEY_PRESS, altLKeysym);
        tap(tabKeysym);
        key(XCB_KEY_RELEASE, altLKeysym);
    }

    // Shows the lock's stand-in, then puts the focus on another application's window.
    xcb_window_t showLockBehind(LockWindow& lock) {
        lock.setGeometry(0, 0, 400, 300);
        lock.show();
        // Asking for the id creates the native window if there is none yet. The wait matters
        // because X refuses a keyboard grab on a window that is not viewable.
        EXPECT_TRUE(waitUntil([&] { return desktop->isViewable(xcb_window_t(lock.winId())); }));
        const xcb_window_t other = desktop->show(aWindow().withGeometry({500, 500, 300, 200}));
        desktop->activate(other);
        return other;
    }

    std::unique_ptr<X11Connection> connection;
    // Borrowed from Qt, which owns the connection; it must not be closed here.
    xcb_connection_t* qt = nullptr;
};

TEST_F(X11KeyboardTest, TheGrabTakesAltTabAndSuperFromTheWindowManagerAndHandsThemToTheLock) {
    LockWindow lock;
    showLockBehind(lock);
    OtherClient daemon; // binds Super alone, as desktops bind their overview
    // Modifiers of 0 bind the key when nothing else is held, which is what pressing Super alone
    // amounts to.
    ASSERT_TRUE(daemon.grabKey(keycodeOf(superLKeysym), 0));

    X11KeyboardGrab grab(*connection, qt);
    grab.setTarget(xcb_window_t(lock.winId()));
    ASSERT_TRUE(grab.start());
    EXPECT_EQ(grab.grabWindow(), xcb_window_t(lock.winId()));
    // The temporary client disconnects at the end of the statement, so each such probe starts from
    // nothing.
    EXPECT_EQ(OtherClient().tryToGrabKeyboard(), XCB_GRAB_STATUS_ALREADY_GRABBED);

    altTab();
    tap(superLKeysym);
    // Qt names Super "Meta".
    EXPECT_TRUE(waitUntil([&] {
        return lock.presses.contains({Qt::Key_Tab, Qt::AltModifier}) &&
               lock.presses.contains({Qt::Key_Meta, Qt::MetaModifier});
    })) << "the lock window did not get Alt+Tab and Super";
    // Time for a window switch that should not come, so that the check below does not simply run
    // ahead of it.
    runEventLoop(150ms);
    // The grab gives its window the focus too, and Alt+Tab takes it nowhere else.
    EXPECT_EQ(desktop->activeWindow(), xcb_window_t(lock.winId())) << "the window manager switched windows";
    // While the keyboard is actively grabbed by one client, another client's passive grabs do not
    // trigger.
    EXPECT_EQ(daemon.keyPresses(), 0);

    // Without the grab the same keys reach the others: the test can tell.
    grab.stop();
    // Stopping twice on purpose: the second call has nothing to release and must do no harm.
    grab.stop();
    EXPECT_FALSE(grab.isRunning());
    tap(superLKeysym);
    // The count starts again after each call, and a tap contains one press, so exactly 1 is
    // expected here.
    EXPECT_EQ(daemon.keyPresses(), 1);
    EXPECT_EQ(OtherClient().tryToGrabKeyboard(), XCB_GRAB_STATUS_SUCCESS);
}

TEST_F(X11KeyboardTest, ALostGrabIsTakenAgain) {
    LockWindow lock;
    showLockBehind(lock);
    // Kept in a variable because the checks go on comparing with it later, and calling winId() on
    // a destroyed window would create a new one.
    const auto lockId = xcb_window_t(lock.winId());
    X11KeyboardGrab grab(*connection, qt);
    grab.setTarget(lockId);
    ASSERT_TRUE(grab.start());
    OtherClient intruder;
    // The loop runs first, so that the grab can notice its loss and react. The probe then comes
    // from another client, and would let the keyboard go again at once if it got it.
    const auto keyboardIsTaken = [&] {
        runEventLoop(100ms);
        return intruder.tryToGrabKeyboard() == XCB_GRAB_STATUS_ALREADY_GRABBED;
    };

    SCOPED_TRACE("Qt lets go, as when one of its popups closes");
    // The server lets a client release its own grab and no other, so this has to go out on Qt's
    // connection to break the one under test.
    xcb_ungrab_keyboard(qt, XCB_CURRENT_TIME);
    xcb_flush(qt);
    EXPECT_TRUE(keyboardIsTaken());
    EXPECT_EQ(grab.grabWindow(), lockId);

    SCOPED_TRACE("the lock window is unmapped: the root holds it until the window is back");
    // X ends an active grab by itself when the grab window stops being viewable, so the keyboard
    // has to be taken again on another window; the root is always mapped.
    lock.hide();
    EXPECT_TRUE(keyboardIsTaken());
    EXPECT_EQ(grab.grabWindow(), desktop->root());
    lock.show();
    EXPECT_TRUE(waitUntil([&] { return grab.grabWindow() == lockId; }));

    SCOPED_TRACE("the lock window is destroyed: the root keeps it");
    lock.destroy();
    EXPECT_TRUE(keyboardIsTaken());
    EXPECT_EQ(grab.grabWindow(), desktop->root());
    // The id of a destroyed window is worthless, so the target is cleared, while the grab itself
    // goes on running on the root.
    EXPECT_EQ(grab.target(), xcb_window_t(XCB_WINDOW_NONE));
    EXPECT_TRUE(grab.isRunning());
}

TEST_F(X11KeyboardTest, AKeyboardHeldForAMomentIsTakenAndOneHeldLongerFailsQuickly) {
    X11KeyboardGrab grab(*connection, qt);
    OtherClient holder;

    ASSERT_TRUE(holder.holdKeyboard());
    // The release has to come from another thread, as this one is inside start() at that time.
    // After 60 ms the keyboard is free, so start() must still be trying by then.
    std::thread letGo([&] {
        std::this_thread::sleep_for(60ms);
        holder.releaseKeyboard();
    });
    EXPECT_TRUE(grab.start());
    letGo.join();
    EXPECT_TRUE(grab.start());                     // already running
    EXPECT_EQ(grab.grabWindow(), desktop->root()); // no target yet
    grab.stop();

    ASSERT_TRUE(holder.holdKeyboard());
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(grab.start());
    // The other end of that patience: with the keyboard held throughout, start() has to give up
    // within 400 ms and not block the caller for longer.
    EXPECT_LT(timer.elapsed(), 400);
    EXPECT_FALSE(grab.isRunning());
    holder.releaseKeyboard();

    // A fresh start after a failure.
    EXPECT_TRUE(grab.start());
    EXPECT_EQ(holder.tryToGrabKeyboard(), XCB_GRAB_STATUS_ALREADY_GRABBED);
}

TEST_F(X11KeyboardTest, ShortcutGrabsHoldWhatIsFreeWithEveryLockAndReportWhatOthersHold) {
    const xcb_keycode_t h = keycodeOf('h');
    const xcb_keycode_t q = keycodeOf('q');
    const xcb_keycode_t superL = keycodeOf(superLKeysym);
    OtherClient holder; // a desktop that binds Super+H itself
    // Taken before the shortcuts are set up, so that exactly this combination is refused to them.
    ASSERT_TRUE(holder.grabKey(h, super));

    X11ShortcutGrabs shortcuts(*connection);
    shortcuts.setGroups(X11ShortcutGrabs::allGroups);
    EXPECT_TRUE(shortcuts.failed().contains("Super+H"))
        << shortcuts.failed().join(", ").toStdString();
    EXPECT_FALSE(shortcuts.failed().contains("Super+Q"));
    EXPECT_FALSE(shortcuts.failed().contains("Super"));
    // Every reported name is one of ours, in table order.
    const QStringList names = X11ShortcutGrabs::combinationNames();
    // Starting at -1 lets one comparison check three things: an unknown name has index -1 and
    // fails, a repeated name is not greater than the last, and a name out of order is smaller.
    qsizetype last = -1;
    for (const QString& name : shortcuts.failed()) {
        EXPECT_GT(names.indexOf(name), last) << name.toStdString();
        last = names.indexOf(name);
    }

    // A passive grab matches the modifier state exactly, locks included. Super+Q with Num Lock on
    // is therefore another combination than Super+Q, and each mixture of locks needs its own grab
    // to be held.
    const struct {
        const char* name;
        xcb_keycode_t keycode;
        uint16_t modifiers;
    } held[] = {
        {"Super+Q", q, super},
        {"Super+Q with Num Lock", q, super | numLock},
        {"Super+Q with Caps Lock and Num Lock", q, super | numLock | XCB_MOD_MASK_LOCK},
        {"Super alone", superL, 0},
        {"Super alone with Caps Lock", superL, XCB_MOD_MASK_LOCK},
    };
    OtherClient tester;
    for (const auto& c : held)
        EXPECT_FALSE(tester.grabKey(c.keycode, c.modifiers)) << c.name << " is not held";

    // The grabbed keys come to Tessilor's connection, not to the focused window.
    int presses = 0;
    // The listener writes to a local, so it is removed again below, before the local goes out of
    // scope.
    const int listener = connection->addListener([&](const xcb_generic_event_t& event) {
        presses += (event.response_type & 0x7f) == XCB_KEY_PRESS;
    });
    // Two presses are expected: Super on its own, and then q while Super is down.
    key(XCB_KEY_PRESS, superLKeysym);
    tap('q');
    key(XCB_KEY_RELEASE, superLKeysym);
    EXPECT_TRUE(waitUntil([&] { return presses == 2; }));
    connection->removeListener(listener);

    shortcuts.setGroups(0);
    EXPECT_TRUE(shortcuts.failed().isEmpty());
    drainEvents(*connection);
    for (const auto& c : held) {
        EXPECT_TRUE(tester.grabKey(c.keycode, c.modifiers)) << c.name << " is still held";
        // A grab that succeeded is given back at once, so that the tester keeps none of the keys.
        tester.ungrabKey(c.keycode, c.modifiers);
    }
}

TEST_F(X11KeyboardTest, ACombinationAnotherClientHoldsIsLoggedOnceWhateverComesAfter) {
    OtherClient holder;
    ASSERT_TRUE(holder.grabKey(keycodeOf('h'), super));
    // The message handler is a plain function pointer, so its lambda cannot capture and needs a
    // static list. Being static, the list is cleared in case the test runs again in the same
    // process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings.append(text);
        });
    {
        // The inner scope destroys the grabs before the old handler returns, so a warning from
        // their teardown would be counted too.
        X11ShortcutGrabs shortcuts(*connection);
        // A lock, a block between locks, another lock.
        for (const unsigned groups : {unsigned(X11ShortcutGrabs::allGroups), 0u,
                                      unsigned(X11ShortcutGrabs::switching), 0u,
                                      unsigned(X11ShortcutGrabs::allGroups)}) {
            shortcuts.setGroups(groups);
            // The refusal is reported afresh each time groups are set and disappears with none
            // set; it is the log line alone that must not repeat.
            EXPECT_EQ(shortcuts.failed().contains("Super+H"), groups != 0);
        }
    }
    qInstallMessageHandler(previous);
    const QStringList aboutSuperH =
        warnings.filter(QStringLiteral("another application holds"))
            .filter(QStringLiteral("Super+H"));
    EXPECT_EQ(aboutSuperH.size(), 1) << warnings.join('\n').toStdString();
}

} // namespace
