#pragma once

#include "core/Calendar.h"
#include "session/SessionEngine.h"
#include "lock/EscHoldKeys.h"
#include "lock/PresentationOptions.h"
#include "lock/WindowControl.h"
#include "platform/Clock.h"
#include "session/HiddenWindows.h"
#include "session/SessionPresenting.h"
#include "ui/session/PresenterChrome.h"
#include "ui/session/SiteCoverWindow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppIdentity;
class AppRegistry;
class ApplicationCatalogue;
class AccessibilitySwitch;
class CoverWindows;
class DimLayer;
class EscKeyWatch;
class LinuxPlatform;
class QQmlEngine;
class QQuickWindow;
class QScreen;
class QWindow;
class ShortcutSwallowing;
class TimerCardModel;
struct ActivatedApp;
struct RunningApp;

// The windows of a running session on the desktop: the floating timer panel,
// one dim per screen with holes over the allowed applications, the cover over
// a browser tab the block does not allow, the pause and end-early dialogs
// over a backdrop, the five-second Esc hold that opens the end-early dialog,
// and the lockdown that hides other applications during a work block.
//
// One presenter lives for the whole process; the session engine drives it
// through SessionPresenting. Every operation may be called in any state.
// Leaving Tessilor while a session runs (quit, SIGTERM) first dismisses it,
// so hidden applications come back and minimised windows are restored; the
// destructor does the same. Main thread only.
class SessionPresenter final : public QObject, public SessionPresenting {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the service container")

public:
    struct Collaborators {
        Clock& clock;
        CoverWindows& covers;
        AppRegistry& apps;
        AppWindows& appWindows;
        PresentationRequests& presentation;
        ShortcutSwallowing& shortcuts;
        EscKeyWatch& escKeys;
        ApplicationCatalogue& catalogue;
        AppIdentity& identity;
        // Times of day in the dialogs and the card are written in it.
        std::function<Calendar()> calendar;
        // Where the windows a work block hid are written down while they are
        // hidden; none: nowhere. What an earlier process left there is given
        // back when the presenter is made.
        QString hiddenWindowsFile = {};
        // The desktop's accessibility switch, which the cover offers to turn
        // on when a tab could not be read for it being off; none: not offered.
        AccessibilitySwitch* tabs = nullptr;
    };

    static constexpr Clock::Duration escInterval{50};
    static constexpr double escHoldSeconds = 5.0;
    static constexpr int panelInset = 40;  // the card's padding inside the panel
    // The card's distance from the free area's edges: no less than its
    // padding, so the whole window stays on screen.
    static constexpr int panelMargin = panelInset;

    // The desktop's own facilities, as the shell hands them in. Build the
    // presenter after the platform and destroy it before.
    static Collaborators collaborators(LinuxPlatform& platform, std::function<Calendar()> calendar);

    explicit SessionPresenter(Collaborators collaborators, QObject* parent = nullptr);
    ~SessionPresenter() override;

    // SessionPresenting.
    void show(SessionEngine* engine, const SessionBlock& block) override;
    void setDim(bool visible, bool focusHeld) override;
    void showSiteCover(const std::optional<SiteCover>& cover) override;
    void applyLockdown(const std::optional<Lockdown>& lockdown) override;
    void openApp(const QString& bundleID) override;
    void raise() override;
    void dismiss() override;

    // The dialogs: pause only while the current run is active; end early
    // whenever a session is current.
    Q_INVOKABLE void showPauseDialog();
    Q_INVOKABLE void showOverrideDialog();
    // The dialogs' buttons. The reason goes to the engine as typed.
    Q_INVOKABLE void confirmPause(int minutes, const QString& reason);
    Q_INVOKABLE void confirmEndEarly(const QString& reason);
    Q_INVOKABLE void closeDialog();

    // Esc seen by Tessilor's own windows or by the desktop-wide watch.
    void handleEscKey(bool pressed, quint64 stamp, bool autoRepeat);
    // Rebuilds the dims for the screens there are now, showing them again as they were.
    void screensChanged();
    // Recomputes every dim's holes from the window list.
    void updateHoles();

    PresenterChrome* chrome() { return &chrome_; }
    // Called when the lockdown's shortcut swallowing cannot start (no capability).
    std::function<void()> onTapFailed = [] {};

    // For tests and the desktop checks.
    const QList<QQuickWindow*> dimWindows() const;
    QList<QList<QRectF>> dimHoles() const;
    bool dimVisible() const { return dimVisible_; }
    bool dimFocusHeld() const { return dimFocusHeld_; }
    QQuickWindow* panel() const { return panel_.get(); }
    QWindow* focusHolder() const { return focusHolder_.get(); }
    std::optional<QPoint> panelOrigin() const { return panelOrigin_; }
    QQuickWindow* coverWindow() const { return siteCover_.window(); }
    const std::optional<QString>& coverKey() const { return siteCover_.key(); }
    QQuickWindow* dialog() const { return dialog_.get(); }
    qsizetype backdropCount() const { return qsizetype(backdrops_.size()); }
    const std::optional<Lockdown>& lockdown() const { return lockdown_; }
    const QSet<qint64>& hiddenByUs() const { return hiddenByUs_; }
    const QList<QPointer<QQuickWindow>>& raisedWindows() const { return raised_; }
    const EscHoldTracker& escTracker() const { return escHold_.tracker(); }
    SessionEngine* engine() const { return engine_; }

protected:
    // Esc, wherever in Tessilor it is pressed while a session shows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Presses on the dims and the backdrops, and the window manager closing a dim.
    class OwnWindowEvents;
    bool ownWindowEvent(QObject* watched, QEvent* event);
    void watchOwnWindow(QWindow* window);
    std::unique_ptr<OwnWindowEvents> ownWindowEvents_;

    struct Dim {
        std::unique_ptr<QQuickWindow> window;
        DimLayer* layer = nullptr; // owned by the window's content
        QRect screen;              // the screen it covers
    };

    // The panel.
    void showTimerPanel(SessionEngine* engine);
    void placePanel();
    // Where the panel stands at its size now: at its place, moved the least
    // to lie inside the free area (as a larger card may need).
    QPoint panelSpot() const;
    void keepPanelInFreeArea();
    void rememberPanelPlace();
    // Tells the card how tall it may be: the free area it stands in.
    void fitCardToFreeArea();
    // Tessilor's windows in use over the dims: all of them, or those shown
    // since the last raise.
    enum class OwnWindows { all, newlyShown };
    void raiseOwnWindows(OwnWindows which);
    // One of Tessilor's windows has the keys because the user turned to it.
    bool inUseByUser() const;
    bool isOurs(QWindow* window) const;
    // Panel, cover and an open dialog above the dims, in that order.
    void restackAboveDims();

    // Dims.
    void makeDimWindows();
    // Takes the keyboard away from the application in front: what is typed goes nowhere.
    void holdFocus();
    void stopHoles();
    QSet<qint64> allowedPids(const QList<RunningApp>& apps) const;
    void scheduleHoleUpdate();

    // Lockdown.
    void hideDisallowedApps();
    void hideAfterFullScreenExit(qint64 pid, bool askAllowed);
    void onAppActivated(const ActivatedApp& app);
    bool isAllowed(const std::optional<QString>& appId) const;
    bool listed(const QString& appId) const;
    // Writes down the process's shown windows before they are hidden.
    void rememberHidden(qint64 pid);
    void unhideAll();

    // Hides a window now and destroys it on the event loop's next turn: a
    // click in its own view may be what took it down, and a QML object must
    // not go while one of its handlers runs.
    void retire(std::unique_ptr<QQuickWindow> window);

    // Dialogs and Esc.
    void showDialog(const QString& file, const QVariantMap& properties);
    void installEscMonitors();
    void removeEscMonitors();
    void escHoldTick();
    void cancelEscHold();
    // Stops the hold's timer and shows it at rest.
    void resetEscHold();

    Clock& clock_;
    CoverWindows& covers_;
    AppRegistry& apps_;
    ShortcutSwallowing& shortcuts_;
    EscKeyWatch& escKeys_;
    ApplicationCatalogue& catalogue_;
    AppIdentity& identity_;
    std::function<Calendar()> calendar_;
    qint64 ownPid_;

    // Made with the first window: a day without a session never pays for it.
    std::unique_ptr<QQmlEngine> qml_;
    QQmlEngine& qml();
    QPointer<SessionEngine> engine_;
    PresenterChrome chrome_;
    TimerCardModel* cardModel_ = nullptr;

    std::vector<std::unique_ptr<Dim>> dims_;
    bool dimVisible_ = false;
    bool dimFocusHeld_ = false;
    std::unique_ptr<QWindow> focusHolder_; // has the keys while the dims hold them
    TimerHandle pendingHoles_;

    std::unique_ptr<QQuickWindow> panel_;
    // The panel's place: where the user moved it, else its corner. Moves that
    // keep a larger card on screen leave it as it is.
    std::optional<QPoint> panelOrigin_;
    QList<QMetaObject::Connection> panelMoves_;
    std::vector<std::unique_ptr<QQuickWindow>> backdrops_;
    std::unique_ptr<QQuickWindow> dialog_;
    QList<QPointer<QQuickWindow>> raised_;
    QList<QPointer<QQuickWindow>> retired_; // hidden, their deletion queued

    bool escMonitors_ = false;
    EscHoldKeys escHold_{escHoldSeconds};
    TimerHandle escTimer_;

    std::optional<Lockdown> lockdown_;
    PresentationOptions presentation_;
    WindowControl windowControl_;
    QSet<qint64> hiddenByUs_;
    AppWindows& appWindows_;
    QString hiddenWindowsFile_;
    QList<HiddenWindows::Entry> outOfSight_; // as written to hiddenWindowsFile_
    QMetaObject::Connection activationObserver_;
    QMetaObject::Connection windowsObserver_;
    // After the windows it retires into and the QML engine its view is made
    // with, so it goes before them.
    SiteCoverWindow siteCover_;
};

class SessionPresenter::OwnWindowEvents : public QObject {
public:
    explicit OwnWindowEvents(SessionPresenter& presenter) : presenter_(presenter) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return presenter_.ownWindowEvent(watched, event);
    }

private:
    SessionPresenter& presenter_;
};
