/*
 * Exercises the stored settings record and its exchange with plain values. A SettingsFile holds a
 * whole set of choices and a SettingsPatch only those present; apply writes either onto the
 * record, and settingsFile reads the record back, so many tests apply something and compare the
 * whole value. Tests of storage read through another context on the same TempStore, which shows
 * what was saved and not what an object holds in memory. Deck choices travel in the value by deck
 * id, but applying it leaves the Deck records as they were.
 */
#include "model/AppSettings.h"

#include "model/Card.h"
#include "model/Deck.h"
#include "model/Unit.h"
#include "db/Sqlite.h"
#include "db/TempStore.h"

#include <gtest/gtest.h>

namespace {

// Midnight UTC in 2025, so the dates do not depend on the machine's zone.
QDateTime day(int month, int dayOfMonth) {
    return QDateTime(QDate(2025, month, dayOfMonth), QTime(0, 0), Qt::UTC);
}

SettingsFile::OffTimeBlock evenings() {
    return {{Weekday::monday, Weekday::friday}, QStringLiteral("18:30"), QStringLiteral("23:00")};
}

// A value in which every setting differs from the defaults.
SettingsFile changedFile() {
    // The tests rely on each value here being unlike its default: a setting that apply forgets
    // then shows up as a difference. A new setting needs an entry here too, or its omission would
    // go unnoticed.
    SettingsFile file;
    // Seven rungs, because apply ignores a ladder of any other length.
    file.tierMinutes = {1, 2, 3, 4, 5, 6, 7};
    file.penaltyMode = true;
    file.reminderWindowHours = 48;
    file.reminderUpcomingDays = 3;
    file.reminderNotifications = true;
    file.typingIdleSeconds = 8;
    file.waitDuringCalls = false;
    file.questionGapPercent = 55;
    file.menuBarIcon = false;
    file.onboardingDone = true;
    file.calendarStartHour = 9;
    file.activePeriodStart = day(2, 1);
    file.activePeriodEnd = day(6, 30);
    file.callPassThroughApps = {QStringLiteral("us.zoom.xos")};
    file.callApps = {QStringLiteral("org.jitsi")};
    file.videoDeferral = VideoDeferral::fullScreenOnly;
    file.browserApps = {QStringLiteral("org.mozilla.firefox")};
    // An empty list is a change as well, since the default names two applications.
    file.alwaysAllowedApps = {};
    file.sabbathMode = true;
    file.backupReminderDays = 30;
    file.launchAtLogin = true;
    file.offTimeBlocks = {evenings()};
    return file;
}

// The settings part of the record's value (no decks).
SettingsFile valueOf(const AppSettings& settings) {
    // With no decks passed, the value's decks stay unset, as they are in changedFile, so the two
    // can be compared directly.
    return settings.settingsFile({});
}

Deck* newDeck(const QString& id, double weight, bool enabled, qint64 currentUnit) {
    // The caller has to take charge of the raw pointer: the tests either wrap it in a unique_ptr
    // or insert it into a context.
    return new Deck(id, QStringLiteral("Deck ") + id, QStringLiteral("course"),
                    QStringLiteral("Week"), std::nullopt, currentUnit, weight, enabled,
                    AnswerMode::typed, day(1, 1));
}

class AppSettingsRecordTest : public ::testing::Test {
protected:
    // Belongs to no store; tests that need saving create their own record.
    AppSettings settings{SettingsFile::defaults()};
};

} // namespace

// What the store's fetch-or-create leaves, as a second context reads it.
TEST_F(AppSettingsRecordTest, ASingletonFromTheDefaultsHoldsTheShippedValues) {
    TempStore store({&AppSettings::schema()});
    {
        // This context is gone before the next one opens, so the record below has to come from the
        // store.
        auto context = store.open();
        context->insert(new AppSettings(SettingsFile::defaults()));
        context->save();
    }
    auto context = store.open();
    const AppSettings* s = context->fetchFirst<AppSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->id(), "singleton");
    // The literals are repeated here on purpose: the record was made from the defaults, so
    // comparing it with them alone would not notice a changed default.
    EXPECT_EQ(s->tierMinutes(), (QList<qint64>{10, 15, 25, 30, 45, 50, 60}));
    EXPECT_FALSE(s->penaltyMode());
    EXPECT_EQ(s->reminderWindowHours(), 36);
    EXPECT_EQ(s->reminderUpcomingDays(), 10);
    EXPECT_FALSE(s->reminderNotifications());
    EXPECT_EQ(s->typingIdleSeconds(), 4.0);
    EXPECT_TRUE(s->waitDuringCalls());
    EXPECT_EQ(s->questionGapPercent(), 20);
    EXPECT_TRUE(s->menuBarIcon());
    EXPECT_EQ(s->calendarStartHour(), 7);
    EXPECT_FALSE(s->activePeriodStart());
    EXPECT_FALSE(s->activePeriodEnd());
    EXPECT_EQ(s->callPassThroughApps(), QStringList{"com.apple.FaceTime"});
    EXPECT_EQ(s->callApps(), (QStringList{"com.apple.FaceTime", "us.zoom.xos",
                                          "com.microsoft.teams2", "com.microsoft.teams"}));
    EXPECT_EQ(s->browserApps(), (QStringList{"com.brave.Browser", "com.apple.Safari",
                                             "com.google.Chrome", "company.thebrowser.Browser"}));
    EXPECT_EQ(s->alwaysAllowedApps(), SettingsFile::defaultAlwaysAllowedApps);
    EXPECT_EQ(s->alwaysAllowedApps().size(), 2);
    EXPECT_EQ(s->alwaysAllowedApps().front(), "com.apple.dt.Xcode");
    // The raw text is what is stored, so its spelling is checked and not just the enum it reads
    // as.
    EXPECT_EQ(s->videoDeferralRaw(), "always");
    EXPECT_FALSE(s->sabbathMode());
    EXPECT_EQ(s->backupReminderDays(), 7);
    EXPECT_FALSE(s->launchAtLogin());
    EXPECT_TRUE(s->offTimeBlocks().isEmpty());
    EXPECT_FALSE(s->onboardingDone());
    EXPECT_FALSE(s->accessibilityExplained());

    SettingsFile expected = SettingsFile::defaults();
    EXPECT_EQ(s->settingsFile({}), expected);
}

TEST_F(AppSettingsRecordTest, MadeFromAValueItTakesExactlyTheTwelveFields) {
    SettingsFile file = changedFile();
    // The constructor does not check for seven rungs as apply does, so these five are kept.
    file.tierMinutes = {5, 10, 20, 40, 80}; // taken whatever its length
    file.decks = QMap<QString, SettingsFile::DeckSettings>{{QStringLiteral("d"), {}}};
    // Every setting in the file differs from its default, so a getter that still shows the default
    // proves that the constructor did not read that field. That holds for ten of them; the other
    // twelve are taken over.
    const AppSettings made(file);

    // Taken from the value.
    EXPECT_EQ(made.id(), "singleton");
    EXPECT_EQ(made.tierMinutes(), file.tierMinutes);
    EXPECT_EQ(made.penaltyMode(), file.penaltyMode);
    EXPECT_EQ(made.reminderWindowHours(), file.reminderWindowHours);
    EXPECT_EQ(made.callPassThroughApps(), file.callPassThroughApps);
    EXPECT_EQ(made.callApps(), file.callApps);
    EXPECT_EQ(made.videoDeferralRaw(), "fullScreenOnly");
    EXPECT_EQ(made.browserApps(), file.browserApps);
    EXPECT_EQ(made.alwaysAllowedApps(), QStringList{});
    EXPECT_EQ(made.sabbathMode(), file.sabbathMode);
    EXPECT_EQ(made.backupReminderDays(), file.backupReminderDays);
    EXPECT_EQ(made.launchAtLogin(), file.launchAtLogin);
    EXPECT_EQ(made.offTimeBlocks(), file.offTimeBlocks);
    EXPECT_FALSE(made.accessibilityExplained());

    // Not read: the declared defaults stay.
    EXPECT_EQ(made.reminderUpcomingDays(), 10);
    EXPECT_FALSE(made.reminderNotifications());
    EXPECT_EQ(made.typingIdleSeconds(), 4.0);
    EXPECT_TRUE(made.waitDuringCalls());
    EXPECT_EQ(made.questionGapPercent(), 20);
    EXPECT_TRUE(made.menuBarIcon());
    EXPECT_FALSE(made.onboardingDone());
    EXPECT_EQ(made.calendarStartHour(), 7);
    EXPECT_FALSE(made.activePeriodStart());
    EXPECT_FALSE(made.activePeriodEnd());
}

TEST_F(AppSettingsRecordTest, ApplyingAFileWritesEverySettingButTheIdAndAccessibilityFlag) {
    // Set to true first because it starts as false: a reset by apply would otherwise go unseen.
    settings.setAccessibilityExplained(true);
    const SettingsFile file = changedFile();
    settings.apply(file);
    // One comparison covers all settings, since changedFile differs from the defaults in each.
    EXPECT_EQ(valueOf(settings), file);
    EXPECT_EQ(settings.id(), "singleton");
    EXPECT_TRUE(settings.accessibilityExplained());
}

TEST_F(AppSettingsRecordTest, ALadderWithoutSevenRungsIsIgnoredButTheRestIsWritten) {
    // One rung too few, one too many, and none at all.
    for (const QList<qint64>& ladder : {QList<qint64>{1, 2, 3, 4, 5, 6},
                                        QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8}, QList<qint64>{}}) {
        AppSettings target(SettingsFile::defaults());
        SettingsFile file = changedFile();
        file.tierMinutes = ladder;
        target.apply(file);
        SettingsFile expected = file;
        // The old ladder stays, while the other settings of the same file are still written: a bad
        // ladder does not reject the whole file.
        expected.tierMinutes = SettingsFile::defaults().tierMinutes;
        EXPECT_EQ(valueOf(target), expected) << ladder.size() << " rungs";

        // A patch follows the same rule for the ladder.
        AppSettings patched(SettingsFile::defaults());
        SettingsPatch patch;
        patch.tierMinutes = ladder;
        patched.apply(patch);
        EXPECT_EQ(patched.tierMinutes(), SettingsFile::defaults().tierMinutes);
    }
}

TEST_F(AppSettingsRecordTest, OnlyAWholeFileClearsAnActivePeriodDate) {
    settings.setActivePeriodStart(day(2, 1));
    settings.setActivePeriodEnd(day(6, 30));

    // A date missing from a patch means "leave it alone", so both dates survive an empty patch.
    settings.apply(SettingsPatch{});
    EXPECT_EQ(settings.activePeriodStart(), day(2, 1));
    EXPECT_EQ(settings.activePeriodEnd(), day(6, 30));

    // In a whole file a missing date means "no date". The start is unset here, so applying the
    // file clears it, while the end moves to 31 July.
    SettingsFile file;
    file.activePeriodEnd = day(7, 31);
    settings.apply(file);
    EXPECT_FALSE(settings.activePeriodStart());
    EXPECT_EQ(settings.activePeriodEnd(), day(7, 31));
}

TEST_F(AppSettingsRecordTest, APatchWritesOnlyItsPresentFields) {
    const SettingsFile before = valueOf(settings);
    SettingsPatch onlySabbath;
    onlySabbath.sabbathMode = true;
    settings.apply(onlySabbath);
    // The expected value is the old one with a single field changed, so a patch that touched
    // anything else would fail.
    SettingsFile expected = before;
    expected.sabbathMode = true;
    EXPECT_EQ(valueOf(settings), expected);

    SettingsPatch emptyCallApps;
    // An empty list that is present counts as a value and empties the setting; only an absent
    // field is skipped.
    emptyCallApps.callApps = QStringList{};
    settings.apply(emptyCallApps);
    EXPECT_TRUE(settings.callApps().isEmpty());
}

TEST_F(AppSettingsRecordTest, APatchWithEveryFieldWritesEachToItsOwnSetting) {
    settings.setAccessibilityExplained(true);
    const SettingsFile file = changedFile();
    // Filled field by field from one file, so two settings swapped inside apply would make the
    // values differ. A new setting has to be added to this list too.
    SettingsPatch patch;
    patch.tierMinutes = file.tierMinutes;
    patch.penaltyMode = file.penaltyMode;
    patch.reminderWindowHours = file.reminderWindowHours;
    patch.reminderUpcomingDays = file.reminderUpcomingDays;
    patch.reminderNotifications = file.reminderNotifications;
    patch.typingIdleSeconds = file.typingIdleSeconds;
    patch.waitDuringCalls = file.waitDuringCalls;
    patch.questionGapPercent = file.questionGapPercent;
    patch.menuBarIcon = file.menuBarIcon;
    patch.onboardingDone = file.onboardingDone;
    patch.calendarStartHour = file.calendarStartHour;
    patch.activePeriodStart = file.activePeriodStart;
    patch.activePeriodEnd = file.activePeriodEnd;
    patch.callPassThroughApps = file.callPassThroughApps;
    patch.callApps = file.callApps;
    patch.videoDeferral = file.videoDeferral;
    patch.browserApps = file.browserApps;
    patch.alwaysAllowedApps = file.alwaysAllowedApps;
    patch.sabbathMode = file.sabbathMode;
    patch.backupReminderDays = file.backupReminderDays;
    patch.launchAtLogin = file.launchAtLogin;
    patch.offTimeBlocks = file.offTimeBlocks;
    // Deck choices are accepted but have no place in the record: the value read back below has no
    // decks.
    patch.decks = QMap<QString, SettingsFile::DeckSettings>{{QStringLiteral("d"), {}}};
    settings.apply(patch);
    EXPECT_EQ(valueOf(settings), file);
    EXPECT_EQ(settings.id(), "singleton");
    EXPECT_TRUE(settings.accessibilityExplained());
}

TEST_F(AppSettingsRecordTest, AVideoChoiceThatNamesNoCaseReadsAsAnyPlayingVideo) {
    // Names are matched exactly, so "Never" with a capital is as unknown as "sometimes", and both
    // fall back to always.
    const struct {
        const char* stored;
        VideoDeferral reads;
    } cases[] = {
        {"never", VideoDeferral::never},   {"fullScreenOnly", VideoDeferral::fullScreenOnly},
        {"always", VideoDeferral::always}, {"", VideoDeferral::always},
        {"Never", VideoDeferral::always},  {"sometimes", VideoDeferral::always},
    };
    for (const auto& c : cases) {
        settings.setVideoDeferralRaw(QString::fromLatin1(c.stored));
        EXPECT_EQ(settings.videoDeferral(), c.reads) << c.stored;
        // The value built for a file goes through the same fallback and does not pass on the
        // unknown text.
        EXPECT_EQ(settings.settingsFile({}).videoDeferral, c.reads) << c.stored;
    }
    // The typed setter works the other way and stores the name of the case.
    settings.setVideoDeferral(VideoDeferral::never);
    EXPECT_EQ(settings.videoDeferralRaw(), "never");
}

TEST_F(AppSettingsRecordTest, TheValueCarriesEachDecksChoicesByDeckId) {
    // Without decks the field is unset, which is not the same as an empty map.
    EXPECT_FALSE(settings.settingsFile({}).decks.has_value());

    std::unique_ptr<Deck> first(newDeck(QStringLiteral("bio"), 1.5, true, 3));
    // Shares its id with the first deck but differs in every choice, so the result shows which of
    // the two was kept.
    std::unique_ptr<Deck> again(newDeck(QStringLiteral("bio"), 4, false, 5));
    again->setAnswerModeRaw(QStringLiteral("multipleChoice"));
    std::unique_ptr<Deck> odd(newDeck(QStringLiteral("chem"), 0, true, -1));
    // The capital M matches no answer mode, so the value reads it as typed.
    odd->setAnswerModeRaw(QStringLiteral("MultipleChoice"));

    // The two decks with the same id stand at the ends of the list, with another between them; the
    // later one wins.
    const SettingsFile file = settings.settingsFile({first.get(), odd.get(), again.get()});
    ASSERT_TRUE(file.decks.has_value());
    // Each entry holds the weight, the enabled flag, the answer mode and the current unit. A
    // weight of 0 and a unit of -1 pass through without being clamped.
    const QMap<QString, SettingsFile::DeckSettings> expected{
        {QStringLiteral("bio"), {4.0, false, AnswerMode::multipleChoice, 5}},
        {QStringLiteral("chem"), {0.0, true, AnswerMode::typed, -1}},
    };
    EXPECT_EQ(*file.decks, expected);
    EXPECT_EQ(file.version, 1);
    EXPECT_EQ(odd->answerModeRaw(), "MultipleChoice"); // the decks are not changed
}

TEST_F(AppSettingsRecordTest, OffTimeBlocksReadBackInOrderAndUnreadableBytesReadAsNone) {
    // The second block runs past midnight, from 22:00 to 06:00, and the third is empty; both must
    // come back as they went in.
    const QList<SettingsFile::OffTimeBlock> blocks{
        evenings(), {{Weekday::sunday}, QStringLiteral("22:00"), QStringLiteral("06:00")}, {}};
    settings.setOffTimeBlocks(blocks);
    EXPECT_EQ(settings.offTimeBlocks(), blocks);

    // The last two inputs are valid JSON but not valid blocks: one names weekday 8, the other has
    // no end time.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("not json"), QByteArray("{}"),
          QByteArray(R"([{"weekdays":[8],"start":"10:00","end":"11:00"}])"),
          QByteArray(R"([{"weekdays":[2],"start":"10:00"}])")}) {
        // Writes the stored bytes directly, because the typed setter would only produce readable
        // ones.
        settings.setValue(AppSettings::fOffTimeBlocks, bytes);
        EXPECT_TRUE(settings.offTimeBlocks().isEmpty()) << bytes.constData();
    }
}

// Nothing here saves: the changes stay pending, and the decks are untouched.
TEST_F(AppSettingsRecordTest, ApplyingSavesNothingAndLeavesDecksAlone) {
    TempStore store({&AppSettings::schema(), &Deck::schema(), &Unit::schema(), &Card::schema()});
    auto context = store.open();
    auto* stored = new AppSettings(SettingsFile::defaults());
    context->insert(stored);
    Deck* deck = newDeck(QStringLiteral("bio"), 2, true, 1);
    context->insert(deck);
    context->save();

    SettingsFile file = changedFile();
    // Unlike the deck's own weight, flag and unit, so any write to the deck would be seen.
    file.decks = QMap<QString, SettingsFile::DeckSettings>{
        {QStringLiteral("bio"), {9.0, false, AnswerMode::multipleChoice, 4}}};
    stored->apply(file);
    SettingsPatch patch;
    patch.decks = file.decks;
    // Applied after the file, which turned it on, so the final value must be off while the rest of
    // the file stands.
    patch.sabbathMode = false;
    stored->apply(patch);
    (void)stored->settingsFile({deck});

    // The record has changed in memory, but the store still holds what was saved before.
    EXPECT_TRUE(context->hasChanges());
    EXPECT_EQ(deck->mixWeight(), 2);
    EXPECT_TRUE(deck->enabled());
    EXPECT_EQ(deck->currentUnitIndex(), 1);
    auto other = store.open();
    // A second context reads the old defaults, which proves that neither apply wrote to the store.
    EXPECT_EQ(valueOf(*other->fetchFirst<AppSettings>()), SettingsFile::defaults());

    context->save();
    auto restarted = store.open();
    // Both changes arrive with the one save: everything from the file, with the patch's
    // sabbathMode on top.
    SettingsFile expected = changedFile();
    expected.sabbathMode = false;
    EXPECT_EQ(valueOf(*restarted->fetchFirst<AppSettings>()), expected);
}

// A row carried over from a store that lacked these columns gets the
// declared defaults.
TEST_F(AppSettingsRecordTest, ARowWithoutTheDefaultedFieldsReadsTheirDeclaredDefaults) {
    TempStore store({&AppSettings::schema()});
    // The row is written with plain SQL because a record made in code would fill every field. The
    // statement names ten columns and leaves the others to their declared defaults; lists are
    // stored as JSON text.
    store.open()->database().exec(QStringLiteral(
        "INSERT INTO \"AppSettings\" (\"id\", \"tierMinutes\", \"penaltyMode\", "
        "\"reminderWindowHours\", \"callPassThroughApps\", \"sabbathMode\", "
        "\"backupReminderDays\", \"launchAtLogin\", \"offTimeBlocks\", "
        "\"accessibilityExplained\") VALUES ('singleton', '[1,2,3,4,5,6,7]', 0, 36, '[]', 0, 7, 0, "
        "'[]', 0)"));
    auto context = store.open();
    const AppSettings* s = context->fetchFirst<AppSettings>();
    ASSERT_NE(s, nullptr);
    // This ladder is not the default one, so the record read is the inserted row and not a newly
    // made one.
    EXPECT_EQ(s->tierMinutes(), (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(s->reminderUpcomingDays(), 10);
    EXPECT_FALSE(s->reminderNotifications());
    EXPECT_EQ(s->typingIdleSeconds(), 4.0);
    EXPECT_TRUE(s->waitDuringCalls());
    EXPECT_EQ(s->questionGapPercent(), 20);
    EXPECT_TRUE(s->menuBarIcon());
    EXPECT_FALSE(s->onboardingDone());
    EXPECT_EQ(s->calendarStartHour(), 7);
    // Lists get their defaults as well, and do not come back empty just because the row never set
    // them.
    EXPECT_EQ(s->callApps(), SettingsFile::defaultCallApps);
    EXPECT_EQ(s->videoDeferral(), VideoDeferral::always);
    EXPECT_EQ(s->browserApps(), SettingsFile::defaultBrowserApps);
    EXPECT_EQ(s->alwaysAllowedApps(), SettingsFile::defaultAlwaysAllowedApps);
}
