/*
 * Holds the state the lock windows draw, with setters that signal when a value moves. The card is
 * not stored: it is worked out from the session, the kind and the two engines, so each setter that
 * can move it compares the card before and after its write. Session and engines sit in guarded
 * pointers, and their destruction is announced so that views read the state again. Key presses
 * become calls on the session, chosen by its phase.
 */
#include "ui/lock/OverlayModel.h"

#include "sabbath/SabbathEngine.h"
#include "session/SessionEngine.h"

#include <algorithm>

OverlayModel::OverlayModel(QObject* parent) : QObject(parent) {}

OverlayModel::Card OverlayModel::card() const {
    if (session_)
        return Card::Question;
    // A destroyed engine reads as null here, so its nag falls through to the fallback card.
    if (kind_ == Kind::SessionNag && sessions_)
        return Card::StartNag;
    if (kind_ == Kind::SabbathNag && sabbath_)
        return Card::RestDay;
    return Card::Fallback;
}

void OverlayModel::setKind(LockKind kind) {
    const Kind value = Kind(int(kind));
    if (value == kind_)
        return;
    // Read before the write: a session nag without an engine and an interrupt without a session
    // both give Fallback, so that move emits kindChanged alone.
    const Card before = card();
    kind_ = value;
    emit kindChanged();
    if (card() != before)
        emit cardChanged();
}

void OverlayModel::setEscProgress(double progress) {
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == escProgress_)
        return;
    escProgress_ = progress;
    emit escProgressChanged();
}

void OverlayModel::setSession(QuizSession* session) {
    if (session == session_)
        return;
    const Card before = card();
    // Were the old session still connected, its later destruction would announce a change although
    // another session is in place.
    if (session_)
        disconnect(session_, nullptr, this, nullptr);
    session_ = session;
    // A session destroyed under the lock screen is forgotten, never read.
    if (session_)
        connect(session_, &QObject::destroyed, this, [this] {
            // Qt clears guarded pointers before it emits destroyed, so receivers of these signals
            // already find no session.
            emit sessionChanged();
            emit cardChanged();
        });
    emit sessionChanged();
    if (card() != before)
        emit cardChanged();
}

void OverlayModel::setOpaque(bool opaque) {
    if (opaque == opaque_)
        return;
    opaque_ = opaque;
    emit opaqueChanged();
}

void OverlayModel::setSessions(SessionEngine* engine) {
    const Card before = card();
    sessions_ = engine;
    if (engine)
        connect(engine, &QObject::destroyed, this, &OverlayModel::cardChanged);
    if (card() != before)
        emit cardChanged();
}

void OverlayModel::setSabbath(SabbathEngine* engine) {
    const Card before = card();
    sabbath_ = engine;
    if (engine)
        connect(engine, &QObject::destroyed, this, &OverlayModel::cardChanged);
    if (card() != before)
        emit cardChanged();
}

SessionEngine* OverlayModel::sessions() const {
    return sessions_;
}

QObject* OverlayModel::sessionEngine() const {
    return sessions_;
}

SabbathEngine* OverlayModel::sabbath() const {
    return sabbath_;
}

QObject* OverlayModel::sabbathEngine() const {
    return sabbath_.data();
}

void OverlayModel::simulateCorrect() {
    if (simulateCorrect_)
        simulateCorrect_();
}

bool OverlayModel::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    QuizSession* session = session_;
    if (session == nullptr)
        return false; // nags use no keys here
    if (modifiers.testFlag(Qt::ControlModifier))
        return false;
    const bool isReturn = key == Qt::Key_Return || key == Qt::Key_Enter;
    switch (session->phaseKind()) {
    // Qt numbers the digit keys in sequence, so the 3 key picks index 2. Keypad digits count too,
    // as only Ctrl is refused above.
    case QuizSession::PhaseKind::answering: {
        // Return belongs to the answer field; digits answer a multiple-choice card.
        if (!session->choices() || key < Qt::Key_1 || key > Qt::Key_4)
            return false;
        // Taken even past the last option: the session ignores it.
        session->pick(key - Qt::Key_1);
        return true;
    }
    case QuizSession::PhaseKind::awaitingBackup:
        if (!isReturn)
            return false;
        session->backUpNow();
        return true;
    // Return is taken even with no callback set; nothing else happens then.
    case QuizSession::PhaseKind::empty:
        if (!isReturn)
            return false;
        simulateCorrect();
        return true;
    case QuizSession::PhaseKind::missed:
        if (!isReturn)
            return false;
        session->nextQuestion();
        return true;
    case QuizSession::PhaseKind::correct:
    case QuizSession::PhaseKind::cleared:
        return false;
    }
    return false;
}
