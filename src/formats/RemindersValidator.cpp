#include "formats/RemindersValidator.h"

#include "core/CountText.h"
#include "formats/KnownIdList.h"

#include "formats/ImportPalette.h"
#include "formats/ImportText.h"
#include "formats/LenientRead.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <variant>

namespace RemindersValidator {
namespace {

// A string value blank-trimmed; anything else is empty.
QString blankTrimmedString(const std::optional<QJsonValue>& value) {
    if (!value || !value->isString())
        return QString();
    return ImportText::blankTrimmed(value->toString());
}

QString kindChoices() {
    QStringList kinds;
    for (const ReminderKind kind : allCases<ReminderKind>())
        kinds.append(rawValue(kind));
    return kinds.join(QStringLiteral(", "));
}

class Check {
public:
    QList<ImportProblem> problems;
    QList<RemindersFile::Category> categories;
    QList<RemindersFile::Reminder> reminders;

    void version(const QJsonObject& object) {
        if (std::optional<ImportProblem> problem = LenientRead::versionProblem(object))
            problems.append(*problem);
    }

    void categoryList(const QJsonObject& object) {
        std::optional<QJsonValue> list = LenientRead::value(object, u"categories");
        if (!list)
            list = LenientRead::value(object, u"courses");
        if (!list || !list->isArray()) {
            problems.append(ImportProblem::atTopLevel(
                QStringLiteral("\"categories\" is missing · the file needs a list of categories")));
            return;
        }
        const QJsonArray elements = list->toArray();
        for (qsizetype i = 0; i < elements.size(); ++i)
            category(elements.at(i), i);
    }

    void reminderList(const QJsonObject& object) {
        const std::optional<QJsonValue> list = LenientRead::value(object, u"reminders");
        if (!list || !list->isArray()) {
            problems.append(ImportProblem::atTopLevel(
                QStringLiteral("\"reminders\" is missing · the file needs a list of reminders")));
            return;
        }
        const QJsonArray elements = list->toArray();
        for (qsizetype i = 0; i < elements.size(); ++i)
            reminder(elements.at(i), i);
    }

private:
    void add(const QString& location, const QString& message) {
        problems.append({location, message});
    }

    void category(const QJsonValue& element, qsizetype index) {
        const QString location = QStringLiteral("Category %1").arg(index + 1);
        if (!element.isObject()) {
            add(location, QStringLiteral("not an object"));
            return;
        }
        const QJsonObject object = element.toObject();
        RemindersFile::Category category;
        category.id = blankTrimmedString(LenientRead::value(object, u"id"));
        category.name = blankTrimmedString(LenientRead::value(object, u"name"));
        // "code" is what earlier files called the short name.
        std::optional<QJsonValue> shortName = LenientRead::value(object, u"shortName");
        if (!shortName)
            shortName = LenientRead::value(object, u"code");
        category.shortName = shortName && shortName->isString()
                                 ? ImportText::blankTrimmed(shortName->toString())
                                 : category.id;
        const std::optional<QJsonValue> color = LenientRead::value(object, u"color");
        category.color =
            color && color->isString() ? color->toString() : ImportPalette::color(index);

        if (category.id.isEmpty())
            add(location, QStringLiteral("\"id\" is missing"));
        else if (categoryIds_.contains(category.id))
            add(location, QStringLiteral("\"id\": \"") + category.id +
                              QStringLiteral("\" is already used by another category"));
        else
            categoryIds_.insert(category.id);
        if (category.name.isEmpty())
            add(location, QStringLiteral("\"name\" is empty"));
        if (category.shortName.isEmpty())
            add(location,
                QStringLiteral("\"shortName\" is empty · every category needs a short name"));
        // Anchored to the whole text: "$" alone would let a final line break through.
        static const QRegularExpression hexColour(
            QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{6}")));
        if (!hexColour.match(category.color).hasMatch())
            add(location, QStringLiteral("\"color\": ") + LenientRead::describeOrMissing(color) +
                              QStringLiteral(" · must be a hex colour such as \"#397097\""));
        categories.append(category);
    }

    void reminder(const QJsonValue& element, qsizetype index) {
        const QString location = QStringLiteral("Reminder %1").arg(index + 1);
        if (!element.isObject()) {
            add(location, QStringLiteral("not an object"));
            return;
        }
        const QJsonObject object = element.toObject();
        RemindersFile::Reminder reminder;

        reminder.id = blankTrimmedString(LenientRead::value(object, u"id"));
        if (reminder.id.isEmpty())
            reminder.id = QStringLiteral("reminder-%1").arg(index + 1);
        if (reminderIds_.contains(reminder.id))
            add(location, QStringLiteral("\"id\": \"") + reminder.id +
                              QStringLiteral("\" is already used by another reminder"));
        else
            reminderIds_.insert(reminder.id);

        reminder.title = blankTrimmedString(LenientRead::value(object, u"title"));
        if (reminder.title.isEmpty())
            add(location, QStringLiteral("\"title\" is empty"));

        std::optional<QJsonValue> reference = LenientRead::value(object, u"categoryId");
        if (!reference)
            reference = LenientRead::value(object, u"courseId");
        reminder.categoryId = blankTrimmedString(reference);
        if (reminder.categoryId.isEmpty()) {
            add(location, QStringLiteral("\"categoryId\" is missing"));
        } else if (!categoryIds_.contains(reminder.categoryId)) {
            add(location, QStringLiteral("\"categoryId\": \"") + reminder.categoryId +
                              QStringLiteral("\" · no such category; ids are ") + categoryIds_.text());
        }

        const std::optional<QJsonValue> due = LenientRead::value(object, u"due");
        if (const std::optional<QDateTime> instant = LenientRead::parseDate(due))
            reminder.due = *instant;
        else
            // No date is kept: a reminder with a problem never leaves the check.
            add(location, QStringLiteral("\"due\": ") + LenientRead::describeOrMissing(due) +
                              QStringLiteral(" · must be an ISO 8601 date and time such as "
                                             "\"2026-10-05T23:59:00-05:00\""));

        const std::optional<QJsonValue> kind = LenientRead::value(object, u"kind");
        const QString kindText =
            kind && kind->isString() ? kind->toString() : rawValue(ReminderKind::other);
        if (const std::optional<ReminderKind> known = enumFromRaw<ReminderKind>(kindText))
            reminder.kind = *known;
        else
            add(location, QStringLiteral("\"kind\": \"") + kindText +
                              QStringLiteral("\" · must be one of ") + kindChoices());

        const std::optional<QJsonValue> notes = LenientRead::value(object, u"notes");
        if (notes && notes->isString()) {
            const QString trimmed = ImportText::fullyTrimmed(notes->toString());
            if (!trimmed.isEmpty())
                reminder.notes = trimmed;
        }

        const std::optional<QJsonValue> lead = LenientRead::value(object, u"lockLeadHours");
        if (lead) {
            // Only a JSON number counts here, not a string of digits.
            const std::optional<qint64> hours =
                lead->isDouble() ? LenientRead::wholeNumber(lead) : std::nullopt;
            if (hours && *hours > 0)
                reminder.lockLeadHours = hours;
            else
                add(location,
                    QStringLiteral("\"lockLeadHours\": ") + LenientRead::describe(*lead) +
                        QStringLiteral(" · must be a whole number of hours, or left out"));
        }

        reminders.append(reminder);
    }

    KnownIdList categoryIds_; // non-empty ids only
    QSet<QString> reminderIds_;
};

} // namespace

QString summary(qsizetype categoryCount, qsizetype reminderCount) {
    return CountText::counted(categoryCount, u"category", u"categories") + QStringLiteral(" · ") +
           CountText::counted(reminderCount, u"reminder");
}

ImportValidation<RemindersFile> validate(const QString& text) {
    const ImportText::TopLevel parsed = ImportText::parseTopLevel(text);
    if (const auto* problem = std::get_if<ImportProblem>(&parsed))
        return {.problems = {*problem}, .summary = {}, .file = std::nullopt};
    const QJsonObject& object = std::get<QJsonObject>(parsed);

    Check check;
    check.version(object);
    check.categoryList(object);
    check.reminderList(object);

    ImportValidation<RemindersFile> result{
        .problems = check.problems,
        .summary = summary(check.categories.size(), check.reminders.size()),
        .file = std::nullopt};
    if (result.problems.isEmpty())
        result.file = RemindersFile{.version = RemindersFile::currentVersion,
                                    .categories = check.categories,
                                    .reminders = check.reminders};
    return result;
}

} // namespace RemindersValidator
