#pragma once

#include "values/Enumerations.h"
#include "values/EventKind.h"
#include "values/EventPayload.h"
#include "values/SettingsFile.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// What the weekly report is computed from: one window of the store read into
// plain values, so the computation never touches a record. A copy carries all
// of its content.
struct ReportInput {
    struct Event {
        EventKind kind = EventKind::interruptEngaged;
        QDateTime at;
        std::optional<QString> reason;
        EventPayload payload;

        friend bool operator==(const Event&, const Event&) = default;
    };

    // One accounted block of a study session.
    struct Block {
        QString occurrenceID; // "" when the record names none
        QString activity;     // may be empty
        qint64 plannedMinutes = 0;
        qint64 actualMinutes = 0;
        BlockOutcome outcome = BlockOutcome::completed;
        QDateTime at;
        bool isWork = true;

        friend bool operator==(const Block&, const Block&) = default;
    };

    // One answered question.
    struct Review {
        QDateTime at;
        bool correct = false;
        bool legacy = false; // earlier material rather than material in progress

        friend bool operator==(const Review&, const Review&) = default;
    };

    // A card missed often lately; also part of the report and its JSON form.
    struct MissedCard {
        QString prompt;
        QString deckName;
        std::optional<QString> promptFont;
        double ratio = 0; // the weighted miss ratio, 0 to 1

        friend bool operator==(const MissedCard&, const MissedCard&) = default;

        // "promptFont" is left out when there is none, never written as null.
        QJsonObject toJson() const;
    };

    QList<Event> events;   // any order
    QList<Block> blocks;   // any order
    QList<Review> reviews; // any order
    // The name to show for a session, by the occurrence key a session payload carries.
    QHash<QString, QString> sessionNames;
    QList<MissedCard> mostMissed; // already chosen and ordered
    QList<SettingsFile::OffTimeBlock> offTimeBlocks;
    // The time of the store's earliest event, when it holds any.
    std::optional<QDateTime> recordedSince;

    friend bool operator==(const ReportInput&, const ReportInput&) = default;
};
