/*
 * Writes a partial set of settings to JSON and reads it back, field by field. Both directions
 * spell out the same keys, so a field added to one function must be added to the other or it is
 * lost on a round trip. Writing passes the optional fields through insertIfSet; reading puts one
 * JsonObjectReader over the value and fills the optionals from it, so an exception midway leaves
 * the caller without a half-read patch.
 */
#include "values/SettingsPatch.h"

#include "values/SettingsJson.h"
#include "core/JSONCoding.h"
#include "core/JsonRead.h"

namespace {

// The converter gets the bare value and runs only for a set field, so SettingsJson::decks and the
// like need no case for unset. A field set to an empty list is still written, as [], and reads
// back as set and empty.
template <typename T, typename Convert>
void insertIfSet(QJsonObject& json, const QString& key, const std::optional<T>& field,
                 Convert convert) {
    if (field)
        json.insert(key, convert(*field));
}

// For the types a QJsonValue is built from directly, here bool, qint64 and double; other types
// need the overload above with a converter.
template <typename T>
void insertIfSet(QJsonObject& json, const QString& key, const std::optional<T>& field) {
    insertIfSet(json, key, field, [](const T& value) { return QJsonValue(value); });
}

} // namespace

QJsonObject SettingsPatch::toJson() const {
    // The version is a plain field, so it is written whatever else is set: a default-constructed
    // patch gives an object with this one key.
    QJsonObject json{{QStringLiteral("version"), version}};
    insertIfSet(json, QStringLiteral("tierMinutes"), tierMinutes, &SettingsJson::integers);
    insertIfSet(json, QStringLiteral("penaltyMode"), penaltyMode);
    insertIfSet(json, QStringLiteral("reminderWindowHours"), reminderWindowHours);
    insertIfSet(json, QStringLiteral("reminderUpcomingDays"), reminderUpcomingDays);
    insertIfSet(json, QStringLiteral("reminderNotifications"), reminderNotifications);
    insertIfSet(json, QStringLiteral("typingIdleSeconds"), typingIdleSeconds);
    insertIfSet(json, QStringLiteral("waitDuringCalls"), waitDuringCalls);
    insertIfSet(json, QStringLiteral("questionGapPercent"), questionGapPercent);
    insertIfSet(json, QStringLiteral("menuBarIcon"), menuBarIcon);
    insertIfSet(json, QStringLiteral("onboardingDone"), onboardingDone);
    insertIfSet(json, QStringLiteral("calendarStartHour"), calendarStartHour);
    insertIfSet(json, QStringLiteral("activePeriodStart"), activePeriodStart, &JSONCoding::date);
    insertIfSet(json, QStringLiteral("activePeriodEnd"), activePeriodEnd, &JSONCoding::date);
    insertIfSet(json, QStringLiteral("callPassThroughApps"), callPassThroughApps,
                &QJsonArray::fromStringList);
    insertIfSet(json, QStringLiteral("callApps"), callApps, &QJsonArray::fromStringList);
    // Written as the enumeration's raw value, the form optionalEnumeration expects in fromJson.
    insertIfSet(json, QStringLiteral("videoDeferral"), videoDeferral,
                [](VideoDeferral deferral) { return rawValue(deferral); });
    insertIfSet(json, QStringLiteral("browserApps"), browserApps, &QJsonArray::fromStringList);
    insertIfSet(json, QStringLiteral("alwaysAllowedApps"), alwaysAllowedApps,
                &QJsonArray::fromStringList);
    insertIfSet(json, QStringLiteral("sabbathMode"), sabbathMode);
    insertIfSet(json, QStringLiteral("backupReminderDays"), backupReminderDays);
    insertIfSet(json, QStringLiteral("launchAtLogin"), launchAtLogin);
    insertIfSet(json, QStringLiteral("offTimeBlocks"), offTimeBlocks, &SettingsJson::offTimeBlocks);
    insertIfSet(json, QStringLiteral("decks"), decks, &SettingsJson::decks);
    return json;
}

SettingsPatch SettingsPatch::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    SettingsPatch patch;
    // Read with int64, not an optional reader: the member's default of currentVersion serves
    // patches built in code and does not stand in for a version missing from the JSON.
    patch.version = r.int64(u"version");
    patch.tierMinutes = SettingsJson::optionalIntegers(r, u"tierMinutes");
    patch.penaltyMode = r.optionalBoolean(u"penaltyMode");
    patch.reminderWindowHours = r.optionalInt64(u"reminderWindowHours");
    patch.reminderUpcomingDays = r.optionalInt64(u"reminderUpcomingDays");
    patch.reminderNotifications = r.optionalBoolean(u"reminderNotifications");
    patch.typingIdleSeconds = r.optionalNumber(u"typingIdleSeconds");
    patch.waitDuringCalls = r.optionalBoolean(u"waitDuringCalls");
    patch.questionGapPercent = r.optionalInt64(u"questionGapPercent");
    patch.menuBarIcon = r.optionalBoolean(u"menuBarIcon");
    patch.onboardingDone = r.optionalBoolean(u"onboardingDone");
    patch.calendarStartHour = r.optionalInt64(u"calendarStartHour");
    // Start and end fall back separately, so a file may mix old and new keys. One with only
    // "semesterStart" sets activePeriodStart, and toJson then writes it under the current key.
    patch.activePeriodStart = SettingsJson::periodDate(r, u"activePeriodStart", u"semesterStart");
    patch.activePeriodEnd = SettingsJson::periodDate(r, u"activePeriodEnd", u"semesterEnd");
    patch.callPassThroughApps = SettingsJson::optionalStrings(r, u"callPassThroughApps");
    patch.callApps = SettingsJson::optionalStrings(r, u"callApps");
    patch.videoDeferral = r.optionalEnumeration<VideoDeferral>(u"videoDeferral");
    patch.browserApps = SettingsJson::optionalStrings(r, u"browserApps");
    patch.alwaysAllowedApps = SettingsJson::optionalStrings(r, u"alwaysAllowedApps");
    patch.sabbathMode = r.optionalBoolean(u"sabbathMode");
    patch.backupReminderDays = r.optionalInt64(u"backupReminderDays");
    patch.launchAtLogin = r.optionalBoolean(u"launchAtLogin");
    patch.offTimeBlocks = SettingsJson::optionalOffTimeBlocks(r, u"offTimeBlocks");
    patch.decks = SettingsJson::optionalDecks(r, u"decks");
    return patch;
}
