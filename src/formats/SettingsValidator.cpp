/*
 * Turns pasted settings text into either a typed patch or a list of problems to show. validate()
 * parses the top level first and stops there if that fails. Otherwise one Check object runs its
 * passes over the parsed object, each appending to a shared problem list, so faults in several
 * keys are reported together. The passes skip absent keys, since a partial file is legal, and
 * leave some type errors to the typed read. That read runs only when the list is empty, and a
 * decoding failure there becomes a problem too, so a returned result has a file exactly when it
 * has no problems.
 */
#include "formats/SettingsValidator.h"

#include "formats/ImportText.h"
#include "formats/LenientRead.h"
#include "core/DecodingError.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <variant>

namespace SettingsValidator {
namespace {

// Accepted besides the known keys: the active-period dates under their
// current and former names (checked by the typed read) and the calendar's
// start hour.
const QStringList& furtherKeys() {
    static const QStringList keys{
        QStringLiteral("semesterStart"),     QStringLiteral("semesterEnd"),
        QStringLiteral("activePeriodStart"), QStringLiteral("activePeriodEnd"),
        QStringLiteral("calendarStartHour"),
    };
    return keys;
}

// Keys whose value must be a JSON boolean. An entry here adds just the type check; the key must
// also be in knownKeys() or furtherKeys(), or unknownKeys() would reject it.
const QStringList switches{
    QStringLiteral("penaltyMode"),     QStringLiteral("reminderNotifications"),
    QStringLiteral("waitDuringCalls"), QStringLiteral("menuBarIcon"),
    QStringLiteral("onboardingDone"),  QStringLiteral("sabbathMode"),
    QStringLiteral("launchAtLogin"),
};

const QStringList applicationLists{
    QStringLiteral("callPassThroughApps"),
    QStringLiteral("callApps"),
    QStringLiteral("browserApps"),
    QStringLiteral("alwaysAllowedApps"),
};

// Only the idle seconds may have a fraction.
const QString fractionalKey = QStringLiteral("typingIdleSeconds");

QString quoted(const QString& key) {
    return u'"' + key + u'"';
}

// Goes through an integer so that a limit of 600.0 prints as "600" and a large one never turns
// into exponent form. A limit with a fraction would lose it in the message.
QString bound(double value) {
    return QString::number(static_cast<qint64>(value));
}

// The passes do not depend on one another; the order in which validate() calls them just sets the
// order of the problems.
class Check {
public:
    explicit Check(const QJsonObject& object) : object_(object) {}

    QList<ImportProblem> problems;

    void version() {
        if (std::optional<ImportProblem> problem = LenientRead::versionProblem(object_))
            problems.append(*problem);
    }

    // A key found in neither list is reported rather than ignored, so a misspelt setting cannot
    // silently go missing from the import.
    void unknownKeys() {
        // QJsonObject keeps its keys in ascending order.
        for (const QString& key : object_.keys()) {
            if (!knownKeys().contains(key) && !furtherKeys().contains(key))
                add(quoted(key), QStringLiteral("not a setting Tessilor knows; remove it"));
        }
    }

    void tierMinutes() {
        const std::optional<QJsonValue> value = LenientRead::value(object_, u"tierMinutes");
        if (!value)
            return;
        // toArray() gives an empty array for a value of another type, so a string or a number here
        // ends with no minutes and fails the count of seven below.
        QList<qint64> minutes;
        for (const QJsonValue& element : value->toArray()) {
            if (const std::optional<qint64> number = LenientRead::wholeNumber(element))
                minutes.append(*number);
        }
        bool valid = minutes.size() == 7;
        for (const qint64 rung : minutes)
            valid = valid && SettingsFile::tierMinuteRange.contains(static_cast<double>(rung));
        if (!valid)
            add(QStringLiteral("\"tierMinutes\""),
                QStringLiteral("must be 7 whole numbers from 1 to 600, one per rung"));
    }

    // The ranges drive the loop, so a new entry in numericRanges() is checked without a change
    // here, provided unknownKeys() also accepts its key.
    void numbers() {
        const QMap<QString, SettingsFile::Range>& ranges = SettingsFile::numericRanges();
        for (auto it = ranges.begin(); it != ranges.end(); ++it) {
            const std::optional<QJsonValue> value = LenientRead::value(object_, it.key());
            if (!value)
                continue;
            const bool fractionAllowed = it.key() == fractionalKey;
            const double number = value->toDouble();
            const bool valid = value->isDouble() && std::isfinite(number) &&
                               it.value().contains(number) &&
                               (fractionAllowed || std::trunc(number) == number);
            if (valid)
                continue;
            const QString words = fractionAllowed
                                      ? QStringLiteral(" · must be a number from ")
                                      : QStringLiteral(" · must be a whole number from ");
            add(quoted(it.key()), LenientRead::describe(*value) + words + bound(it.value().lowest) +
                                      QStringLiteral(" to ") + bound(it.value().highest));
        }
    }

    void switchesAreBooleans() {
        for (const QString& key : switches) {
            const std::optional<QJsonValue> value = LenientRead::value(object_, key);
            if (value && !value->isBool())
                add(quoted(key),
                    LenientRead::describe(*value) + QStringLiteral(" · must be true or false"));
        }
    }

    void applicationListsHoldStrings() {
        for (const QString& key : applicationLists) {
            const std::optional<QJsonValue> value = LenientRead::value(object_, key);
            if (!value)
                continue;
            // Must start from isArray(): toArray() on another type is empty, so the loop alone
            // would find nothing wrong with it. An empty list passes.
            bool valid = value->isArray();
            for (const QJsonValue& element : value->toArray())
                valid = valid && element.isString();
            // Applications are named by their desktop-entry ids.
            if (!valid)
                add(quoted(key),
                    QStringLiteral("must be a list of application ids such as \"firefox\""));
        }
    }

    void videoDeferral() {
        const std::optional<QJsonValue> value = LenientRead::value(object_, u"videoDeferral");
        // Another type is left to the typed read.
        if (!value || !value->isString() || enumFromRaw<VideoDeferral>(value->toString()))
            return;
        // The choices are taken from the enum itself, so a case added there shows up in the
        // message without an edit here.
        QStringList choices;
        for (const VideoDeferral choice : allCases<VideoDeferral>())
            choices.append(rawValue(choice));
        add(QStringLiteral("\"videoDeferral\""), quoted(value->toString()) +
                                                     QStringLiteral(" · must be one of ") +
                                                     choices.join(QStringLiteral(", ")));
    }

    void offTimeBlocks() {
        const std::optional<QJsonValue> value = LenientRead::value(object_, u"offTimeBlocks");
        // Another type is left to the typed read.
        if (!value || !value->isArray())
            return;
        const QJsonArray blocks = value->toArray();
        // Locations count from 1, so the element at index 0 is reported as "Off-time block 1". An
        // empty list yields no problems.
        for (qsizetype i = 0; i < blocks.size(); ++i)
            offTimeBlock(blocks.at(i), QStringLiteral("Off-time block %1").arg(i + 1));
    }

private:
    void add(const QString& location, const QString& message) {
        problems.append({location, message});
    }

    // Unless the element is not an object, all parts of the block are looked at, so one block can
    // add up to three problems: start, end and weekdays. The two times are not compared with each
    // other, so a block from 22:00 to 06:00 passes.
    void offTimeBlock(const QJsonValue& element, const QString& location) {
        if (!element.isObject()) {
            add(location, QStringLiteral("not an object"));
            return;
        }
        const QJsonObject block = element.toObject();
        // Anchored to the whole text: "$" alone would let a final line break through.
        static const QRegularExpression clockTime(
            QRegularExpression::anchoredPattern(QStringLiteral("([01]?[0-9]|2[0-3]):[0-5][0-9]")));
        for (const QString& key : {QStringLiteral("start"), QStringLiteral("end")}) {
            const std::optional<QJsonValue> time = LenientRead::value(block, key);
            // A missing time and one that is not a string both become empty text, which the
            // pattern cannot match, so they share the message below; describeOrMissing() still
            // receives the original value.
            const QString text = time && time->isString() ? time->toString() : QString();
            if (!clockTime.match(text).hasMatch())
                add(location, quoted(key) + QStringLiteral(": ") +
                                  LenientRead::describeOrMissing(time) +
                                  QStringLiteral(" · must be \"HH:mm\""));
        }
        QList<qint64> days;
        for (const QJsonValue& day : block.value(u"weekdays").toArray()) {
            if (const std::optional<qint64> number = LenientRead::wholeNumber(day))
                days.append(*number);
        }
        // A missing "weekdays", or one that is not an array, reads as an empty array, so it fails
        // here together with an empty list. A repeated day is accepted.
        bool valid = !days.isEmpty();
        for (const qint64 day : days)
            valid = valid && day >= 1 && day <= 7;
        if (!valid)
            add(location, QStringLiteral("\"weekdays\" must list days 1 = Sunday to 7 = Saturday"));
    }

    QJsonObject object_;
};

// Counts the top-level keys, sound or not, leaving out "version": an object with "version" and
// "sabbathMode" gives "1 setting", and one with "version" alone gives "0 settings".
QString summary(const QJsonObject& object) {
    const qsizetype count = object.size() - (object.contains(u"version") ? 1 : 0);
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" setting") : QStringLiteral(" settings"));
}

} // namespace

// The set decides only whether a key is accepted, not whether its value is sound. "decks", for
// one, has no pass of its own in Check and first has its value read by SettingsPatch::fromJson().
const QSet<QString>& knownKeys() {
    static const QSet<QString> keys{
        QStringLiteral("version"),
        QStringLiteral("tierMinutes"),
        QStringLiteral("penaltyMode"),
        QStringLiteral("reminderWindowHours"),
        QStringLiteral("reminderUpcomingDays"),
        QStringLiteral("reminderNotifications"),
        QStringLiteral("typingIdleSeconds"),
        QStringLiteral("waitDuringCalls"),
        QStringLiteral("questionGapPercent"),
        QStringLiteral("menuBarIcon"),
        QStringLiteral("onboardingDone"),
        QStringLiteral("callPassThroughApps"),
        QStringLiteral("callApps"),
        QStringLiteral("videoDeferral"),
        QStringLiteral("browserApps"),
        QStringLiteral("alwaysAllowedApps"),
        QStringLiteral("sabbathMode"),
        QStringLiteral("backupReminderDays"),
        QStringLiteral("launchAtLogin"),
        QStringLiteral("offTimeBlocks"),
        QStringLiteral("decks"),
    };
    return keys;
}

ImportValidation<SettingsPatch> validate(const QString& text) {
    const ImportText::TopLevel parsed = ImportText::parseTopLevel(text);
    if (const auto* problem = std::get_if<ImportProblem>(&parsed))
        return {.problems = {*problem}, .summary = {}, .file = std::nullopt};
    // Refers into `parsed`, which must therefore stay alive and unchanged until the typed read
    // below is done.
    const QJsonObject& object = std::get<QJsonObject>(parsed);

    Check check(object);
    check.version();
    check.unknownKeys();
    check.tierMinutes();
    check.numbers();
    check.switchesAreBooleans();
    check.applicationListsHoldStrings();
    check.videoDeferral();
    check.offTimeBlocks();

    // The summary is filled in even when there are problems; it stays empty only when the top
    // level could not be parsed.
    ImportValidation<SettingsPatch> result{
        .problems = check.problems, .summary = summary(object), .file = std::nullopt};
    if (result.problems.isEmpty()) {
        // The object is what the cleaned text reads as, so the typed read
        // starts from it rather than parsing the text again.
        try {
            // If this throws, the assignment never happens and `file` stays empty, which keeps a
            // file and a problem from appearing together. Exceptions other than DecodingError pass
            // on to the caller.
            result.file = SettingsPatch::fromJson(object);
        } catch (const DecodingError& error) {
            result.problems.append(ImportProblem::atTopLevel(
                QStringLiteral("Could not read the settings · ") + error.message()));
        }
    }
    return result;
}

} // namespace SettingsValidator
