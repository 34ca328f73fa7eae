#pragma once

#include "values/SessionBlock.h"

#include <QList>
#include <QString>

#include <optional>

class SessionEngine;

// Which applications stay usable during a work block.
struct Lockdown {
    // The block's own allowed applications, then the always-allowed ones, without repeats.
    QList<QString> allowedApps;
    // Call applications, which the lockdown does not hide either.
    QList<QString> passThroughApps;

    friend bool operator==(const Lockdown&, const Lockdown&) = default;
};

// A browser tab the current work block does not allow.
struct SiteCover {
    QString bundleID; // the browser in front
    QString host;     // the tab's host, the whole address without one, or "This tab"
    SessionBlock block;
    std::optional<QString> reason; // why the tab could not be read; none when it was
    quint64 window = 0; // the browser window read, as the window system names it; 0: its front one
    bool everyTab = false; // with a reason: no tab of the browser can be read, not only this one

    friend bool operator==(const SiteCover&, const SiteCover&) = default;
};

// The windows of a running session, as the session engine drives them: the
// floating timer panel, the dims with their holes, the site cover and the
// lockdown of other applications. Main thread only.
class SessionPresenting {
public:
    SessionPresenting() = default;
    SessionPresenting(const SessionPresenting&) = delete;
    SessionPresenting& operator=(const SessionPresenting&) = delete;
    virtual ~SessionPresenting() = default;

    // Shows or updates the timer panel for `block`; a rest block also takes
    // the dims and the site cover away. The presenter must not keep `engine`
    // beyond the engine's life.
    virtual void show(SessionEngine* engine, const SessionBlock& block) = 0;
    // Dims every screen except the allowed applications' windows; with
    // `focusHeld` the keyboard focus is taken from the front application.
    virtual void setDim(bool visible, bool focusHeld) = 0;
    // Covers the browser window the cover names (its front window when it
    // names none), or removes the cover (none). A cover standing over the
    // same window and frame stays, and only what it says changes.
    virtual void showSiteCover(const std::optional<SiteCover>& cover) = 0;
    // Hides every other application (none undoes it); a lockdown equal to the
    // one in force changes nothing.
    virtual void applyLockdown(const std::optional<Lockdown>& lockdown) = 0;
    // Shows the running application with that identifier, or launches it.
    virtual void openApp(const QString& bundleID) = 0;
    // Brings the panel, and while dimmed Tessilor's own windows, to the front.
    virtual void raise() = 0;
    // Removes every window of a running session and undoes the lockdown.
    virtual void dismiss() = 0;
};
