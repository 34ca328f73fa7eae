#pragma once

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11CoverWindows.h"
#include "platform/x11/X11KeyboardGrab.h"

#include <gtest/gtest.h>

#include <memory>

// Tessilor's covering windows on the test display, as the application makes
// them: over a connection of their own beside Qt's. Fails the test where Qt
// does not run on X11.
inline void openCoverWindows(std::unique_ptr<X11Connection>& connection,
                             std::unique_ptr<X11CoverWindows>& covers) {
    connection = X11Connection::open();
    ASSERT_TRUE(connection);
    ASSERT_NE(X11KeyboardGrab::qtConnection(), nullptr) << "Qt does not run on X11";
    covers = std::make_unique<X11CoverWindows>(*connection, X11KeyboardGrab::qtConnection());
}
