/*
 * Puts up, takes down and rebuilds the lock's windows and feeds the model they share. Showing goes
 * through rebuildWindows, which makes fresh windows, presents them and routes the keyboard; hiding
 * moves them into a timed fade that ends in retire. Esc arrives from the desktop-wide watch and
 * from the windows' own events, meets in escKey and is timed by a repeating tick that fires the
 * hold callback. A prompt over the lock diverts the keyboard and mutes both paths until it closes.
 * Suspending keeps the windows listed but hidden, so isShowing turns false without the lock being
 * dropped.
 */
#include "ui/lock/OverlayWindowController.h"

#include "platform/CoverWindows.h"
#include "platform/EscKeyWatch.h"
#include "platform/KeyboardCapture.h"
#include "ui/lock/ModalWindows.h"

#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include <utility>

OverlayWindowController::OverlayWindowController(Collaborators c, QObject* parent)
    : QObject(parent), engine_(c.engine), covers_(c.covers), keyboard_(c.keyboard),
      escWatch_(c.escKeys), clock_(c.clock) {
    // Screens that come, go or move rebuild every window, once per turn.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { screensChanged(); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { screensChanged(); });
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    // While Tessilor is inactive the release of Esc may go to another application, so a running
    // hold is dropped rather than left to complete.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive)
                    cancelEscHold();
            });
    // handleKeyEvent keeps to the same two conditions, so the watch cannot start a hold at a time
    // when the windows' own keys could not.
    connect(&escWatch_, &EscKeyWatch::escPressed, this, [this](quint64 stamp, bool autoRepeat) {
        if (monitoring_ && !prompt_)
            escKey(true, stamp, autoRepeat);
    });
    connect(&escWatch_, &EscKeyWatch::escReleased, this, [this](quint64 stamp) {
        if (monitoring_ && !prompt_)
            escKey(false, stamp, false);
    });
}

// The body runs before the members are destroyed, so the windows go while the model and the
// component still exist. A window already deleted has left null in its guarded pointer, and
// deleting null does nothing.
OverlayWindowController::~OverlayWindowController() {
    if (watchingEsc_)
        escWatch_.stop();
    for (const QPointer<QQuickWindow>& window : std::as_const(windows_))
        delete window.data();
    for (const Fade& fade : fades_)
        for (const QPointer<QQuickWindow>& window : fade.windows)
            delete window.data();
    for (const QPointer<QQuickWindow>& window : std::as_const(retired_))
        delete window.data();
}

// Deleted on the next turn (it may be handling an event right now), or with
// the controller, whichever comes first.
void OverlayWindowController::retire(QQuickWindow* window) {
    window->hide();
    window->deleteLater();
    // Entries whose deferred deletion has run are null by now; dropping them keeps the list from
    // growing with each rebuild.
    retired_.removeAll(nullptr);
    retired_.append(window);
}

void OverlayWindowController::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this] { screensChanged(); });
}

void OverlayWindowController::screensChanged() {
    if (rebuildPending_)
        return;
    // Several signals in one turn, say a screen added and the primary one changed, find the flag
    // set and share a single queued rebuild.
    rebuildPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the rebuild, so a screen change during it can queue another.
            rebuildPending_ = false;
            // A suspended lock is left alone; resume builds from the screens present at that time.
            if (isShowing())
                rebuildWindows();
        },
        Qt::QueuedConnection);
}

// MARK: - Presenting

void OverlayWindowController::show(LockKind kind, QuizSession* session) {
    ModalWindows::cancelAll();
    // The model is filled before the windows are made, so they load with this lock's kind and
    // session.
    model_.setKind(kind);
    model_.setSession(session);
    model_.setEscProgress(0);
    suspended_ = false;
    rebuildWindows();
    // Drops the tick timer and chord state of a lock that was already up; the new EscHoldKeys then
    // carries no earlier press.
    stopMonitoring();
    escKeys_ = EscHoldKeys(holdSeconds);
    startMonitoring();
}

void OverlayWindowController::hide() {
    stopMonitoring();
    // Copying and emptying the list makes isShowing false, so routeKeyboard clears the key window
    // unless a prompt holds the keyboard.
    const QList<QPointer<QQuickWindow>> old = windows_;
    windows_.clear();
    suspended_ = false;
    routeKeyboard();
    // With nothing to fade there is no timer to wait for, so the session goes at once.
    if (old.isEmpty()) {
        model_.setSession(nullptr);
        return;
    }
    for (const QPointer<QQuickWindow>& window : old) {
        if (!window)
            continue;
        // Clicks pass through a lock that is going away.
        covers_.setClickThrough(window, true);
        window->setProperty("fading", true);
    }
    // Fades that ended are dropped here, never from inside their own timer.
    fades_.remove_if([](const Fade& fade) { return !fade.timer.isActive(); });
    // A std::list keeps its iterators valid while other fades come and go, so the timer's callback
    // can hold on to this entry.
    auto fade = fades_.insert(fades_.end(), Fade{old, {}});
    // The session stays in the model during the fade, so the card does not change under it. If
    // show comes 100 ms after hide, windows_ is filled again by the 250 ms mark: the old windows
    // are retired and the session stays.
    fade->timer = clock_.after(fadeDuration, [this, fade] {
        // Emptied windows no longer count in fadingWindowCount. The entry itself must stay, as it
        // owns the timer whose callback is running.
        const QList<QPointer<QQuickWindow>> faded = std::exchange(fade->windows, {});
        for (const QPointer<QQuickWindow>& window : faded) {
            if (!window)
                continue;
            retire(window);
        }
        // A lock shown again meanwhile keeps its session.
        if (windows_.isEmpty())
            model_.setSession(nullptr);
    });
}

void OverlayWindowController::suspend() {
    if (windows_.isEmpty() || suspended_)
        return;
    // Set before routeKeyboard, which then finds isShowing false and, without a prompt, clears the
    // key window.
    suspended_ = true;
    stopMonitoring();
    for (const QPointer<QQuickWindow>& window : std::as_const(windows_))
        if (window)
            window->hide();
    routeKeyboard();
}

void OverlayWindowController::resume() {
    if (!suspended_)
        return;
    // A dialog may have been opened from the tray while the lock stood aside.
    ModalWindows::cancelAll();
    suspended_ = false;
    // The hidden windows are replaced, not shown again, since screen changes are not acted on
    // during a suspension.
    rebuildWindows();
    stopMonitoring();
    escKeys_ = EscHoldKeys(holdSeconds);
    startMonitoring();
}

QList<QQuickWindow*> OverlayWindowController::windows() const {
    QList<QQuickWindow*> list;
    for (const QPointer<QQuickWindow>& window : windows_)
        if (window)
            list.append(window);
    return list;
}

QQuickWindow* OverlayWindowController::keyWindow() const {
    QScreen* keyScreen = QGuiApplication::primaryScreen();
    for (const QPointer<QQuickWindow>& window : windows_)
        if (window && window->screen() == keyScreen)
            return window;
    // With no window on the primary screen the first one serves; callers must still expect null.
    return windows_.isEmpty() ? nullptr : windows_.first().data();
}

int OverlayWindowController::fadingWindowCount() const {
    int count = 0;
    for (const Fade& fade : fades_)
        for (const QPointer<QQuickWindow>& window : fade.windows)
            count += window ? 1 : 0;
    return count;
}

QQuickWindow* OverlayWindowController::makeWindow(QScreen* screen, bool takesKeyboardFocus) {
    // Built for the first window and reused afterwards. A component in error is kept too, so later
    // calls warn again and return null.
    if (!component_) {
        component_ = std::make_unique<QQmlComponent>(&engine_.get());
        component_->setData("import Tessilor\nOverlayWindow {}\n", QUrl());
    }
    if (component_->isError()) {
        qWarning().noquote() << "Lock screen: the window cannot be made:"
                             << component_->errorString();
        return nullptr;
    }
    const QSize size = screen->geometry().size();
    // The properties are set as part of creation, so the window does not finish loading without
    // its model.
    QObject* made = component_->createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(&model_)},
         {QStringLiteral("takesKeyboardFocus"), takesKeyboardFocus},
         {QStringLiteral("screenSize"), QSizeF(size)}});
    auto* window = qobject_cast<QQuickWindow*>(made);
    if (window == nullptr) {
        qWarning().noquote() << "Lock screen: the window cannot be made:"
                             << component_->errorString();
        // The object may be of another type, or null, which delete accepts.
        delete made;
        return nullptr;
    }
    // The controller deletes the windows itself, through retire or its destructor, so the QML
    // engine's garbage collector must leave them alone.
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    // Translucent only where something composites it; otherwise an opaque cover.
    QSurfaceFormat format = window->format();
    // A surface format counts when the native window is created, so it is set ahead of covering
    // and showing the window.
    format.setAlphaBufferSize(model_.opaque() ? 0 : 8);
    window->setFormat(format);
    window->setScreen(screen);
    window->setFlag(Qt::WindowDoesNotAcceptFocus, !takesKeyboardFocus);
    covers_.makeCovering(window, screen->geometry(), CoverWindows::Level::Shielding);
    window->installEventFilter(this);
    return window;
}

void OverlayWindowController::rebuildWindows() {
    for (const QPointer<QQuickWindow>& window : std::as_const(windows_))
        if (window)
            retire(window);
    windows_.clear();
    // Asked anew at each rebuild, and stored before makeWindow reads it to choose the alpha size.
    model_.setOpaque(!covers_.hasCompositor());
    QScreen* keyScreen = QGuiApplication::primaryScreen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Without a primary screen the first one gets the window that accepts focus.
    if (keyScreen == nullptr && !screens.isEmpty())
        keyScreen = screens.first();
    // A screen whose window cannot be made is skipped, so no null is added to the list.
    for (QScreen* screen : screens)
        if (QQuickWindow* window = makeWindow(screen, screen == keyScreen))
            windows_.append(window);
    presentWindows();
}

void OverlayWindowController::presentWindows() {
    for (const QPointer<QQuickWindow>& window : std::as_const(windows_))
        if (window)
            window->show();
    if (QQuickWindow* key = keyWindow())
        key->requestActivate();
    // A prompt over the lock stays above windows made after it.
    if (prompt_) {
        covers_.raise(prompt_);
        prompt_->requestActivate();
    }
    routeKeyboard();
}

// The keyboard goes to the prompt while one is open, else to the key window.
void OverlayWindowController::routeKeyboard() {
    if (prompt_) {
        keyboard_.setKeyWindow(prompt_);
        return;
    }
    keyboard_.setKeyWindow(isShowing() ? keyWindow() : nullptr);
}

// MARK: - Keys and the Esc hold

void OverlayWindowController::startMonitoring() {
    monitoring_ = true;
    // Releases may have gone unseen before monitoring began, so older chord state is dropped.
    desktopChords_.forget();
    // The flag keeps what start returned. After a failure it stays false, so the next call tries
    // again, while Esc still arrives through the windows' own events.
    if (!watchingEsc_)
        watchingEsc_ = escWatch_.start();
}

void OverlayWindowController::stopMonitoring() {
    monitoring_ = false;
    desktopChords_.forget();
    escTimer_.cancel();
    if (watchingEsc_)
        escWatch_.stop();
    watchingEsc_ = false;
}

// Watches the lock's windows and a prompt over them.
bool OverlayWindowController::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // On the prompt just the desktop chords are swallowed; other keys go on to it.
        if (prompt_ && watched == prompt_.data())
            return desktopChords_.isChord(key);
        return handleKeyEvent(key);
    }
    // Once focus has left, key releases go elsewhere, and chord state kept from before would be
    // stale.
    case QEvent::FocusOut:
        desktopChords_.forget();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool OverlayWindowController::handleKeyEvent(const QKeyEvent& event) {
    if (!monitoring_)
        return false;
    // Asked ahead of the branches below, so the chord tracker sees each event that gets here,
    // including releases, Esc and keys a prompt will block.
    const bool chord = desktopChords_.isChord(event);
    // Keys meant for a prompt over the lock never act on the lock.
    if (prompt_)
        return true;
    const bool press = event.type() == QEvent::KeyPress;
    if (event.key() != Qt::Key_Escape) {
        // The desktop's chords neither type nor pick; Esc keeps its hold whatever is held.
        if (chord)
            return true;
        // Releases never act on the session. Returning false lets the event through to the card,
        // as typing in an answer field needs.
        if (press && model_.handleKey(event.key(), event.modifiers()))
            return true;
        return false;
    }
    escKey(press, event.timestamp(), event.isAutoRepeat());
    return true;
}

// Key repeats neither restart nor end a hold, however X11 reports them.
void OverlayWindowController::escKey(bool press, quint64 stamp, bool autoRepeat) {
    if (press) {
        // One clock reading serves both the press and the progress drawn for it.
        const QDateTime now = clock_.now();
        escKeys_.pressed(stamp, autoRepeat, now);
        model_.setEscProgress(escKeys_.tracker().progress(now));
        startEscTimer();
        return;
    }
    // The timer runs on to its next tick: a repeat's press may take the release back.
    escKeys_.released(stamp, autoRepeat);
    if (!escKeys_.isHolding())
        model_.setEscProgress(0);
}

void OverlayWindowController::startEscTimer() {
    // A running timer is kept, so key repeats do not keep pushing its next tick back.
    if (escTimer_.isActive())
        return;
    escTimer_ = clock_.repeating(escTickInterval, [this] { escTick(); });
}

void OverlayWindowController::escTick() {
    // A release is followed up here: with Esc pressed at 0 s and let go at 1.02 s, the timer stops
    // at the 1.05 s tick.
    if (!escKeys_.isHolding()) {
        escTimer_.cancel();
        model_.setEscProgress(0);
        return;
    }
    const QDateTime now = clock_.now();
    model_.setEscProgress(escKeys_.tracker().progress(now));
    if (!escKeys_.tracker().isComplete(now))
        return;
    // The hold is closed, the timer stopped and the progress cleared before the callback, which
    // may itself hide or show the lock; nothing here runs after it to disturb the new state.
    escKeys_.completed();
    escTimer_.cancel();
    model_.setEscProgress(0);
    onEscHold_();
}

// Unlike a release, this stops the timer at once instead of at its next tick.
void OverlayWindowController::cancelEscHold() {
    escKeys_.cancel();
    escTimer_.cancel();
    model_.setEscProgress(0);
}

void OverlayWindowController::promptOpened(QWindow* prompt) {
    // When one prompt replaces another, a filter left on the old one would send its keys to
    // handleKeyEvent as if they came from a lock window.
    if (prompt_)
        prompt_->removeEventFilter(this);
    prompt_ = prompt;
    if (prompt_)
        prompt_->installEventFilter(this);
    // The lock ignores Esc while a prompt is open, its release included, so a hold already running
    // would otherwise go on to completion.
    cancelEscHold();
    routeKeyboard();
}

void OverlayWindowController::promptClosed() {
    if (prompt_)
        prompt_->removeEventFilter(this);
    // Cleared before routeKeyboard, which prefers a prompt over the key window. While suspended or
    // hidden, no lock window takes the focus below.
    prompt_ = nullptr;
    routeKeyboard();
    // Given by Tessilor itself: the keys do not go back behind the lock.
    if (QQuickWindow* key = isShowing() ? keyWindow() : nullptr) {
        key->requestActivate();
        covers_.giveFocus(key);
    }
}
