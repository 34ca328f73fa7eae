/*
 * Lays out the settings record and copies settings between it and the plain SettingsFile and
 * SettingsPatch values. schema() fixes the stored fields and their defaults, and both constructors
 * build on it. settingsFile() reads the record out into a value, adding the decks' choices; the
 * two apply() overloads write back through the setters, one from a whole value and one from just
 * the fields present. The ladder is the one setting whose shape they check.
 */
#include "model/AppSettings.h"

#include "values/OffTimeBlockJson.h"
#include "model/Deck.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A declared default list in the form the record stores lists.
QByteArray storedList(const QStringList& list) {
    // A list holding a and b becomes the bytes ["a","b"], and an empty list becomes [].
    return QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact);
}

} // namespace

// The entries must stand in the same order as the Field enum in the header, because the accessors
// address a value by its position: fTierMinutes is 1, so tierMinutes has to be the second entry. A
// new setting needs its entry and its enumerator at the same place.
const RecordSchema& AppSettings::schema() {
    // Built on the first call and shared by every record after that. Of the values after the type,
    // the first is true just for the two active-period dates, which may be absent, and the next is
    // the declared default. Integer defaults are wrapped in qint64 to match the type the accessors
    // use. The factory at the end can reach the private constructor because it is written inside a
    // member.
    static const RecordSchema entity{
        QStringLiteral("AppSettings"),
        {{QStringLiteral("id"), FieldType::text, false, {}, true},
         {QStringLiteral("tierMinutes"), FieldType::bytes},
         {QStringLiteral("penaltyMode"), FieldType::boolean},
         {QStringLiteral("reminderWindowHours"), FieldType::integer},
         {QStringLiteral("reminderUpcomingDays"), FieldType::integer, false, qint64(10)},
         {QStringLiteral("reminderNotifications"), FieldType::boolean, false, false},
         {QStringLiteral("typingIdleSeconds"), FieldType::real, false, 4.0},
         {QStringLiteral("waitDuringCalls"), FieldType::boolean, false, true},
         {QStringLiteral("questionGapPercent"), FieldType::integer, false, qint64(20)},
         {QStringLiteral("menuBarIcon"), FieldType::boolean, false, true},
         {QStringLiteral("onboardingDone"), FieldType::boolean, false, false},
         {QStringLiteral("calendarStartHour"), FieldType::integer, false, qint64(7)},
         {QStringLiteral("activePeriodStart"), FieldType::date, true},
         {QStringLiteral("activePeriodEnd"), FieldType::date, true},
         {QStringLiteral("callPassThroughApps"), FieldType::bytes},
         {QStringLiteral("callApps"), FieldType::bytes, false,
          storedList(SettingsFile::defaultCallApps)},
         {QStringLiteral("videoDeferralRaw"), FieldType::text, false,
          rawValue(VideoDeferral::always)},
         {QStringLiteral("browserApps"), FieldType::bytes, false,
          storedList(SettingsFile::defaultBrowserApps)},
         {QStringLiteral("alwaysAllowedApps"), FieldType::bytes, false,
          storedList(SettingsFile::defaultAlwaysAllowedApps)},
         {QStringLiteral("sabbathMode"), FieldType::boolean},
         {QStringLiteral("backupReminderDays"), FieldType::integer},
         {QStringLiteral("launchAtLogin"), FieldType::boolean},
         {QStringLiteral("offTimeBlocks"), FieldType::bytes},
         {QStringLiteral("accessibilityExplained"), FieldType::boolean}},
        false,
        [] { return new AppSettings; }};
    return entity;
}

AppSettings::AppSettings() : Record(schema()) {}

// Delegating first puts the declared defaults in place, and the setters below then replace some of
// them. A caller that wants the remaining settings from the same value, such as the calendar start
// hour, has to call apply() as well.
AppSettings::AppSettings(const SettingsFile& file) : AppSettings() {
    setId(singletonId);
    setTierMinutes(file.tierMinutes);
    setPenaltyMode(file.penaltyMode);
    setReminderWindowHours(file.reminderWindowHours);
    setCallPassThroughApps(file.callPassThroughApps);
    setCallApps(file.callApps);
    setVideoDeferral(file.videoDeferral);
    setBrowserApps(file.browserApps);
    setAlwaysAllowedApps(file.alwaysAllowedApps);
    setSabbathMode(file.sabbathMode);
    setBackupReminderDays(file.backupReminderDays);
    setLaunchAtLogin(file.launchAtLogin);
    setOffTimeBlocks(file.offTimeBlocks);
    // The schema declares no default for this flag and SettingsFile is not asked for it, so it is
    // set explicitly.
    setAccessibilityExplained(false);
}

QList<SettingsFile::OffTimeBlock> AppSettings::offTimeBlocks() const {
    return OffTimeBlockJson::decodeListOrEmpty(bytesAt(fOffTimeBlocks));
}

void AppSettings::setOffTimeBlocks(const QList<SettingsFile::OffTimeBlock>& v) {
    setValue(fOffTimeBlocks, OffTimeBlockJson::encodeList(v));
}

// Reads every pointer in the list without a null check, so the caller must pass only live decks.
SettingsFile AppSettings::settingsFile(const QList<Deck*>& decks) const {
    QMap<QString, SettingsFile::DeckSettings> deckSettings;
    for (const Deck* deck : decks) {
        // insert() replaces an existing key: if two decks share an id, the first enabled and the
        // second not, the map ends with one entry whose enabled is false.
        deckSettings.insert(deck->id(), SettingsFile::DeckSettings{
                                            .mixWeight = deck->mixWeight(),
                                            .enabled = deck->enabled(),
                                            .answerMode = deck->answerMode(),
                                            .currentUnit = deck->currentUnitIndex(),
                                        });
    }

    SettingsFile file;
    // Stamped from the constant, since the record itself stores no version.
    file.version = SettingsFile::currentVersion;
    // The ladder goes out at whatever length it is stored. One that is not seven rungs long would
    // then be skipped by apply() on the way back in.
    file.tierMinutes = tierMinutes();
    file.penaltyMode = penaltyMode();
    file.reminderWindowHours = reminderWindowHours();
    file.reminderUpcomingDays = reminderUpcomingDays();
    file.reminderNotifications = reminderNotifications();
    file.typingIdleSeconds = typingIdleSeconds();
    file.waitDuringCalls = waitDuringCalls();
    file.questionGapPercent = questionGapPercent();
    file.menuBarIcon = menuBarIcon();
    file.onboardingDone = onboardingDone();
    file.calendarStartHour = calendarStartHour();
    file.activePeriodStart = activePeriodStart();
    file.activePeriodEnd = activePeriodEnd();
    file.callPassThroughApps = callPassThroughApps();
    file.callApps = callApps();
    file.videoDeferral = videoDeferral();
    file.browserApps = browserApps();
    file.alwaysAllowedApps = alwaysAllowedApps();
    file.sabbathMode = sabbathMode();
    file.backupReminderDays = backupReminderDays();
    file.launchAtLogin = launchAtLogin();
    file.offTimeBlocks = offTimeBlocks();
    // An empty map is turned into no value at all, so a reader can tell that no deck choices were
    // given.
    if (deckSettings.isEmpty())
        file.decks = std::nullopt;
    else
        file.decks = deckSettings;
    return file;
}

void AppSettings::apply(const SettingsFile& file) {
    // Only the ladder is skipped when its length is wrong: with six rungs the stored ladder stays,
    // and every setting below is still written.
    if (file.tierMinutes.size() == tierCount)
        setTierMinutes(file.tierMinutes);
    setPenaltyMode(file.penaltyMode);
    setReminderWindowHours(file.reminderWindowHours);
    setReminderUpcomingDays(file.reminderUpcomingDays);
    setReminderNotifications(file.reminderNotifications);
    setTypingIdleSeconds(file.typingIdleSeconds);
    setWaitDuringCalls(file.waitDuringCalls);
    setQuestionGapPercent(file.questionGapPercent);
    setMenuBarIcon(file.menuBarIcon);
    setOnboardingDone(file.onboardingDone);
    setCalendarStartHour(file.calendarStartHour);
    // The optional is handed on as it is, so an empty one overwrites the stored date. This is
    // where a whole value differs from a patch.
    setActivePeriodStart(file.activePeriodStart);
    setActivePeriodEnd(file.activePeriodEnd);
    setCallPassThroughApps(file.callPassThroughApps);
    setCallApps(file.callApps);
    setVideoDeferral(file.videoDeferral);
    setBrowserApps(file.browserApps);
    setAlwaysAllowedApps(file.alwaysAllowedApps);
    setSabbathMode(file.sabbathMode);
    setBackupReminderDays(file.backupReminderDays);
    setLaunchAtLogin(file.launchAtLogin);
    setOffTimeBlocks(file.offTimeBlocks);
}

void AppSettings::apply(const SettingsPatch& patch) {
    // Presence is tested before the size, as the size can be read only from a ladder that is
    // there.
    if (patch.tierMinutes && patch.tierMinutes->size() == tierCount)
        setTierMinutes(*patch.tierMinutes);
    // Each present field through its setter; absent ones stay as stored.
    const auto write = [this](const auto& field, auto setter) {
        // Tests whether the field is present, not what it holds, so a patch with penaltyMode set
        // to false or a number set to 0 is still written.
        if (field)
            (this->*setter)(*field);
    };
    write(patch.penaltyMode, &AppSettings::setPenaltyMode);
    write(patch.reminderWindowHours, &AppSettings::setReminderWindowHours);
    write(patch.reminderUpcomingDays, &AppSettings::setReminderUpcomingDays);
    write(patch.reminderNotifications, &AppSettings::setReminderNotifications);
    write(patch.typingIdleSeconds, &AppSettings::setTypingIdleSeconds);
    write(patch.waitDuringCalls, &AppSettings::setWaitDuringCalls);
    write(patch.questionGapPercent, &AppSettings::setQuestionGapPercent);
    write(patch.menuBarIcon, &AppSettings::setMenuBarIcon);
    write(patch.onboardingDone, &AppSettings::setOnboardingDone);
    write(patch.calendarStartHour, &AppSettings::setCalendarStartHour);
    // The date setters take an optional themselves, so these two skip the helper and pass it
    // whole. The check has to stay: without it, a patch that says nothing about the date would
    // erase the stored one.
    if (patch.activePeriodStart)
        setActivePeriodStart(patch.activePeriodStart);
    if (patch.activePeriodEnd)
        setActivePeriodEnd(patch.activePeriodEnd);
    write(patch.callPassThroughApps, &AppSettings::setCallPassThroughApps);
    write(patch.callApps, &AppSettings::setCallApps);
    // Goes through the enum setter, which stores the choice as its raw text in videoDeferralRaw.
    write(patch.videoDeferral, &AppSettings::setVideoDeferral);
    write(patch.browserApps, &AppSettings::setBrowserApps);
    write(patch.alwaysAllowedApps, &AppSettings::setAlwaysAllowedApps);
    write(patch.sabbathMode, &AppSettings::setSabbathMode);
    write(patch.backupReminderDays, &AppSettings::setBackupReminderDays);
    write(patch.launchAtLogin, &AppSettings::setLaunchAtLogin);
    // Replaces the whole list of blocks; a patch cannot add or remove a single one.
    write(patch.offTimeBlocks, &AppSettings::setOffTimeBlocks);
}
