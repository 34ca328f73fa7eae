/*
 * Pins down the value semantics of the settings types: the defaults a new settings object carries,
 * what counts as equal between two of them, and how a patch tells an unnamed setting from a named
 * one. The defaults are spelled out as literals, so changing one in the settings type fails here
 * until the expected value is changed too.
 */
#include "values/SettingsFile.h"
#include "values/SettingsPatch.h"

#include <gtest/gtest.h>

TEST(SettingsFileTest, DefaultsHoldTheShippedValues) {
    const SettingsFile& d = SettingsFile::defaults();
    // Compares addresses, not values: repeated calls must return the same object, not a fresh
    // copy.
    EXPECT_EQ(&SettingsFile::defaults(), &d);
    EXPECT_EQ(d, SettingsFile{});

    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.tierMinutes, (QList<qint64>{10, 15, 25, 30, 45, 50, 60}));
    EXPECT_FALSE(d.penaltyMode);
    EXPECT_EQ(d.reminderWindowHours, 36);
    EXPECT_EQ(d.reminderUpcomingDays, 10);
    EXPECT_FALSE(d.reminderNotifications);
    EXPECT_EQ(d.typingIdleSeconds, 4.0);
    EXPECT_TRUE(d.waitDuringCalls);
    EXPECT_EQ(d.questionGapPercent, 20);
    EXPECT_TRUE(d.menuBarIcon);
    EXPECT_FALSE(d.onboardingDone);
    EXPECT_EQ(d.calendarStartHour, 7);
    EXPECT_FALSE(d.activePeriodStart.has_value());
    EXPECT_FALSE(d.activePeriodEnd.has_value());
    EXPECT_EQ(d.callPassThroughApps, QStringList{QStringLiteral("com.apple.FaceTime")});
    EXPECT_EQ(d.callApps, (QStringList{"com.apple.FaceTime", "us.zoom.xos", "com.microsoft.teams2",
                                       "com.microsoft.teams"}));
    EXPECT_EQ(d.videoDeferral, VideoDeferral::always);
    EXPECT_EQ(d.browserApps, (QStringList{"com.brave.Browser", "com.apple.Safari",
                                          "com.google.Chrome", "company.thebrowser.Browser"}));
    EXPECT_EQ(d.alwaysAllowedApps, (QStringList{"com.apple.dt.Xcode", "com.apple.Terminal"}));
    EXPECT_FALSE(d.sabbathMode);
    EXPECT_EQ(d.backupReminderDays, 7);
    EXPECT_FALSE(d.launchAtLogin);
    EXPECT_TRUE(d.offTimeBlocks.isEmpty());
    EXPECT_FALSE(d.decks.has_value());

    // The lists above were checked against literals; this ties the named constants to the same
    // contents, so neither can drift alone.
    EXPECT_EQ(d.callApps, SettingsFile::defaultCallApps);
    EXPECT_EQ(d.browserApps, SettingsFile::defaultBrowserApps);
    EXPECT_EQ(d.alwaysAllowedApps, SettingsFile::defaultAlwaysAllowedApps);
    EXPECT_EQ(SettingsFile::formerAlwaysAllowedDefaults,
              QList<QStringList>{QStringList{QStringLiteral("com.apple.dt.Xcode")}});
}

TEST(SettingsFileTest, EqualityComparesDatesAsInstantsAndDecksByEntry) {
    SettingsFile a;
    SettingsFile b;
    a.activePeriodStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // Same instant, different clock reading: 22:13:20 in UTC becomes 17:13:20 at five hours
    // behind.
    b.activePeriodStart = a.activePeriodStart->toOffsetFromUtc(-5 * 3600);
    EXPECT_EQ(a, b);

    a.decks = QMap<QString, SettingsFile::DeckSettings>{{QStringLiteral("bio"), {}}};
    EXPECT_NE(a, b); // no per-deck choices is not the same as a map of them
    // QMap shares its data until written to, so the edit below detaches b's map and leaves a's
    // entry at its default.
    b.decks = a.decks;
    EXPECT_EQ(a, b);
    (*b.decks)[QStringLiteral("bio")].answerMode = AnswerMode::typed;
    EXPECT_NE(a, b);

    // Copying a into b afterwards clears the deck difference, leaving weekday order as the sole
    // cause of the final inequality.
    a.offTimeBlocks = {{{Weekday::monday, Weekday::friday}, "22:00", "06:00"}};
    b = a;
    b.offTimeBlocks[0].weekdays = {Weekday::friday, Weekday::monday};
    EXPECT_NE(a, b);
}

TEST(SettingsFileTest, PatchNamesNothingByDefault) {
    const SettingsPatch patch;
    EXPECT_EQ(patch.version, 1);
    EXPECT_EQ(patch, SettingsPatch{});
    SettingsPatch sabbath;
    sabbath.sabbathMode = false;
    EXPECT_NE(sabbath, patch); // a setting named as false is not an absent one
}
