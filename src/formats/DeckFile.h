#pragma once

#include "values/DeckFileGroup.h"
#include "values/Enumerations.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// deck.json: what a deck is made of (identity, units, unit groups, cards and
// their answers), never its progress. The reader is strict and checks no
// relation between the parts; DeckParser does that. Absent optionals are left
// out when written.
struct DeckFile {
    struct Unit {
        qint64 index = 0; // units are named by this number everywhere, never by position
        std::optional<QString> label;

        friend bool operator==(const Unit&, const Unit&) = default;

        QJsonObject toJson() const;
        static Unit fromJson(const QJsonValue& value, const QString& path = {});
    };

    using Group = DeckFileGroup;

    struct Card {
        QString id;
        qint64 unit = 0; // a unit index
        QString prompt;
        std::optional<QString> answer; // shown first when the card is missed
        std::optional<QStringList> acceptedAnswers;
        std::optional<QStringList> distractors;
        std::optional<QString> hint;
        std::optional<QStringList> tags;

        friend bool operator==(const Card&, const Card&) = default;

        // "answer" then "acceptedAnswers", each trimmed, empty ones dropped,
        // each text kept once (compared in composed Unicode form), in order.
        QStringList allAnswers() const;

        QJsonObject toJson() const;
        static Card fromJson(const QJsonValue& value, const QString& path = {});
    };

    static constexpr qint64 currentVersion = 1;

    qint64 version = currentVersion;
    QString id;
    QString name;
    std::optional<QString> kind;
    QString unitLabel;
    std::optional<QString> promptFont;
    std::optional<AnswerMode> answerMode;
    std::optional<QList<Unit>> units;
    std::optional<qint64> currentUnit;
    std::optional<QList<Group>> groups;
    QList<Card> cards;

    friend bool operator==(const DeckFile&, const DeckFile&) = default;

    QJsonObject toJson() const;
    // Throws DecodingError at the first missing or mistyped value.
    static DeckFile fromJson(const QJsonValue& value, const QString& path = {});

    // The whole file as bytes: read throws DecodingError (also for data that
    // is not JSON); write gives the shared encoder's bytes.
    static DeckFile read(const QByteArray& data);
    QByteArray write() const;
};
