/*
 * Checks which changes of the active window are announced through SystemSignals, using real
 * windows on a test display. The fixture opens a connection separate from the desktop helper's;
 * each test builds a watcher on it and then lets the helper change the desktop. Signals are
 * counted with a spy, or raw events with a listener. Since events arrive asynchronously, an
 * expected one is waited for, while an unwanted one is ruled out by settling first and counting
 * afterwards.
 */
#include "DesktopFixture.h"

#include "platform/SystemSignals.h"
#include "platform/x11/X11ActivationWatcher.h"
#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

class X11ActivationWatcherTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
    }

    // Every event sent before now has reached the watcher.
    void settle() {
        // The order matters: the helper's requests have to be through the server before this
        // connection is drained, or the events they cause could still be on their way.
        desktop->sync();
        drainEvents(*connection);
    }

    std::unique_ptr<X11Connection> connection;
    SystemSignals systemSignals;
};

TEST_F(X11ActivationWatcherTest, AnnouncesAnotherWindowComingToTheFrontButNotOurOwn) {
    const xcb_window_t films = desktop->show(aWindow().withPid(foreignPid(1)).withClass("Films"));
    const xcb_window_t notes = desktop->show(aWindow().withPid(foreignPid(2)).withClass("Notes"));
    const xcb_window_t ours =
        desktop->show(aWindow().withPid(QCoreApplication::applicationPid()).withClass("Tessilor"));
    // Films is in front before the watcher and the spy exist, so the count starts at zero and
    // activating Notes is a real change.
    desktop->activate(films);

    X11ActivationWatcher watcher(*connection, systemSignals);
    QSignalSpy activated(&systemSignals, &SystemSignals::applicationActivated);

    desktop->activate(notes);
    EXPECT_TRUE(waitUntil([&] { return activated.count() == 1; }));

    // Waiting cannot prove that nothing happens, so everything pending is pushed through before
    // the count is checked to be still 1.
    desktop->activate(ours);
    settle();
    EXPECT_EQ(activated.count(), 1);

    desktop->activate(films);
    EXPECT_TRUE(waitUntil([&] { return activated.count() == 2; }));
    // The wait above ends as soon as the count is 2; settling once more would expose a duplicate
    // announcement of the same change.
    settle();
    EXPECT_EQ(activated.count(), 2);
}

TEST_F(X11ActivationWatcherTest, AnActivationReadWhileWaitingForAReplyIsStillAnnounced) {
    const xcb_window_t films = desktop->show(aWindow().withPid(foreignPid(1)).withClass("Films"));
    const xcb_window_t notes = desktop->show(aWindow().withPid(foreignPid(2)).withClass("Notes"));
    desktop->activate(films);
    X11ActivationWatcher watcher(*connection, systemSignals);
    QSignalSpy activated(&systemSignals, &SystemSignals::applicationActivated);

    // Without running the event loop: the announcement waits unread on the socket.
    desktop->requestActivation(notes);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The active window is polled through the helper, because waitUntil would run the event loop
    // and let the watcher read the event in the ordinary way.
    while (desktop->activeWindow() != notes && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the window manager's last words
    // A request of another part of Tessilor on the same connection reads it
    // into xcb's queue, where the socket notifier cannot see it.
    std::free(xcb_get_input_focus_reply(connection->xcb(), xcb_get_input_focus(connection->xcb()),
                                        nullptr));
    EXPECT_TRUE(waitUntil([&] { return activated.count() == 1; }, std::chrono::seconds(1)));
}

TEST_F(X11ActivationWatcherTest, KeepsOtherRootEventsThisConnectionAsksFor) {
    // Another part of Tessilor already listens for windows coming and going.
    const uint32_t structure = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Setting the event mask replaces this client's whole mask on that window, so a watcher that
    // wrote its own bits alone would erase this one.
    xcb_change_window_attributes(connection->xcb(), connection->root(), XCB_CW_EVENT_MASK,
                                 &structure);
    const X11ActivationWatcher watcher(*connection, systemSignals);
    int created = 0;
    connection->addListener([&](const xcb_generic_event_t& event) {
        // The top bit marks an event sent by another client, so it is masked off: 0x90 and 0x10
        // both count as a create event.
        if ((event.response_type & 0x7f) == XCB_CREATE_NOTIFY)
            ++created;
    });
    desktop->goneWindow();
    settle();
    EXPECT_GE(created, 1);
}

} // namespace
