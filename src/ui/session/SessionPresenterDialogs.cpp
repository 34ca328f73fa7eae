#include "ui/session/SessionPresenter.h"

#include "platform/CoverWindows.h"
#include "platform/EscKeyWatch.h"
#include "session/SessionEngine.h"
#include "session/SessionText.h"
#include "ui/session/CardOutline.h"
#include "ui/session/FreeArea.h"
#include "ui/session/SessionWindowFactory.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <cmath>

// --- Dialogs ---------------------------------------------------------------

void SessionPresenter::showDialog(const QString& file, const QVariantMap& properties) {
    closeDialog();
    // A hold under way ends: the dialog takes the keyboard, so its release
    // would never be seen and the hold would complete behind the dialog.
    cancelEscHold();
    for (QScreen* screen : QGuiApplication::screens()) {
        auto backdrop = SessionWindowFactory::make(
            qml(), QStringLiteral("ui/session/DialogBackdrop.qml"), {},
            SessionWindowFactory::Sizing::FillWindow);
        backdrop->setTitle(QStringLiteral("Tessilor backdrop"));
        // A click on a backdrop goes nowhere: the window manager neither
        // focuses it nor leaves it over the dialog (see ownWindowEvent).
        backdrop->setFlag(Qt::WindowDoesNotAcceptFocus);
        watchOwnWindow(backdrop.get());
        backdrop->setScreen(screen);
        backdrop->setGeometry(screen->geometry());
        covers_.makeCovering(backdrop.get(), screen->geometry(), CoverWindows::Level::Overlay);
        backdrop->show();
        covers_.raise(backdrop.get());
        backdrops_.push_back(std::move(backdrop));
    }
    QVariantMap withPresenter = properties;
    withPresenter.insert(QStringLiteral("presenter"), QVariant::fromValue(this));
    dialog_ = SessionWindowFactory::make(qml(), file, withPresenter,
                                         SessionWindowFactory::Sizing::FitContent);
    dialog_->setTitle(QStringLiteral("Tessilor dialog"));
    // Taller than the free area (a long list of blocks): the list scrolls.
    if (QQuickItem* view = SessionWindowFactory::rootView(*dialog_);
        view != nullptr && view->property("squeeze").isValid()) {
        const int excess = dialog_->height() - FreeArea::around(dialog_->geometry()).height();
        if (excess > 0)
            view->setProperty("squeeze", excess);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect frame = screen->geometry();
        // Centred, unless that puts it under a panel or dock of the desktop.
        const QRect centred(frame.x() + frame.width() / 2 - dialog_->width() / 2,
                            frame.y() + frame.height() / 2 - dialog_->height() / 2,
                            dialog_->width(), dialog_->height());
        dialog_->setPosition(FreeArea::keptInside(centred, FreeArea::around(centred)));
    }
    covers_.makeCovering(dialog_.get(), dialog_->geometry(), CoverWindows::Level::Overlay);
    CardOutline::follow(*dialog_, covers_);
    FreeArea::keep(*dialog_);
    dialog_->show();
    covers_.raise(dialog_.get());
    // Whatever the user clicked to open it (the panel, the tray's dropdown,
    // a held Esc in another application): what they type next is its reason.
    // The window manager may refuse Qt's own request as stealing the focus.
    dialog_->requestActivate();
    covers_.giveFocus(dialog_.get());
    chrome_.setDialogOpen(true);
}

void SessionPresenter::closeDialog() {
    chrome_.setDialogOpen(false);
    // The dialog's own buttons close it: its window goes once their handler has returned.
    retire(std::move(dialog_));
    for (auto& backdrop : backdrops_)
        retire(std::move(backdrop));
    backdrops_.clear();
}

void SessionPresenter::showPauseDialog() {
    if (!engine_ || !engine_->current() || !engine_->current()->run.isActive())
        return;
    showDialog(QStringLiteral("ui/session/PauseDialog.qml"), {});
}

void SessionPresenter::showOverrideDialog() {
    if (!engine_ || !engine_->current())
        return;
    QVariantList rows;
    for (const auto& [title, minutes] : engine_->overrideRows()) {
        rows.append(QVariantMap{{QStringLiteral("title"), title},
                                {QStringLiteral("minutes"), minutes}});
    }
    showDialog(QStringLiteral("ui/session/OverrideDialog.qml"),
               {{QStringLiteral("sessionName"), engine_->current()->name},
                {QStringLiteral("rows"), rows}});
}

void SessionPresenter::confirmPause(int minutes, const QString& reason) {
    if (engine_)
        engine_->pause(minutes, reason);
    closeDialog();
}

void SessionPresenter::confirmEndEarly(const QString& reason) {
    if (engine_)
        engine_->endEarly(reason);
    closeDialog();
}

// --- The Esc hold ----------------------------------------------------------

void SessionPresenter::installEscMonitors() {
    if (escMonitors_)
        return;
    escMonitors_ = true;
    // Tessilor's own windows first; the desktop-wide watch adds the keys
    // pressed while another application is in front.
    QCoreApplication::instance()->installEventFilter(this);
    escKeys_.start();
}

void SessionPresenter::removeEscMonitors() {
    if (escMonitors_) {
        QCoreApplication::instance()->removeEventFilter(this);
        escKeys_.stop();
        escMonitors_ = false;
    }
    cancelEscHold();
}

void SessionPresenter::watchOwnWindow(QWindow* window) {
    if (!ownWindowEvents_)
        ownWindowEvents_ = std::make_unique<OwnWindowEvents>(*this);
    window->installEventFilter(ownWindowEvents_.get());
}

bool SessionPresenter::ownWindowEvent(QObject* watched, QEvent* event) {
    // A dim is a managed window: the window manager's Close (a taskbar's, or
    // wmctrl's) reaches it as any other window's. It stays for the block.
    if (event->type() == QEvent::Close &&
        std::any_of(dims_.cbegin(), dims_.cend(),
                    [watched](const auto& dim) { return dim->window.get() == watched; })) {
        event->ignore();
        return true;
    }
    // The window manager raises what is clicked: the dialog goes back over its backdrop.
    if (event->type() == QEvent::MouseButtonPress && dialog_ &&
        std::any_of(backdrops_.cbegin(), backdrops_.cend(),
                    [watched](const auto& backdrop) { return backdrop.get() == watched; }))
        covers_.raise(dialog_.get());
    // ...and a dim clicked goes over Tessilor's windows in use: they come back over it.
    if (event->type() == QEvent::MouseButtonPress && !raised_.isEmpty() &&
        std::any_of(dims_.cbegin(), dims_.cend(),
                    [watched](const auto& dim) { return dim->window.get() == watched; }))
        raiseOwnWindows(OwnWindows::all);
    return false;
}

bool SessionPresenter::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        qobject_cast<QWindow*>(watched) != nullptr) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape)
            handleEscKey(event->type() == QEvent::KeyPress, key->timestamp(), key->isAutoRepeat());
    }
    return false; // never consumed: a text field still gets its Esc
}

// Key repeats neither restart nor end a hold, however X11 reports them.
void SessionPresenter::handleEscKey(bool pressed, quint64 stamp, bool autoRepeat) {
    if (dialog_)
        return;
    if (!pressed) {
        // The timer runs on to its next tick: a repeat's press may take the release back.
        escHold_.released(stamp, autoRepeat);
        if (!escHold_.isHolding()) {
            chrome_.setEscProgress(0);
            chrome_.setEscSecondsLeft(int(escHoldSeconds));
        }
        return;
    }
    escHold_.pressed(stamp, autoRepeat, clock_.now());
    if (!escTimer_.isActive()) {
        QPointer<SessionPresenter> self(this);
        escTimer_ = clock_.repeating(escInterval, [self] {
            if (self)
                self->escHoldTick();
        });
    }
}

void SessionPresenter::escHoldTick() {
    if (!escHold_.isHolding()) {
        resetEscHold();
        return;
    }
    const QDateTime now = clock_.now();
    const double progress = escHold_.tracker().progress(now);
    chrome_.setEscProgress(progress);
    chrome_.setEscSecondsLeft(std::max(0, int(std::ceil((1 - progress) * escHoldSeconds))));
    if (escHold_.tracker().isComplete(now)) {
        escHold_.completed();
        resetEscHold();
        showOverrideDialog();
    }
}

void SessionPresenter::cancelEscHold() {
    escHold_.cancel();
    resetEscHold();
}

void SessionPresenter::resetEscHold() {
    escTimer_.cancel();
    chrome_.setEscProgress(0);
    chrome_.setEscSecondsLeft(int(escHoldSeconds));
}
