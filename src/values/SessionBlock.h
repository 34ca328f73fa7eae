#pragma once

#include "values/Enumerations.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One block of a session: what the schedule, the session engine and the
// session editor pass around. Override block lists and occurrence snapshots
// keep JSON arrays of these objects.
struct SessionBlock {
    qint64 index = 0;
    QString label;
    QString activity;
    BlockKind kind = BlockKind::work;
    qint64 minutes = 0;
    std::optional<QString> notes;
    QList<QString> allowedApps;  // bundle identifiers
    QList<QString> allowedSites; // site patterns of the allow list

    friend bool operator==(const SessionBlock&, const SessionBlock&) = default;

    // A rest of a quarter of an hour or more.
    bool isLongRest() const { return kind == BlockKind::rest && minutes > 14; }
    double plannedSeconds() const { return double(minutes) * 60.0; }

    // "notes" is left out when there are none.
    QJsonObject toJson() const;
    // Every key but "notes" is required; a "kind" other than "work" or "rest"
    // fails. Throws DecodingError.
    static SessionBlock fromJson(const QJsonValue& value, const QString& path = {});
};
