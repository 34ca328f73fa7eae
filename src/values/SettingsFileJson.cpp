/*
 * Maps the settings and their per-deck choices to and from JSON, and holds the bounds for the
 * numeric settings. Reading takes each key in turn and falls back to the shared defaults for those
 * left out, while deck choices have no default and stay unset. Lists, dates and decks go through
 * the SettingsJson helpers. A new setting needs a member with its default, a line in toJson and a
 * line in fromJson; if the last is forgotten, the stored value is silently replaced by the default
 * on each read.
 */
#include "values/OffTimeBlockJson.h"
#include "values/SettingsFile.h"
#include "values/SettingsJson.h"
#include "core/JSONCoding.h"
#include "core/JsonRead.h"

#include <QJsonArray>

const QMap<QString, SettingsFile::Range>& SettingsFile::numericRanges() {
    // The names are the JSON keys that toJson writes. Both ends are allowed, so calendarStartHour
    // may be 0 or 23 but not 24. fromJson does not consult this table: a number outside its range
    // loads unchanged. The ladder rungs are absent because tierMinuteRange bounds them one by one.
    static const QMap<QString, Range> ranges{
        {QStringLiteral("reminderWindowHours"), {1, 168}},
        {QStringLiteral("reminderUpcomingDays"), {1, 60}},
        {QStringLiteral("typingIdleSeconds"), {1, 60}},
        {QStringLiteral("questionGapPercent"), {0, 100}},
        {QStringLiteral("calendarStartHour"), {0, 23}},
        {QStringLiteral("backupReminderDays"), {1, 90}},
    };
    return ranges;
}

QJsonObject SettingsFile::DeckSettings::toJson() const {
    QJsonObject json;
    // Tests whether a choice was made, not its value: enabled = false and a weight of 0 are
    // choices and are written. A deck with no choices gives an empty object.
    if (mixWeight)
        json.insert(QStringLiteral("mixWeight"), *mixWeight);
    if (enabled)
        json.insert(QStringLiteral("enabled"), *enabled);
    if (answerMode)
        json.insert(QStringLiteral("answerMode"), rawValue(*answerMode));
    if (currentUnit)
        json.insert(QStringLiteral("currentUnit"), *currentUnit);
    return json;
}

SettingsFile::DeckSettings SettingsFile::DeckSettings::fromJson(const QJsonValue& value,
                                                                const QString& path) {
    const JsonObjectReader r(value, path);
    DeckSettings settings;
    // No default is filled in, so "no choice" survives a round trip and stays distinct from a
    // choice that happens to equal the default.
    settings.mixWeight = r.optionalNumber(u"mixWeight");
    settings.enabled = r.optionalBoolean(u"enabled");
    settings.answerMode = r.optionalEnumeration<AnswerMode>(u"answerMode");
    settings.currentUnit = r.optionalInt64(u"currentUnit");
    return settings;
}

QJsonObject SettingsFile::toJson() const {
    // These keys are written even when they hold the default, so a saved file keeps its values if
    // a default changes later.
    QJsonObject json{
        {QStringLiteral("version"), version},
        {QStringLiteral("tierMinutes"), SettingsJson::integers(tierMinutes)},
        {QStringLiteral("penaltyMode"), penaltyMode},
        {QStringLiteral("reminderWindowHours"), reminderWindowHours},
        {QStringLiteral("reminderUpcomingDays"), reminderUpcomingDays},
        {QStringLiteral("reminderNotifications"), reminderNotifications},
        {QStringLiteral("typingIdleSeconds"), typingIdleSeconds},
        {QStringLiteral("waitDuringCalls"), waitDuringCalls},
        {QStringLiteral("questionGapPercent"), questionGapPercent},
        {QStringLiteral("menuBarIcon"), menuBarIcon},
        {QStringLiteral("onboardingDone"), onboardingDone},
        {QStringLiteral("calendarStartHour"), calendarStartHour},
        {QStringLiteral("callPassThroughApps"), QJsonArray::fromStringList(callPassThroughApps)},
        {QStringLiteral("callApps"), QJsonArray::fromStringList(callApps)},
        {QStringLiteral("videoDeferral"), rawValue(videoDeferral)},
        {QStringLiteral("browserApps"), QJsonArray::fromStringList(browserApps)},
        {QStringLiteral("alwaysAllowedApps"), QJsonArray::fromStringList(alwaysAllowedApps)},
        {QStringLiteral("sabbathMode"), sabbathMode},
        {QStringLiteral("backupReminderDays"), backupReminderDays},
        {QStringLiteral("launchAtLogin"), launchAtLogin},
        {QStringLiteral("offTimeBlocks"), SettingsJson::offTimeBlocks(offTimeBlocks)},
    };
    // The two ends are independent: a period may have only a start or only an end.
    if (activePeriodStart)
        json.insert(QStringLiteral("activePeriodStart"), JSONCoding::date(*activePeriodStart));
    if (activePeriodEnd)
        json.insert(QStringLiteral("activePeriodEnd"), JSONCoding::date(*activePeriodEnd));
    // A present but empty map still writes the key, unlike an unset one.
    if (decks)
        json.insert(QStringLiteral("decks"), SettingsJson::decks(*decks));
    return json;
}

SettingsFile SettingsFile::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    const SettingsFile& d = defaults();
    SettingsFile file;
    // An absent or null key keeps the default; a key of the wrong type throws.

    file.version = r.int64(u"version");
    // A stored list replaces the default as a whole and is not merged with it: [5, 10] gives a
    // ladder of two rungs, not nine.
    file.tierMinutes = SettingsJson::optionalIntegers(r, u"tierMinutes").value_or(d.tierMinutes);
    file.penaltyMode = r.optionalBoolean(u"penaltyMode").value_or(d.penaltyMode);
    file.reminderWindowHours =
        r.optionalInt64(u"reminderWindowHours").value_or(d.reminderWindowHours);
    file.reminderUpcomingDays =
        r.optionalInt64(u"reminderUpcomingDays").value_or(d.reminderUpcomingDays);
    file.reminderNotifications =
        r.optionalBoolean(u"reminderNotifications").value_or(d.reminderNotifications);
    file.typingIdleSeconds = r.optionalNumber(u"typingIdleSeconds").value_or(d.typingIdleSeconds);
    // value_or steps in only when the key gave nothing, so a stored false stays false although the
    // default is true.
    file.waitDuringCalls = r.optionalBoolean(u"waitDuringCalls").value_or(d.waitDuringCalls);
    file.questionGapPercent = r.optionalInt64(u"questionGapPercent").value_or(d.questionGapPercent);
    file.menuBarIcon = r.optionalBoolean(u"menuBarIcon").value_or(d.menuBarIcon);
    file.onboardingDone = r.optionalBoolean(u"onboardingDone").value_or(d.onboardingDone);
    file.calendarStartHour = r.optionalInt64(u"calendarStartHour").value_or(d.calendarStartHour);
    // The last argument is the former key name to try. There is no value_or here because the
    // default is to have no active period.
    file.activePeriodStart = SettingsJson::periodDate(r, u"activePeriodStart", u"semesterStart");
    file.activePeriodEnd = SettingsJson::periodDate(r, u"activePeriodEnd", u"semesterEnd");
    file.callPassThroughApps =
        SettingsJson::optionalStrings(r, u"callPassThroughApps").value_or(d.callPassThroughApps);
    file.callApps = SettingsJson::optionalStrings(r, u"callApps").value_or(d.callApps);
    file.videoDeferral =
        r.optionalEnumeration<VideoDeferral>(u"videoDeferral").value_or(d.videoDeferral);
    file.browserApps = SettingsJson::optionalStrings(r, u"browserApps").value_or(d.browserApps);
    file.alwaysAllowedApps =
        SettingsJson::optionalStrings(r, u"alwaysAllowedApps").value_or(d.alwaysAllowedApps);
    file.sabbathMode = r.optionalBoolean(u"sabbathMode").value_or(d.sabbathMode);
    file.backupReminderDays = r.optionalInt64(u"backupReminderDays").value_or(d.backupReminderDays);
    file.launchAtLogin = r.optionalBoolean(u"launchAtLogin").value_or(d.launchAtLogin);
    file.offTimeBlocks =
        SettingsJson::optionalOffTimeBlocks(r, u"offTimeBlocks").value_or(d.offTimeBlocks);
    // Left unset when the key is missing, so that toJson leaves it out again.
    file.decks = SettingsJson::optionalDecks(r, u"decks");
    return file;
}
