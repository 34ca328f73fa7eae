#pragma once

#include "core/GuardedCallback.h"
#include "lock/EscHoldKeys.h"
#include "lock/OverlayPresenting.h"
#include "platform/Clock.h"
#include "ui/design/QmlEngineSource.h"
#include "ui/lock/OverlayModel.h"
#include "ui/lock/DesktopChords.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QWindow>

#include <functional>
#include <list>
#include <memory>

class CoverWindows;
class EscKeyWatch;
class KeyboardCapture;
class QKeyEvent;
class QQmlComponent;
class QScreen;

// The lock on screen: one covering window per screen, above everything, the
// card on the primary screen's window only (the others show the background),
// the keyboard delivered to that window, and the five-second Esc hold that
// asks the lock engine to skip the lock.
//
// Keys act on the lock only when they reach the lock's own windows, and not
// at all while a prompt over the lock holds the keyboard; Esc is also read
// from the desktop-wide watch, which knows a fresh press from a repeat where
// the toolkit may not (it never saw the release of an Esc held on as the last
// lock lifted); chords with Super,
// Meta or Hyper type nothing on either. A lock that comes cancels Tessilor's
// open dialogs, whose modality would keep its keys and clicks. Every window is
// rebuilt from the current screens when a screen comes, goes or moves. Times
// come from the clock handed in (the hold's 0.05 s progress timer, the 0.25 s
// fade). Main thread only.
class OverlayWindowController final : public QObject, public OverlayPresenting {
    Q_OBJECT

public:
    static constexpr double holdSeconds = 5.0;
    static constexpr Clock::Duration escTickInterval{50};
    static constexpr Clock::Duration fadeDuration{250};

    struct Collaborators {
        QmlEngineSource engine;
        CoverWindows& covers;
        KeyboardCapture& keyboard;
        EscKeyWatch& escKeys;
        Clock& clock;
    };

    explicit OverlayWindowController(Collaborators collaborators, QObject* parent = nullptr);
    ~OverlayWindowController() override;

    void show(LockKind kind, QuizSession* session) override;
    void hide() override;
    void suspend() override;
    void resume() override;
    bool isShowing() const override { return !windows_.isEmpty() && !suspended_; }

    OverlayModel& model() { return model_; }
    // Called once for each completed hold; does nothing once `owner` is gone.
    void setOnEscHold(QObject* owner, std::function<void()> callback) {
        onEscHold_.set(owner, std::move(callback));
    }

    // The windows, in the order of the screens; the key window shows the card.
    QList<QQuickWindow*> windows() const;
    QQuickWindow* keyWindow() const;
    bool isSuspended() const { return suspended_; }
    // Windows still fading out.
    int fadingWindowCount() const;
    const EscHoldTracker& tracker() const { return escKeys_.tracker(); }

    // A key event that reached one of the lock's windows; true swallows it.
    bool handleKeyEvent(const QKeyEvent& event);
    // Tessilor stopped being the active application: a running hold ends.
    void cancelEscHold();

    // A prompt over the lock takes the keyboard / gives it back.
    void promptOpened(QWindow* prompt);
    void promptClosed();
    bool promptOpen() const { return prompt_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickWindow* makeWindow(QScreen* screen, bool takesKeyboardFocus);
    void rebuildWindows();
    void presentWindows();
    void startMonitoring();
    void stopMonitoring();
    void escKey(bool press, quint64 stamp, bool autoRepeat);
    void startEscTimer();
    void escTick();
    void screensChanged();
    void watchScreen(QScreen* screen);
    void routeKeyboard();
    void retire(QQuickWindow* window);

    QmlEngineSource engine_;
    CoverWindows& covers_;
    KeyboardCapture& keyboard_;
    EscKeyWatch& escWatch_;
    Clock& clock_;
    OverlayModel model_;
    GuardedCallback<void()> onEscHold_;
    std::unique_ptr<QQmlComponent> component_;

    QList<QPointer<QQuickWindow>> windows_;
    bool suspended_ = false;
    // Whether keys on the lock's windows act on it (the key monitor).
    bool monitoring_ = false;
    bool watchingEsc_ = false;
    EscHoldKeys escKeys_{holdSeconds};
    DesktopChords desktopChords_;
    TimerHandle escTimer_;
    struct Fade {
        QList<QPointer<QQuickWindow>> windows;
        TimerHandle timer;
    };
    std::list<Fade> fades_;
    QList<QPointer<QQuickWindow>> retired_;
    QPointer<QWindow> prompt_;
    bool rebuildPending_ = false;
};
