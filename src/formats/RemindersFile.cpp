#include "formats/RemindersFile.h"

#include "core/JSONCoding.h"
#include "core/JsonRead.h"

#include <QJsonArray>

QJsonObject RemindersFile::Category::toJson() const {
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("shortName"), shortName},
        {QStringLiteral("name"), name},
        {QStringLiteral("color"), color},
    };
}

RemindersFile::Category RemindersFile::Category::fromJson(const QJsonValue& value,
                                                          const QString& path) {
    const JsonObjectReader r(value, path);
    Category category;
    category.id = r.string(u"id");
    category.name = r.string(u"name");
    category.color = r.string(u"color");
    category.shortName = r.optionalString(u"shortName").value_or(category.id);
    return category;
}

QJsonObject RemindersFile::Reminder::toJson() const {
    QJsonObject json{
        {QStringLiteral("id"), id},
        {QStringLiteral("categoryId"), categoryId},
        {QStringLiteral("title"), title},
        {QStringLiteral("due"), JSONCoding::date(due)},
        {QStringLiteral("kind"), rawValue(kind)},
    };
    if (notes)
        json.insert(QStringLiteral("notes"), *notes);
    if (lockLeadHours)
        json.insert(QStringLiteral("lockLeadHours"), *lockLeadHours);
    return json;
}

RemindersFile::Reminder RemindersFile::Reminder::fromJson(const QJsonValue& value,
                                                          const QString& path) {
    const JsonObjectReader r(value, path);
    Reminder reminder;
    reminder.id = r.string(u"id");
    reminder.title = r.string(u"title");
    reminder.due = r.date(u"due");
    reminder.kind = r.enumeration<ReminderKind>(u"kind");
    reminder.notes = r.optionalString(u"notes");
    reminder.lockLeadHours = r.optionalInt64(u"lockLeadHours");
    std::optional<QString> categoryId = r.optionalString(u"categoryId");
    if (!categoryId)
        categoryId = r.optionalString(u"courseId");
    if (!categoryId)
        throw DecodingError(DecodingError::Kind::keyNotFound, r.pathOf(u"categoryId"),
                            QStringLiteral("reminder needs a categoryId"));
    reminder.categoryId = *categoryId;
    return reminder;
}

QJsonObject RemindersFile::toJson() const {
    QJsonArray categoryList;
    for (const Category& category : categories)
        categoryList.append(category.toJson());
    QJsonArray reminderList;
    for (const Reminder& reminder : reminders)
        reminderList.append(reminder.toJson());
    return {
        {QStringLiteral("version"), version},
        {QStringLiteral("categories"), categoryList},
        {QStringLiteral("reminders"), reminderList},
    };
}

RemindersFile RemindersFile::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    RemindersFile file;
    file.version = r.int64(u"version");
    // An empty "categories" list still wins over "courses"; only an absent or
    // null one lets the former name through.
    if (r.has(u"categories"))
        file.categories = r.list(u"categories", &Category::fromJson);
    else if (r.has(u"courses"))
        file.categories = r.list(u"courses", &Category::fromJson);
    file.reminders = r.list(u"reminders", &Reminder::fromJson);
    return file;
}
