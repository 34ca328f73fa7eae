#pragma once

#include "lock/LockVocabulary.h"
#include "ui/design/QmlEngineSource.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class CoverWindows;
class QQmlComponent;
class QWindow;

// A small dialog over the lock that asks for a written reason before a
// logged action goes through (skipping a question from the tray).
//
// The prompt belongs to the lock it was asked over: it closes when that lock
// clears, and confirming acts only while the same lock, engaged since the
// same time, is still on screen. One prompt at a time: a new one replaces an
// open one, whose handler then never runs. While open it holds the keyboard
// (opened/closed tell the lock screen), so what is typed into it never acts
// on the lock. Main thread only.
class ReasonPrompt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")

public:
    struct Collaborators {
        QmlEngineSource engine;
        CoverWindows& covers;
        // The lock's phase now.
        std::function<LockPhase()> currentLock;
    };

    explicit ReasonPrompt(Collaborators collaborators, QObject* parent = nullptr);
    ~ReasonPrompt() override;

    // Shows the prompt, centred on the primary screen, for the lock `owner`.
    void present(const QString& title, const QString& prompt, const QString& confirmLabel,
                 std::function<void(const QString&)> onConfirm, const LockPhase& owner);
    // Closes it without running the handler.
    Q_INVOKABLE void dismiss();
    // The confirm button: closes the prompt, then hands the reason as typed
    // to the handler when its lock is still the one on screen. A reason with
    // nothing but white space is refused and changes nothing.
    Q_INVOKABLE void confirm(const QString& reason);
    // The lock's phase moved: a prompt whose lock is gone closes.
    void lockChanged();

    bool isOpen() const { return window_ != nullptr; }
    QQuickWindow* window() const { return window_; }

    // Whether a reason counts as given: something left after trimming.
    static bool isReasonGiven(const QString& reason);

signals:
    void opened(QWindow* window);
    void closed();

private:
    void closeWindow();
    bool ownerStillEngaged() const;

    QmlEngineSource engine_;
    CoverWindows& covers_;
    std::function<LockPhase()> currentLock_;
    std::unique_ptr<QQmlComponent> component_;
    QPointer<QQuickWindow> window_;
    std::function<void(const QString&)> onConfirm_;
    LockPhase owner_;
};
