#include "platform/x11/X11Capability.h"

#include <gtest/gtest.h>

namespace {

const QString needsX11 = QStringLiteral(
    "Tessilor can lock the screen only in an X11 session, and no display was found.");
const QString onWayland =
    QStringLiteral("Tessilor can lock the screen only in an X11 session. This desktop runs "
                   "Wayland: choose an X11 (Xorg) session at the login screen.");

TEST(X11Capability, HoldsOnlyWithQtOnX11AndOurOwnConnectionUp) {
    const struct {
        const char* name;
        X11Capability::Session session;
        QString reason;
    } cases[] = {
        {"X11 session", {"xcb", false, true}, {}},
        {"Wayland session, Qt on XWayland", {"xcb", true, true}, onWayland},
        {"Qt on Wayland", {"wayland-egl", false, false}, onWayland},
        {"no X connection", {"xcb", false, false}, needsX11},
        {"Qt offscreen", {"offscreen", false, true}, needsX11},
        {"no display at all", {"", false, false}, needsX11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(X11Capability::missingReasonFor(c.session), c.reason);
    }
}

TEST(X11Capability, WithoutADisplayItIsMissingAndCannotBeRequested) {
    X11Capability capability(nullptr);
    EXPECT_FALSE(capability.isTrusted());
    EXPECT_FALSE(capability.requestTrust());
    EXPECT_FALSE(capability.missingReason().isEmpty());
    capability.openSettings(); // nothing to open, and no harm
}

} // namespace
