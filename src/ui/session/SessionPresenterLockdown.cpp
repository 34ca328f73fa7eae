/*
 * Keeps applications outside the lockdown's lists out of sight, and gives them back when it ends.
 * Setting a lockdown sweeps the running applications once; later ones are caught as they come to
 * the front, which also brings up the dims. Both paths leave full screen first and hide from the
 * callback, where the lockdown and the process are checked again. What was hidden is recorded on
 * the way, and unhideAll works from those records.
 */
#include "ui/session/SessionPresenter.h"

#include "platform/AppIdentity.h"
#include "platform/AppRegistry.h"
#include "platform/ApplicationCatalogue.h"
#include "platform/ShortcutSwallowing.h"

void SessionPresenter::applyLockdown(const std::optional<Lockdown>& next) {
    if (!next && !lockdown_)
        return;
    // With both lists unchanged only the sweep runs again, for applications started or shown
    // since; the presentation, shortcuts and activation connection stay as they are.
    if (next && lockdown_ && next->allowedApps == lockdown_->allowedApps &&
        next->passThroughApps == lockdown_->passThroughApps) {
        hideDisallowedApps();
        return;
    }
    // Stored before anything below, because the sweep reads it. At the end of a lockdown this also
    // makes a full-screen exit still pending hide nothing after unhideAll.
    lockdown_ = next;
    if (next) {
        // Locking the presentation also brings Tessilor forward.
        presentation_.lock();
        if (!shortcuts_.isRunning() && !shortcuts_.start())
            onTapFailed();
        // One lockdown can replace another without a release between; a second connection would
        // handle each activation twice.
        if (!activationObserver_) {
            activationObserver_ = connect(&apps_, &AppRegistry::appActivated, this,
                                          &SessionPresenter::onAppActivated);
        }
        hideDisallowedApps();
        return;
    }
    shortcuts_.stop();
    presentation_.restore();
    disconnect(activationObserver_);
    activationObserver_ = {};
    unhideAll();
}

bool SessionPresenter::listed(const QString& appId) const {
    if (!lockdown_)
        return false;
    for (const QList<QString>* list : {&lockdown_->allowedApps, &lockdown_->passThroughApps}) {
        for (const QString& stored : *list) {
            if (identity_.sameApp(stored, appId))
                return true;
        }
    }
    return false;
}

// Without a lockdown everything is allowed. Under one, an application without an id is refused, as
// it can match neither list.
bool SessionPresenter::isAllowed(const std::optional<QString>& appId) const {
    if (!lockdown_)
        return true;
    if (!appId)
        return false;
    return *appId == tessilorAppId() || listed(*appId);
}

void SessionPresenter::hideDisallowedApps() {
    if (!lockdown_)
        return;
    for (const RunningApp& app : apps_.runningApps()) {
        if (!app.regular || app.hidden || app.pid == ownPid_ || isAllowed(app.appId))
            continue;
        // The callback takes the pid by value and a guarded pointer, so it depends neither on this
        // list nor on the presenter still existing.
        const qint64 pid = app.pid;
        QPointer<SessionPresenter> self(this);
        windowControl_.exitFullScreen(pid, [self, pid] {
            if (self)
                self->hideAfterFullScreenExit(pid, true);
        });
    }
}

// The sweep passes askAllowed as true, so an application allowed in the meantime is spared; an
// activation was already judged and passes false.
void SessionPresenter::hideAfterFullScreenExit(qint64 pid, bool askAllowed) {
    if (!lockdown_)
        return;
    std::optional<RunningApp> found;
    for (const RunningApp& app : apps_.runningApps()) {
        if (app.pid == pid) {
            found = app;
            break;
        }
    }
    if (!found)
        return; // it quit meanwhile
    if (askAllowed && isAllowed(found->appId))
        return;
    // Must come before hiding: rememberHidden skips minimised windows, so after minimizeAll it
    // would find none to record.
    rememberHidden(pid);
    if (windowControl_.hide(pid))
        hiddenByUs_.insert(pid);
    else
        windowControl_.minimizeAll(pid);
}

void SessionPresenter::onAppActivated(const ActivatedApp& app) {
    if (!lockdown_)
        return;
    if (app.pid && *app.pid == ownPid_)
        return;
    if (app.appId && (*app.appId == tessilorAppId() || listed(*app.appId)))
        return;
    if (app.pid) {
        for (const RunningApp& running : apps_.runningApps()) {
            if (running.pid != *app.pid || !running.regular)
                continue;
            const qint64 pid = running.pid;
            QPointer<SessionPresenter> self(this);
            windowControl_.exitFullScreen(pid, [self, pid] {
                if (self)
                    self->hideAfterFullScreenExit(pid, false);
            });
            break;
        }
    }
    // Reached even when the application has no pid or is not a regular one: the dims then cover it
    // though nothing is hidden.
    setDim(true, true);
}

void SessionPresenter::rememberHidden(qint64 pid) {
    if (hiddenWindowsFile_.isEmpty())
        return;
    const auto windows = appWindows_.windows(pid);
    if (!windows)
        return;
    bool added = false;
    for (const AppWindows::WindowId window : *windows) {
        // A window whose state cannot be read counts as minimised and is left out.
        const HiddenWindows::Entry entry{pid, window};
        // Minimised already: the user's, not ours to give back.
        if (outOfSight_.contains(entry) || appWindows_.isMinimized(window).value_or(true))
            continue;
        outOfSight_.append(entry);
        added = true;
    }
    if (added)
        HiddenWindows::save(hiddenWindowsFile_, outOfSight_);
}

void SessionPresenter::unhideAll() {
    windowControl_.restoreMinimized();
    for (const qint64 pid : std::as_const(hiddenByUs_))
        windowControl_.unhide(pid);
    hiddenByUs_.clear();
    if (!outOfSight_.isEmpty()) {
        outOfSight_.clear();
        HiddenWindows::save(hiddenWindowsFile_, {});
    }
}

void SessionPresenter::openApp(const QString& bundleID) {
    for (const RunningApp& app : apps_.runningApps()) {
        if (!app.appId || !identity_.sameApp(bundleID, *app.appId))
            continue;
        // A lockdown may have hidden it, so it is shown again before it is activated.
        if (app.hidden)
            windowControl_.unhide(app.pid);
        apps_.activate(app.pid);
        return;
    }
    catalogue_.launch(bundleID);
}
