#pragma once

#include "values/Enumerations.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The content of schedule.json as a plain value: session templates and the
// sessions that place them on the calendar. The backup carries the same value
// under its "schedule" key. Equality is field by field; dates compare as
// instants, and an absent optional differs from a present empty one.
//
// Reading is strict (what the backup restore and the importer use): it stops
// at the first fault, taking each object's keys in field order, and throws
// DecodingError. Kinds, frequencies and weekdays must be exactly one of their
// values; there is no fallback. Unknown keys are ignored and never written.
// The schedule check reads pasted text loosely and names every fault instead.
struct ScheduleFile {
    // One timed block of a template. It has no index of its own: its place in
    // the template's list is its position.
    struct Block {
        QString label;
        QString activity;
        BlockKind kind = BlockKind::work;
        qint64 minutes = 0;
        std::optional<QString> notes;
        std::optional<QStringList> allowedApps;  // bundle identifiers
        std::optional<QStringList> allowedSites; // site rules

        friend bool operator==(const Block&, const Block&) = default;

        QJsonObject toJson() const;
        static Block fromJson(const QJsonValue& value, const QString& path = {});
    };

    struct Template {
        QString id;
        QString name;
        QList<Block> blocks; // in running order

        friend bool operator==(const Template&, const Template&) = default;

        QJsonObject toJson() const;
        static Template fromJson(const QJsonValue& value, const QString& path = {});
    };

    struct Recurrence {
        RecurrenceFrequency freq = RecurrenceFrequency::daily;
        // In file order, repeats kept; absent and empty are different values.
        std::optional<QList<Weekday>> byWeekday;
        QDateTime start;
        std::optional<QDateTime> end;

        friend bool operator==(const Recurrence&, const Recurrence&) = default;

        QJsonObject toJson() const;
        static Recurrence fromJson(const QJsonValue& value, const QString& path = {});
    };

    struct Session {
        QString id;
        QString templateId;
        QDateTime scheduledStart;
        std::optional<Recurrence> recurrence; // none: a one-off session

        friend bool operator==(const Session&, const Session&) = default;

        QJsonObject toJson() const;
        static Session fromJson(const QJsonValue& value, const QString& path = {});
    };

    static constexpr qint64 currentVersion = 1;

    qint64 version = currentVersion;
    QList<Template> templates; // in file order
    QList<Session> sessions;   // in file order

    // The ids of the file's sessions: the importer marks these as imported.
    QSet<QString> sessionIDs() const {
        QSet<QString> ids;
        for (const Session& session : sessions)
            ids.insert(session.id);
        return ids;
    }

    friend bool operator==(const ScheduleFile&, const ScheduleFile&) = default;

    // Any whole number is taken as the version; the caller decides what to do
    // with one it does not know.
    QJsonObject toJson() const;
    static ScheduleFile fromJson(const QJsonValue& value, const QString& path = {});
};
