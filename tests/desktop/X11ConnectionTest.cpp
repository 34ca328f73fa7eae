#include "DesktopFixture.h"

#include "platform/x11/X11AppRegistry.h"
#include "platform/x11/X11Connection.h"
#include "platform/SystemSignals.h"
#include "platform/fake/FakeAppIdentity.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class X11ConnectionTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
    }

    uint32_t rootEvents() {
        xcb_connection_t* c = connection->xcb();
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            c, xcb_get_window_attributes(c, connection->root()), nullptr);
        const uint32_t mask = attributes != nullptr ? attributes->your_event_mask : 0;
        std::free(attributes);
        return mask;
    }

    std::unique_ptr<X11Connection> connection;
};

} // namespace

// Two parts of Tessilor want the same bit on the root: the one that lets go
// first leaves it with the other; what was selected before stays.
TEST_F(X11ConnectionTest, AnEventBitStaysSelectedWhileAnyPartStillWantsIt) {
    constexpr uint32_t substructure = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    constexpr uint32_t property = XCB_EVENT_MASK_PROPERTY_CHANGE;
    ASSERT_EQ(rootEvents() & substructure, 0u);
    connection->addRootPropertyListener(connection->atom("_NET_ACTIVE_WINDOW"), [] {});
    ASSERT_NE(rootEvents() & property, 0u);

    ASSERT_TRUE(connection->selectEvents(connection->root(), substructure | property));
    ASSERT_TRUE(connection->selectEvents(connection->root(), substructure));
    connection->deselectEvents(connection->root(), substructure | property);
    EXPECT_EQ(rootEvents() & (substructure | property), substructure | property);
    connection->deselectEvents(connection->root(), substructure);
    EXPECT_EQ(rootEvents() & (substructure | property), property);

    EXPECT_FALSE(connection->selectEvents(desktop->goneWindow(), substructure));
}

// The window registry stops watching the desktop's windows (the dims go at a
// pause) while another part still watches the stacking: its events keep coming.
TEST_F(X11ConnectionTest, TheRegistryLettingGoLeavesOtherWatchersTheirEvents) {
    FakeAppIdentity identity;
    SystemSignals systemSignals;
    X11AppRegistry registry(*connection, identity, systemSignals);
    registry.watchWindows(true);
    ASSERT_TRUE(connection->selectEvents(connection->root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY));
    registry.watchWindows(false);

    int configured = 0;
    connection->addListener([&](const xcb_generic_event_t& event) {
        configured += (event.response_type & 0x7f) == XCB_CONFIGURE_NOTIFY ? 1 : 0;
    });
    desktop->show(aWindow());
    EXPECT_TRUE(waitUntil([&] {
        connection->dispatchPending();
        return configured > 0;
    })) << "no stacking event reached the connection";
}
