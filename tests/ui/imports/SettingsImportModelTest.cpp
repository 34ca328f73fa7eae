/*
 * Takes a settings file from pasted text to stored settings and checks what the review shows on
 * the way. Text goes into the model's loop, check() validates it, checkPassed() opens the review
 * as step 1, and apply() writes to the services' context, saves and reports through lastMessage()
 * or lastError(). The model, the services and the store are shared through one fixture, so a test
 * has to pass through the review before it applies. Faults are armed between those two steps, so
 * that they hit the apply. The last test needs no store and builds the rows straight from a patch.
 */
#include "ui/imports/SettingsImportModel.h"
#include "ui/settings/SettingsModel.h"

#include "services/ServicesFixture.h"
#include "UserLocale.h"

#include "core/LocalFormat.h"
#include "db/StoreError.h"
#include "model/AppSettings.h"
#include "model/Deck.h"
#include "store/StoreContainer.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Change = SettingsChangeList::Change;

// The settings import over a real store: nothing is written before "Apply",
// and an apply lands whole or not at all.
class SettingsImportModelTest : public ::testing::Test {
protected:
    // The record exists in the store before any other context reads it.
    SettingsImportModelTest() { settings(); }

    // Reads through the services' own context, so it also sees changes that are not saved yet. Use
    // storedLadder() to prove that something reached the store.
    AppSettings* settings() { return TessilorStore::settings(fixture.services->context()); }
    // Saved at once, so the deck counts as installed when a later review looks up the ids under
    // "decks".
    void addDeck(const QString& id) {
        auto* deck = new Deck(id, id, QStringLiteral("vocabulary"), QStringLiteral("Unit"),
                              std::nullopt, 0, 1.0, true, AnswerMode::typed, fixture.at(8, 0));
        fixture.services->context().insert(deck);
        fixture.services->context().save();
    }
    // Pastes and checks the text; true when the review opened.
    bool review(const QString& text) {
        // Does by hand what follows a passed check on screen: checkPassed() is called here, and
        // step 1 is the review. A text that fails the check returns early and leaves the model's
        // step alone. It can run several times in one test, each time with a new text.
        model.loop()->loadText(text);
        if (!model.loop()->check())
            return false;
        model.checkPassed();
        return model.step() == 1;
    }
    // The stored value as a fresh context reads it.
    QList<qint64> storedLadder() {
        // A second context holds none of the services' unsaved edits. The list is returned by
        // value, so nothing refers to the context once it closes here.
        auto context = fixture.store.open();
        return TessilorStore::settings(*context)->tierMinutes();
    }

    // The order matters: the model and the reference below are built from the fixture's services,
    // so the fixture must be declared first, which also makes it the last to be destroyed.
    ServicesFixture fixture;
    SettingsImportModel model{*fixture.services};
    AppServices& services = *fixture.services;
    // Differs from the stored defaults in all seven rungs and in the penalty mode, which starts
    // off. A half-written apply would therefore show in one of the two.
    const QString ladder = QStringLiteral(
        R"({"version": 1, "tierMinutes": [5, 10, 15, 20, 25, 30, 35], "penaltyMode": true})");
};

TEST_F(SettingsImportModelTest, TakesOnlyAWaitingSettingsImport) {
    // A waiting deck import belongs to another screen: consuming must neither clear it nor load
    // its text.
    services.setPendingImport(AppServices::PendingImport{ImportKind::deck, QStringLiteral("{}")});
    model.consumePending();
    EXPECT_TRUE(services.pendingImport().has_value());
    EXPECT_EQ(model.loop()->pasted(), QString());

    model.loop()->check(); // a handed file is a new import: counted from the start
    // Consuming a settings import moves its text into the loop and clears the waiting slot, so it
    // is taken once. The problems and the attempt count of the check above must be gone too.
    services.setPendingImport(AppServices::PendingImport{ImportKind::settings, ladder});
    model.consumePending();
    EXPECT_FALSE(services.pendingImport().has_value());
    EXPECT_EQ(model.loop()->pasted(), ladder);
    EXPECT_FALSE(model.loop()->problems().has_value());
    EXPECT_EQ(model.loop()->attempts(), 0);
}

TEST_F(SettingsImportModelTest, ReviewsInTableOrderAndAppliesOnlyOnApply) {
    // "math" is installed and "art" is not, so the per-deck row has one deck to change and one to
    // report as skipped.
    addDeck(QStringLiteral("math"));
    ASSERT_TRUE(review(QStringLiteral(
        R"({"version": 1, "sabbathMode": true, "tierMinutes": [5, 10, 15, 20, 25, 30, 35],
            "typingIdleSeconds": 4.4, "decks": {"math": {"enabled": false}, "art": {}}})")));
    // Each row is name, current value, new value. The file names Sabbath mode first, yet the
    // ladder leads, because rows follow the model's order and not the file's.
    const QList<Change> expected{
        {QStringLiteral("Buffer minutes per rung"),
         QStringLiteral("10 \u00B7 15 \u00B7 25 \u00B7 30 \u00B7 45 \u00B7 50 \u00B7 60"),
         QStringLiteral("5 \u00B7 10 \u00B7 15 \u00B7 20 \u00B7 25 \u00B7 30 \u00B7 35")},
        {QStringLiteral("Wait while typing"), QStringLiteral("4 s"), QStringLiteral("4 s")},
        {QStringLiteral("Sabbath mode"), QStringLiteral("off"), QStringLiteral("on")},
        {QStringLiteral("Per-deck choices"), QStringLiteral("current"),
         QStringLiteral("art (not installed, skipped), math")},
    };
    EXPECT_EQ(model.changes(), expected);
    // Four rows but three changes: 4.4 seconds is written as "4 s", the same as the current value,
    // and so does not count as a change.
    EXPECT_EQ(model.summary(), QStringLiteral("Passed \u00B7 4 settings named, 3 would change"));
    EXPECT_EQ(storedLadder(), (QList<qint64>{10, 15, 25, 30, 45, 50, 60}));

    model.apply();
    EXPECT_EQ(storedLadder(), (QList<qint64>{5, 10, 15, 20, 25, 30, 35}));
    // Rounding is for display. The review said "4 s", but the exact 4.4 from the file is what gets
    // stored.
    EXPECT_DOUBLE_EQ(settings()->typingIdleSeconds(), 4.4);
    EXPECT_FALSE(TessilorStore::deck(QStringLiteral("math"), services.context())->enabled());
    EXPECT_EQ(services.lastMessage(), QStringLiteral("Settings imported."));
    EXPECT_EQ(services.requestedSection(), MainSection::settings);
    EXPECT_EQ(services.lastError(), std::nullopt);
}

// Named as the Settings screen names them: the built-in defaults by what they
// stand for here, and left out when that is not installed.
TEST_F(SettingsImportModelTest, NamesApplicationsAsTheSettingsScreenDoes) {
    fixture.platform.applications.installed = {
        {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"), QString()},
        {QStringLiteral("chromium"), QStringLiteral("Chromium"), QString()},
        {QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), QString()}};
    ASSERT_TRUE(review(QStringLiteral(
        R"({"version": 1, "callPassThroughApps": ["com.apple.FaceTime", "chromium"],
            "browserApps": ["org.mozilla.firefox", "com.example.Notes"],
            "alwaysAllowedApps": ["com.apple.dt.Xcode"]})")));
    // FaceTime and Xcode are built-in ids with nothing installed for them, so they vanish, and the
    // Xcode list becomes "none". com.example.Notes is not installed either, but it is shown by the
    // last part of its id.
    const QList<Change> expected{
        {QStringLiteral("Calls always get through"), QStringLiteral("none"), QStringLiteral("Chromium")},
        {QStringLiteral("Browsers"), QStringLiteral("Firefox, Chromium"), QStringLiteral("Firefox, Notes")},
        {QStringLiteral("Always allowed during sessions"), QStringLiteral("Terminal"), QStringLiteral("none")},
    };
    EXPECT_EQ(model.changes(), expected);
}

// A default and the desktop entry it stands for are one application; an id
// nothing installed answers to is still written as a name.
TEST_F(SettingsImportModelTest, NamesEachApplicationOnce) {
    fixture.platform.applications.installed = {
        {QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR"), QStringLiteral("firefox-esr")},
        {QStringLiteral("chromium"), QStringLiteral("Chromium Web Browser"), QStringLiteral("chromium")}};
    ASSERT_TRUE(review(QStringLiteral(
        R"({"version": 1, "browserApps": ["firefox-esr", "com.apple.Safari", "chromium", "firefox",
                                          "company.thebrowser.Browser"]})")));
    // Five ids in the file give three names. "firefox" matches no installed entry and is written
    // as "Firefox", while the Safari and Browser ids add no name of their own.
    const QList<Change> expected{
        {QStringLiteral("Browsers"), QStringLiteral("Firefox ESR, Chromium Web Browser"),
         QStringLiteral("Firefox ESR, Chromium Web Browser, Firefox")},
    };
    EXPECT_EQ(model.changes(), expected);
}

// The review and the Settings screen write an imported wait with one rounding.
TEST_F(SettingsImportModelTest, TheReviewAndSettingsRoundTheTypingWaitAlike) {
    // The screen's QSettings go to an ini file in a temporary folder, so the test leaves the
    // user's real preferences alone. The folder is declared first and so outlives the QSettings
    // that write into it.
    QTemporaryDir folder;
    QSettings defaults(folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    SettingsModel screen(services, &defaults);
    // The halves pin the rounding: 2.5 must give 3, where rounding to even would give 2. 4.9 must
    // give 5, where cutting off the fraction would give 4. The seconds are text so that they enter
    // the JSON exactly as written here.
    const struct {
        const char* seconds;
        qint64 shown;
    } cases[] = {{"1.5", 2}, {"4.4", 4}, {"4.9", 5}, {"2.5", 3}, {"10", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        ASSERT_TRUE(review(QStringLiteral(R"({"version": 1, "typingIdleSeconds": %1})")
                               .arg(QLatin1String(c.seconds))));
        model.apply();
        // The same file is reviewed again after its apply, so that the imported wait now stands in
        // the "before" column, read back from the settings.
        ASSERT_TRUE(review(QStringLiteral(R"({"version": 1, "typingIdleSeconds": %1})")
                               .arg(QLatin1String(c.seconds))));
        // A setting the file names gets a row even when its value stays the same.
        ASSERT_EQ(model.changes().size(), 1);
        EXPECT_EQ(model.changes().first().before, QString::number(c.shown) + QStringLiteral(" s"));
        // The screen was built before the import, so it has to load again to show the new wait.
        screen.load();
        EXPECT_EQ(screen.typingSeconds(), c.shown);
    }
}

TEST_F(SettingsImportModelTest, AFileWithOnlyItsVersionStillApplies) {
    ASSERT_TRUE(review(QStringLiteral(R"({"version": 1})")));
    EXPECT_TRUE(model.changes().isEmpty());
    EXPECT_EQ(model.summary(), QStringLiteral("Passed \u00B7 the file names no settings"));
    // Taken after the review, so that the step of one below is the apply's own navigation.
    const int token = services.navigationToken();
    model.apply();
    EXPECT_EQ(services.lastMessage(), QStringLiteral("Settings imported."));
    EXPECT_EQ(services.navigationToken(), token + 1);
}

TEST_F(SettingsImportModelTest, TheMenuBarIconFollowsAnAppliedFileAtOnce) {
    QList<bool> shown;
    // Records each call in order. Three applies must give two calls, since the first file does not
    // name the icon and must leave it alone.
    services.setShowTrayItem([&shown](bool on) { shown.append(on); });
    ASSERT_TRUE(review(ladder));
    model.apply(); // names no icon
    ASSERT_TRUE(review(QStringLiteral(R"({"version": 1, "menuBarIcon": false})")));
    model.apply();
    ASSERT_TRUE(review(QStringLiteral(R"({"version": 1, "menuBarIcon": true})")));
    model.apply();
    EXPECT_EQ(shown, (QList<bool>{false, true}));
}

TEST_F(SettingsImportModelTest, BackShowsTheLoopAsItWasAndCancelWritesNothing) {
    ASSERT_TRUE(review(ladder));
    model.back();
    EXPECT_EQ(model.step(), 0);
    EXPECT_TRUE(model.loop()->passed());
    EXPECT_EQ(model.loop()->pasted(), ladder);
    // Unlike consumePending(), cancel() clears the waiting import even when it is of the deck kind
    // and carries no text.
    services.setPendingImport(AppServices::PendingImport{ImportKind::deck, std::nullopt});
    model.cancel();
    EXPECT_FALSE(services.pendingImport().has_value());
    EXPECT_EQ(services.requestedSection(), MainSection::settings);
    EXPECT_EQ(storedLadder(), (QList<qint64>{10, 15, 25, 30, 45, 50, 60}));
}

TEST_F(SettingsImportModelTest, AFailedSaveStoresNothingOfTheFileAndShowsTheError) {
    ASSERT_TRUE(review(ladder));
    // Armed after the review, so the failing save is the one apply() makes. It fails a single
    // save, and the later ones go through.
    services.context().failNextSave(
        StoreError::store(StoreError::injectedFailure, QStringLiteral("The disk is full.")));
    model.apply();
    EXPECT_EQ(services.lastError(), QStringLiteral("The disk is full."));
    EXPECT_EQ(services.lastMessage(), std::nullopt);
    // The review stays open after the failure, with the checked file still loaded, which is what
    // lets the second apply below work.
    EXPECT_EQ(model.step(), 1);
    // Nothing of it stays pending for a later save to write.
    EXPECT_FALSE(settings()->penaltyMode());
    // If the failed apply had left its edits in the context, this unrelated save would write them
    // and the ladder would read 5 to 35 minutes.
    services.context().save();
    EXPECT_EQ(storedLadder(), (QList<qint64>{10, 15, 25, 30, 45, 50, 60}));

    model.apply(); // and it can be applied again
    EXPECT_EQ(storedLadder(), (QList<qint64>{5, 10, 15, 20, 25, 30, 35}));
    EXPECT_EQ(services.lastError(), std::nullopt);
}

TEST_F(SettingsImportModelTest, ALoginItemRefusalIsItsOwnErrorAndTheRestLands) {
    ASSERT_TRUE(review(QStringLiteral(R"({"version": 1, "launchAtLogin": true, "penaltyMode": true})")));
    // The system refuses the login item while the store works, so this failure must not take the
    // penalty mode down with it.
    fixture.platform.loginItem.failure =
        LoginItemError(QStringLiteral("/home/u/.config/autostart"), QStringLiteral("Permission denied"));
    model.apply();
    EXPECT_EQ(services.lastError(),
              QStringLiteral("Could not change launch at login: /home/u/.config/autostart: Permission denied"));
    EXPECT_TRUE(settings()->penaltyMode());
    EXPECT_FALSE(fixture.platform.loginItem.isOn());
    EXPECT_FALSE(settings()->launchAtLogin()) << "the stored flag follows the login item";
    // Setting the flag back must itself be saved. An edit left over here would be written by some
    // later save.
    EXPECT_FALSE(services.context().hasChanges());
    EXPECT_EQ(services.requestedSection(), MainSection::settings);

    // The failure set above is not cleared by the test, so this step relies on the fake refusing
    // once.
    model.apply(); // once the system allows it, the same file turns it on
    EXPECT_TRUE(fixture.platform.loginItem.isOn());
    EXPECT_TRUE(settings()->launchAtLogin());
    EXPECT_EQ(services.lastError(), std::nullopt);
    EXPECT_EQ(services.lastMessage(), QStringLiteral("Settings imported."));
}

TEST_F(SettingsImportModelTest, AFailedSaveAfterTheLoginItemChangedPutsItBack) {
    ASSERT_TRUE(review(QStringLiteral(R"({"version": 1, "launchAtLogin": true})")));
    services.context().failNextSave(
        StoreError::store(StoreError::injectedFailure, QStringLiteral("The disk is full.")));
    model.apply();
    // The system's login item and the stored flag must agree after a failed save. If the item
    // stayed on, the application would start at login while its settings say it does not.
    EXPECT_FALSE(fixture.platform.loginItem.isOn());
    EXPECT_FALSE(settings()->launchAtLogin());
}

TEST_F(SettingsImportModelTest, ASettingsRecordThatCannotBeReadShowsItsError) {
    ASSERT_TRUE(review(ladder));
    // Armed after the review, so the read that fails is one made by apply(). The message gets a
    // prefix here, unlike that of a failed save, which is shown as it is.
    services.context().failNextFetch(
        StoreError::store(StoreError::injectedFailure, QStringLiteral("The store is locked.")));
    model.apply();
    EXPECT_EQ(services.lastError(), QStringLiteral("Could not read the settings: The store is locked."));
    EXPECT_EQ(services.lastMessage(), std::nullopt);
}

// A list the file names again under other ids of the same applications is
// no change: the stored built-in Zoom (absent here) is the file's "zoom".
TEST_F(SettingsImportModelTest, AListOfTheSameApplicationsByOtherIdsIsNoChange) {
    // Makes both ids resolve to one application. Without the alias, "zoom" and the stored id would
    // count as different entries.
    fixture.platform.identity.addAlias(QStringLiteral("us.zoom.xos"), QStringLiteral("zoom"));
    settings()->setCallApps({QStringLiteral("us.zoom.xos")});
    services.context().save();
    // The second case names one application twice and still matches the single stored entry. The
    // third adds "teams", which is a real change.
    const struct {
        const char* file;
        bool changes;
    } cases[] = {
        {R"({"version": 1, "callApps": ["zoom"]})", false},
        {R"({"version": 1, "callApps": ["zoom", "us.zoom.xos"]})", false},
        {R"({"version": 1, "callApps": ["zoom", "teams"]})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(review(QString::fromUtf8(c.file)));
        ASSERT_EQ(model.changes().size(), 1);
        const Change& row = model.changes().first();
        EXPECT_EQ(row.changes(), c.changes) << row.before.toStdString() << " -> " << row.after.toStdString();
        // Leaves the review without applying, so each case is compared with the same stored list.
        model.back();
    }
}

TEST(SettingsChangeListTest, WritesEachKindOfValue) {
    // Nine fields are set and nine rows are expected: a field left unset in the patch gives no
    // row.
    SettingsPatch patch;
    patch.reminderUpcomingDays = 1;
    patch.calendarStartHour = 7;
    patch.questionGapPercent = 20;
    patch.videoDeferral = VideoDeferral::fullScreenOnly;
    // A list that is set but empty differs from an unset one: it gets a row, and its new value
    // reads "none".
    patch.callApps = QStringList{};
    patch.browserApps = QStringList{QStringLiteral("org.mozilla.firefox"), QStringLiteral("chromium")};
    patch.offTimeBlocks = QList<SettingsFile::OffTimeBlock>{
        {{Weekday::monday, Weekday::tuesday, Weekday::wednesday}, QStringLiteral("22:00"),
         QStringLiteral("07:00")}};
    // Midnight on 1 September in Berlin is 22:00 UTC on 31 August, so a row written in UTC would
    // show the wrong day.
    const Calendar berlin(QTimeZone("Europe/Berlin"));
    patch.activePeriodStart = berlin.instant(QDate(2025, 9, 1), QTime(0, 0));
    patch.decks = QMap<QString, SettingsFile::DeckSettings>{};

    // Names ids without looking at installed applications or merging duplicates. The expected rows
    // therefore show "xos" for the Zoom id and "Browser" twice.
    const auto names = [](const QStringList& ids) {
        QStringList shown;
        for (const QString& id : ids)
            shown.append(fallbackApplicationName(id));
        return shown;
    };
    // An empty SettingsFile stands for the current settings, so the "before" column shows the
    // built-in defaults.
    SettingsChangeList::Inputs inputs{SettingsFile{}, {}, names, berlin, LocalFormat::user()};
    const QList<Change> rows = SettingsChangeList::changes(patch, inputs);
    const QList<Change> expected{
        {QStringLiteral("Show upcoming for"), QStringLiteral("10 days"), QStringLiteral("1 day")},
        {QStringLiteral("Video"), QStringLiteral("Any playing video"), QStringLiteral("Full-screen video only")},
        {QStringLiteral("Question gap"), QStringLiteral("20%"), QStringLiteral("20%")},
        {QStringLiteral("Calendar starts at"), QStringLiteral("7:00"), QStringLiteral("7:00")},
        // The date as the user's locale writes it.
        {QStringLiteral("Active period start"), QStringLiteral("not set"),
         inUserLocale("Mon, Sep 1, 2025", "Mo., 1. Sept. 2025")},
        {QStringLiteral("Call apps that defer a lock"), QStringLiteral("FaceTime, xos, teams2, teams"),
         QStringLiteral("none")},
        {QStringLiteral("Browsers"), QStringLiteral("Browser, Safari, Chrome, Browser"),
         QStringLiteral("firefox, chromium")},
        {QStringLiteral("Off-time blocks"), QStringLiteral("none"),
         QStringLiteral("Mo Tu We 22:00 to 07:00")},
        {QStringLiteral("Per-deck choices"), QStringLiteral("current"), QString()},
    };
    EXPECT_EQ(rows, expected);
    // A single row checks the singular "1 setting", as the first row above checks "1 day" against
    // "10 days".
    EXPECT_EQ(SettingsChangeList::summary(rows.first(1)),
              QStringLiteral("Passed \u00B7 1 setting named, 1 would change"));
}

} // namespace
