/*
 * Puts a single reason window above the lock and passes the typed reason to a stored handler.
 * present records the owning phase, builds the window from a QML component made on first use, and
 * fills the window and handler slots. dismiss, confirm and lockChanged all end in closeWindow,
 * which empties both slots. The owner is compared with the current phase when the prompt opens,
 * when it is confirmed and when the lock changes.
 */
#include "ui/lock/ReasonPrompt.h"

#include "platform/CoverWindows.h"

#include <QDebug>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

ReasonPrompt::ReasonPrompt(Collaborators c, QObject* parent)
    : QObject(parent), engine_(c.engine), covers_(c.covers),
      currentLock_(std::move(c.currentLock)) {}

ReasonPrompt::~ReasonPrompt() {
    // The QPointer reads null once the window is gone, so this never deletes it twice.
    delete window_.data();
}

bool ReasonPrompt::isReasonGiven(const QString& reason) {
    return !reason.trimmed().isEmpty();
}

// A missing callback counts as a lock that is gone, so without one no prompt opens.
bool ReasonPrompt::ownerStillEngaged() const {
    if (!owner_.isEngaged() || !currentLock_)
        return false;
    return currentLock_() == owner_;
}

void ReasonPrompt::present(const QString& title, const QString& prompt,
                           const QString& confirmLabel,
                           std::function<void(const QString&)> onConfirm,
                           const LockPhase& owner) {
    // An earlier prompt goes first, its handler unrun: the slot holds one.
    if (isOpen())
        dismiss();
    owner_ = owner;
    // owner_ must be set first, because the check reads it. An earlier prompt is already closed by
    // now, even when this one is refused.
    if (!ownerStillEngaged()) {
        qInfo("Reason prompt: the lock it was asked for is no longer on screen");
        return;
    }
    if (!component_) {
        component_ = std::make_unique<QQmlComponent>(&engine_.get());
        component_->setData("import Tessilor\nReasonPromptWindow {}\n", QUrl());
    }
    QObject* made = component_->isError()
                        ? nullptr
                        : component_->createWithInitialProperties(
                              {{QStringLiteral("prompter"), QVariant::fromValue(this)},
                               {QStringLiteral("title"), title},
                               {QStringLiteral("prompt"), prompt},
                               {QStringLiteral("confirmLabel"), confirmLabel},
                               {QStringLiteral("opaque"), !covers_.hasCompositor()}});
    auto* window = qobject_cast<QQuickWindow*>(made);
    if (window == nullptr) {
        qWarning().noquote() << "Reason prompt: the window cannot be made:"
                             << component_->errorString();
        // `made` may be an object that is no window, which would otherwise leak; deleting null
        // does nothing.
        delete made;
        return;
    }
    // Keeps the QML engine's garbage collector off the window; closeWindow or the destructor
    // deletes it.
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    onConfirm_ = std::move(onConfirm);
    QSurfaceFormat format = window->format();
    // The format counts when the native window is created, so it has to be set before show().
    format.setAlphaBufferSize(covers_.hasCompositor() ? 8 : 0);
    window->setFormat(format);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        window->setScreen(screen);
        const QRect frame = screen->geometry();
        // The frame carries the screen's own offset. A 1920 wide screen at 0 has its centre at
        // 959, so a 400 wide window goes to x 759.
        window->setPosition(frame.center().x() - window->width() / 2,
                            frame.center().y() - window->height() / 2);
    }
    // One level with the lock's windows, raised after them: above the lock.
    covers_.setLevel(window, CoverWindows::Level::Shielding);
    window_ = window;
    window->show();
    covers_.raise(window);
    window->requestActivate();
    // Typing goes straight into the reason.
    if (auto* editor = window->contentItem()->findChild<QQuickItem*>(QStringLiteral("reasonEditor")))
        editor->forceActiveFocus();
    emit opened(window);
}

void ReasonPrompt::closeWindow() {
    QQuickWindow* window = window_;
    // Both slots are emptied before the window hides and `closed` goes out, so whoever reacts
    // already sees isOpen() false, and a nested call stops at the null check.
    window_ = nullptr;
    onConfirm_ = nullptr;
    if (window == nullptr)
        return;
    window->hide();
    // Deferred, since dismiss and confirm can be called from the window's own QML, which must
    // finish running first.
    window->deleteLater();
    emit closed();
}

void ReasonPrompt::dismiss() {
    closeWindow();
}

void ReasonPrompt::confirm(const QString& reason) {
    if (!isOpen() || !isReasonGiven(reason))
        return;
    // Copied before closing, because closeWindow clears onConfirm_. The handler then runs with the
    // slot free and may present another prompt.
    const std::function<void(const QString&)> handler = onConfirm_;
    const bool stillEngaged = ownerStillEngaged();
    // Gone from the screen before the handler runs.
    closeWindow();
    if (!stillEngaged) {
        qInfo("Reason prompt: the lock it was asked for has cleared; nothing is done");
        return;
    }
    if (handler)
        handler(reason);
}

void ReasonPrompt::lockChanged() {
    if (isOpen() && !ownerStillEngaged())
        closeWindow();
}
