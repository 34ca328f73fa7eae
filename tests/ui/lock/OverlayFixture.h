#pragma once

#include "platform/fake/FakePlatform.h"
#include "quiz/QuizSession.h"
#include "quiz/QuizStore.h"
#include "ui/lock/OverlayWindowController.h"

#include <QKeyEvent>
#include <QQmlEngine>

#include <memory>

// The lock screen over a real store and question session, with the desktop
// faked: offscreen windows, a fake clock, recorded covers and keyboard.
class OverlayTest : public QuizStore {
protected:
    OverlayTest() { state()->setLastBackupAt(start); }

    // A question session on a deck of one card asked as typed, or as
    // multiple choice with three options.
    QuizSession& makeSession(AnswerMode mode = AnswerMode::typed) {
        Deck* deck = addDeck(QStringLiteral("spanish"), 1, mode);
        addCard(deck, QStringLiteral("c1"), 1, {QStringLiteral("answer")},
                QStringList{QStringLiteral("wrong one"), QStringLiteral("wrong two")});
        context->save();
        session = std::make_unique<QuizSession>(*context, events, platform.clock, backup, random);
        session->nextQuestion();
        return *session;
    }

    // No deck can ask anything.
    void settingsWithoutDecks() {
        for (Deck* deck : context->fetch<Deck>())
            deck->setEnabled(false);
        context->save();
    }

    static QKeyEvent key(int code, bool press = true, Qt::KeyboardModifiers modifiers = {},
                         bool autoRepeat = false) {
        return QKeyEvent(press ? QEvent::KeyPress : QEvent::KeyRelease, code, modifiers, QString(),
                         autoRepeat);
    }
    bool send(int code, bool press = true, Qt::KeyboardModifiers modifiers = {},
              bool autoRepeat = false) {
        return overlay.handleKeyEvent(key(code, press, modifiers, autoRepeat));
    }
    // Esc as X11 delivers it, with the server's time stamp.
    bool sendEsc(bool press, quint64 stamp, bool autoRepeat = false) {
        QKeyEvent event = key(Qt::Key_Escape, press, {}, autoRepeat);
        event.setTimestamp(stamp);
        return overlay.handleKeyEvent(event);
    }

    FakePlatform platform{start};
    FakeBackupWriter backup{*context};
    SeededRandomSource random{7};
    QQmlEngine engine;
    OverlayWindowController overlay{
        {engine, platform.coverWindows, platform.keyboard, platform.escKeys, platform.clock}};
    std::unique_ptr<QuizSession> session;
};
