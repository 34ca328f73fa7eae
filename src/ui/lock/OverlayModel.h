#pragma once

#include "lock/LockVocabulary.h"
#include "quiz/QuizSession.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class SabbathEngine;
class SessionEngine;

// What every lock window shows: the kind of lock, the Esc-hold progress, the
// question session of a question lock and the engines whose cards a nag
// shows. The overlay controller writes it; the windows' views read it.
// Every property notifies only when its value changes. Main thread only.
class OverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the overlay controller")
    Q_PROPERTY(Kind kind READ kind NOTIFY kindChanged)
    Q_PROPERTY(double escProgress READ escProgress NOTIFY escProgressChanged)
    Q_PROPERTY(QuizSession* session READ session NOTIFY sessionChanged)
    Q_PROPERTY(Card card READ card NOTIFY cardChanged)
    Q_PROPERTY(bool opaque READ opaque NOTIFY opaqueChanged)
    // The session engine whose start-nag card a session nag shows; none once released.
    Q_PROPERTY(QObject* sessionEngine READ sessionEngine NOTIFY cardChanged)
    // The rest-day engine whose Lord's Day card a Sabbath lock shows.
    Q_PROPERTY(QObject* sabbathEngine READ sabbathEngine NOTIFY cardChanged)

public:
    // The kinds of lock, in the lock engine's order.
    enum class Kind { Interrupt, SessionNag, SabbathNag, Session };
    Q_ENUM(Kind)
    // Which card the key screen shows.
    enum class Card { Question, StartNag, RestDay, Fallback };
    Q_ENUM(Card)

    explicit OverlayModel(QObject* parent = nullptr);

    Kind kind() const { return kind_; }
    LockKind lockKind() const { return LockKind(int(kind_)); }
    double escProgress() const { return escProgress_; }
    QuizSession* session() const { return session_; }
    // The first that holds: a session asks its question whatever the kind; a
    // nag shows its engine's card while that engine lives; else the fallback.
    Card card() const;
    // No compositor shows what lies beneath: the windows are drawn opaque.
    bool opaque() const { return opaque_; }

    void setKind(LockKind kind);
    void setEscProgress(double progress);
    void setSession(QuizSession* session);
    void setOpaque(bool opaque);
    // Set once by the shell; not owned.
    void setSessions(SessionEngine* engine);
    void setSabbath(SabbathEngine* engine);
    SessionEngine* sessions() const;
    QObject* sessionEngine() const;
    SabbathEngine* sabbath() const;
    QObject* sabbathEngine() const;
    void setOnSimulateCorrect(std::function<void()> callback) {
        simulateCorrect_ = std::move(callback);
    }

    // Ends a lock that has nothing to ask as if it were answered right.
    Q_INVOKABLE void simulateCorrect();

    // A key press on the lock (never Esc, which the controller keeps for the
    // hold). True when it acted on the question session, so the key goes no
    // further; false lets it reach the card. Combinations with Ctrl, the
    // command modifier here, are never taken.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

signals:
    void kindChanged();
    void escProgressChanged();
    void sessionChanged();
    void cardChanged();
    void opaqueChanged();

private:
    Kind kind_ = Kind::Interrupt;
    double escProgress_ = 0;
    QPointer<QuizSession> session_;
    QPointer<SessionEngine> sessions_;
    QPointer<SabbathEngine> sabbath_;
    bool opaque_ = false;
    std::function<void()> simulateCorrect_;
};
