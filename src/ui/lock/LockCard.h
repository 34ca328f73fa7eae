#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Card;
class Deck;
class QuizSession;

// The question card's texts and reminder rows, worked out in C++ for the QML
// views: every text that comes from data is returned as plain text.
class LockCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit LockCard(QObject* parent = nullptr);

    Q_INVOKABLE QString headerLabel(Deck* deck, Card* card) const;
    Q_INVOKABLE bool isSentence(const QString& prompt) const;
    // The card's hint; empty without one.
    Q_INVOKABLE QString hint(Card* card) const;
    // The deck's prompt font when it is installed; empty for the system font.
    Q_INVOKABLE QString promptFontFamily(Deck* deck) const;
    // The promise in three parts, the middle one bold; one part when nothing is.
    Q_INVOKABLE QStringList promiseParts(const QString& promise) const;

    // The buffer lines of the session at its clock's time.
    Q_INVOKABLE QString promise(QuizSession* session) const;
    // What a miss costs while the question is open; empty once it was answered.
    Q_INVOKABLE QString missLine(QuizSession* session) const;
    // The dropped line, or "Buffer time is … min" when the rung did not move.
    Q_INVOKABLE QString bufferFooter(QuizSession* session) const;
    Q_INVOKABLE QString comesBack(qint64 count) const;
    // Text made safe to place inside styled text.
    Q_INVOKABLE QString escaped(const QString& text) const;
    Q_INVOKABLE int rungMinutes(const QList<qint64>& table, int rung) const;
    // The ladder's left and right labels: the table's first and last entries.
    Q_INVOKABLE int firstMinutes(const QList<qint64>& table) const;
    Q_INVOKABLE int lastMinutes(const QList<qint64>& table) const;

    // The rows of the reminders to acknowledge and of those coming up, as maps
    // with id, name, title, colour, date, dueLabel, open and acknowledged.
    Q_INVOKABLE QVariantList dueReminders(QuizSession* session) const;
    Q_INVOKABLE QVariantList comingUpReminders(QuizSession* session) const;
};
