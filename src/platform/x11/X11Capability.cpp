/*
 * Works out whether the screen can be locked here: the Qt platform, the environment and the state
 * of the X connection are gathered into a Session, which is turned into a sentence for the user.
 * An empty sentence means yes, so the answer and its explanation cannot disagree.
 */
#include "platform/x11/X11Capability.h"

#include "platform/x11/X11Connection.h"

#include <QGuiApplication>

X11Capability::X11Capability(X11Connection* connection) : connection_(connection) {}

bool X11Capability::isTrusted() const {
    return missingReason().isEmpty();
}

bool X11Capability::requestTrust() {
    return isTrusted();
}

void X11Capability::openSettings() {}

QString X11Capability::missingReason() const {
    return missingReasonFor(currentSession());
}

QString X11Capability::missingReasonFor(const Session& session) {
    // A Wayland session wins over a working X connection: under XWayland the
    // grab and the covering windows would reach X clients only.
    if (session.waylandSession || session.qtPlatform.startsWith(QLatin1String("wayland")))
        return QStringLiteral("Tessilor can lock the screen only in an X11 session. This desktop "
                              "runs Wayland: choose an X11 (Xorg) session at the login screen.");
    // Both halves are needed: Qt may draw on another platform while the X connection is up, or the
    // connection may have broken since it was opened.
    if (session.qtPlatform != QLatin1String("xcb") || !session.x11Connected)
        return QStringLiteral(
            "Tessilor can lock the screen only in an X11 session, and no display was found.");
    return {};
}

X11Capability::Session X11Capability::currentSession() const {
    Session session;
    // Without an application object the platform stays empty, which counts as no display.
    if (qGuiApp != nullptr)
        session.qtPlatform = QGuiApplication::platformName();
    // Either sign is enough, and an empty WAYLAND_DISPLAY counts as unset.
    session.waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                             qEnvironmentVariable("XDG_SESSION_TYPE")
                                     .compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
    session.x11Connected =
        connection_ != nullptr && xcb_connection_has_error(connection_->xcb()) == 0;
    return session;
}
