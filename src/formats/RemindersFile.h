#pragma once

#include "values/Enumerations.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// reminders.json: dated reminders and the categories they belong to. Earlier
// files called categories "courses" and a reminder's category "courseId";
// both are read, and only the current names are written, so a file read with
// the former names equals the same file read with the current ones.
//
// Reading is strict and stops at the first fault (throwing DecodingError);
// the reminders check reads pasted text loosely and names every fault.
struct RemindersFile {
    struct Category {
        QString id;
        QString shortName; // the category's id when the file gives none
        QString name;
        QString color; // "#397097"; taken as it stands here

        friend bool operator==(const Category&, const Category&) = default;

        QJsonObject toJson() const;
        static Category fromJson(const QJsonValue& value, const QString& path = {});
    };

    struct Reminder {
        QString id;
        QString categoryId;
        QString title;
        QDateTime due;
        ReminderKind kind = ReminderKind::other;
        std::optional<QString> notes;
        // Hours before `due` from which locks show it; none means the
        // settings' reminder window applies.
        std::optional<qint64> lockLeadHours;

        friend bool operator==(const Reminder&, const Reminder&) = default;

        QJsonObject toJson() const;
        static Reminder fromJson(const QJsonValue& value, const QString& path = {});
    };

    static constexpr qint64 currentVersion = 1;

    qint64 version = currentVersion;
    QList<Category> categories;
    QList<Reminder> reminders;

    friend bool operator==(const RemindersFile&, const RemindersFile&) = default;

    // "version" and "reminders" are required; a file without categories reads
    // with none. Any whole number is taken as the version.
    QJsonObject toJson() const;
    static RemindersFile fromJson(const QJsonValue& value, const QString& path = {});
};
