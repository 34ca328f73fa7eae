/*
 * Exercises the settings screen's model from its setters to the stored record and back to what the
 * screen shows. The model works on the services' context, and many tests write through that same
 * context to prepare a state; results are read through a second context opened on the store, so
 * that only saved values count. Desktop features such as installed applications, the login item
 * and the accessibility switch are fakes that a test sets before or between calls. A direct write
 * is usually followed by a save and a load, while a model setter saves by itself.
 */
#include "ui/settings/SettingsModel.h"

#include "services/ServicesFixture.h"

#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "db/StoreError.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Deck.h"
#include "store/StoreContainer.h"

#include <QFile>
#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The settings screen's model over a real store; the debug keys in a file of
// the test's own.
class SettingsModelTest : public ::testing::Test, protected ServicesFixture {
protected:
    // The first load happens here, and it leaves the reload token at 0. Tests can therefore take a
    // token of 1 as the mark of a single refresh after their own change.
    SettingsModelTest() {
        model = std::make_unique<SettingsModel>(*services, &defaults);
        model->load();
    }
    ModelContext& context() { return services->context(); }
    // The settings as another context reads them from the file.
    std::unique_ptr<ModelContext> reopened;
    // The settings belong to the context opened in this call, and the next call replaces it. Use
    // the pointer at once and call again after a further change.
    AppSettings* stored() {
        reopened = store.open();
        return TessilorStore::settings(*reopened);
    }
    // Writes past the model, as a store with an older or shorter ladder would look, then loads so
    // that the model picks it up.
    void storeLadder(const QList<qint64>& minutes) {
        TessilorStore::settings(context())->setTierMinutes(minutes);
        context().save();
        model->load();
    }
    // The name is the id in capitals, so sorting by name gives the order of the ids, and the decks
    // differ only in what a test passes in.
    void addDeck(const QString& id, double weight, bool enabled) {
        context().insert(new Deck(id, id.toUpper(), QStringLiteral("course"), QStringLiteral("Week"),
                                  std::nullopt, 1, weight, enabled, AnswerMode::typed,
                                  platform.clock.now()));
        context().save();
    }
    static QList<qint64> integers(const QVariantList& list) {
        QList<qint64> out;
        for (const QVariant& v : list)
            out.append(v.toLongLong());
        return out;
    }

    // The order of these three matters: the settings file lies in the folder, and the model holds
    // a pointer to the settings. Members are destroyed from last to first, so the model goes
    // before the settings and the settings before the folder.
    QTemporaryDir folder;
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    std::unique_ptr<SettingsModel> model;
};

// "Settings imported." is for this screen: it stays while the screen does,
// through its own changes, and goes with it.
TEST_F(SettingsModelTest, TheImportsReportGoesWithTheScreen) {
    services->setLastMessage(QStringLiteral("Settings imported."));
    model->setPenaltyMode(true);
    EXPECT_EQ(services->lastMessage(), std::optional(QStringLiteral("Settings imported.")));
    // Destroying the model is what leaving the screen amounts to here.
    model.reset();
    EXPECT_EQ(services->lastMessage(), std::nullopt);
}

TEST_F(SettingsModelTest, ASwitchIsStoredAtOnceAndRefreshesTheScreenOnce) {
    // The spy is attached after the constructor's load, so it counts just the refresh that the
    // switch causes.
    QSignalSpy reloads(model.get(), &SettingsModel::reloaded);
    model->setPenaltyMode(true);
    EXPECT_TRUE(stored()->penaltyMode());
    EXPECT_TRUE(model->penaltyMode());
    EXPECT_EQ(model->reloadToken(), 1);
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(SettingsModelTest, AFailedSaveShowsItsErrorAndKeepsNothingPending) {
    // The failure is used up by the first save after it, which is why the second change further
    // down can succeed.
    context().failNextSave(StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full")));
    model->setRungMinutes(0, 45);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(model->lastError().startsWith(QStringLiteral("Could not save the setting: ")))
        << model->lastError().toStdString();
    EXPECT_EQ(model->rungMinutes().constFirst().toLongLong(), 10); // what is stored
    // The refresh happens on failure too; the screen has to read again to replace the typed 45
    // with the stored 10.
    EXPECT_EQ(model->reloadToken(), 1);

    // The next change saves only itself.
    model->setSabbathMode(true);
    EXPECT_TRUE(stored()->sabbathMode());
    // Had the failed 45 stayed pending in the context, this second save would have written it
    // along with the switch.
    EXPECT_EQ(stored()->tierMinutes().constFirst(), 10);
}

TEST_F(SettingsModelTest, RungMinutesOnAShortLadderStoreWhatTheFieldShows) {
    storeLadder({12, 14});
    // The screen shows seven rungs however short the stored ladder is: 12 and 14 from the store,
    // the other five from the defaults.
    EXPECT_EQ(integers(model->rungMinutes()), (QList<qint64>{12, 14, 25, 30, 45, 50, 60}));
    model->editRungMinutes(4, QStringLiteral("40"));
    // Rung 4 can only be stored with the rungs before it, so the 25 and 30 that the screen was
    // showing become real values. The 50 and 60 after it remain defaults and are not written.
    EXPECT_EQ(stored()->tierMinutes(), (QList<qint64>{12, 14, 25, 30, 40}));
    EXPECT_EQ(integers(model->rungMinutes()), (QList<qint64>{12, 14, 25, 30, 40, 50, 60}));

    model->editRungMinutes(0, QStringLiteral("45"));
    EXPECT_EQ(stored()->tierMinutes().constFirst(), 45);
    // The last sentence names the lowest rung, which has just become 45.
    EXPECT_EQ(model->penaltyDetail(), QStringLiteral("Skip a lock: down one. End a session early: "
                                                     "down one. Let a session expire: back to 45 min."));
}

TEST_F(SettingsModelTest, TypedMinutesWithASignOrAPointAreRefusedWithAMessage) {
    // A refused entry leaves the stored 15 alone and causes no refresh; the message is its only
    // effect.
    model->editRungMinutes(1, QStringLiteral("2.5"));
    EXPECT_FALSE(model->ladderMessage().isEmpty());
    EXPECT_EQ(stored()->tierMinutes().at(1), 15);
    EXPECT_EQ(model->reloadToken(), 0);

    model->editRungMinutes(1, QStringLiteral("25 min"));
    // An accepted entry also clears the message of the refusal before it.
    EXPECT_TRUE(model->ladderMessage().isEmpty());
    EXPECT_EQ(stored()->tierMinutes().at(1), 25);
}

TEST_F(SettingsModelTest, CallAppsGoToBothListsAndLeaveBoth) {
    // The two lists start out unequal on purpose: "teams" is a call app but not yet on the
    // pass-through list.
    TessilorStore::settings(context())->setCallPassThroughApps({QStringLiteral("zoom")});
    TessilorStore::settings(context())->setCallApps({QStringLiteral("zoom"), QStringLiteral("teams")});
    context().save();

    model->addCallApp(QStringLiteral("teams")); // a call app already
    model->addCallApp(QStringLiteral("zoom"));  // listed already
    // Each list is filled up separately. "teams" is added only where it was absent, and "zoom",
    // present in both, is added to neither.
    EXPECT_EQ(stored()->callPassThroughApps(), (QStringList{QStringLiteral("zoom"), QStringLiteral("teams")}));
    EXPECT_EQ(stored()->callApps(), (QStringList{QStringLiteral("zoom"), QStringLiteral("teams")}));

    model->removeCallApp(QStringLiteral("zoom"));
    EXPECT_EQ(stored()->callPassThroughApps(), QStringList{QStringLiteral("teams")});
    EXPECT_EQ(stored()->callApps(), QStringList{QStringLiteral("teams")});
}

TEST_F(SettingsModelTest, AlwaysAllowedAppsAreTheirOwnListAndLoseEveryCopy) {
    // Kept for the last check, that edits to the allowed applications do not reach the call
    // applications.
    const QStringList calls = TessilorStore::settings(context())->callApps();
    TessilorStore::settings(context())->setAlwaysAllowedApps(
        {QStringLiteral("code"), QStringLiteral("gimp"), QStringLiteral("code")});
    context().save();
    // "code" is stored twice and one removal takes both copies, leaving "gimp" in front of the
    // newly added "firefox".
    model->removeAllowedApp(QStringLiteral("code"));
    model->addAllowedApp(QStringLiteral("firefox"));
    EXPECT_EQ(stored()->alwaysAllowedApps(), (QStringList{QStringLiteral("gimp"), QStringLiteral("firefox")}));
    EXPECT_EQ(stored()->callApps(), calls);
}

// The terminal default and the terminal it stands for are one chip, and
// removing the chip takes both out of the list.
TEST_F(SettingsModelTest, OneChipStandsForEveryIdOfItsApplication) {
    // With XTerm as the installed terminal, the first and third id below mean the same
    // application. "gimp" is not installed but was put on the list by choice, so it keeps a chip
    // and the count is two.
    platform.applications.installed = {{QStringLiteral("xterm"), QStringLiteral("XTerm"), {}}};
    TessilorStore::settings(context())->setAlwaysAllowedApps(
        {QStringLiteral("com.apple.Terminal"), QStringLiteral("gimp"), QStringLiteral("xterm")});
    context().save();
    model->load();
    const QVariantList chips = model->allowedApps();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips.at(0).toMap().value(QStringLiteral("name")), QStringLiteral("XTerm"));

    // The chip carries a single id, yet the removal has to find the other id of the same
    // application as well; otherwise the chip would come back at the next load.
    model->removeAllowedApp(chips.at(0).toMap().value(QStringLiteral("id")).toString());
    EXPECT_EQ(stored()->alwaysAllowedApps(), QStringList{QStringLiteral("gimp")});
}

TEST_F(SettingsModelTest, AnAppIdIsStoredAndNamedAsItIsAndNeverRun) {
    platform.applications.installed = {{QStringLiteral("org.gnome.Terminal"),
                                        QStringLiteral("Terminal"), QStringLiteral("terminal")}};
    // The id below holds shell syntax that would create this file if the text were ever run by a
    // shell, so its absence at the end shows that the id was handled as plain text.
    const QString marker = folder.filePath(QStringLiteral("ran"));
    const QString hostile = QStringLiteral("x;touch ") + marker + QStringLiteral(" $(touch ") + marker +
                            QStringLiteral(")");
    model->addAllowedApp(hostile);
    model->addAllowedApp(QStringLiteral("org.gnome.Terminal"));
    // The stored list begins with the defaults, so only its last two entries are compared.
    EXPECT_EQ(stored()->alwaysAllowedApps().mid(stored()->alwaysAllowedApps().size() - 2),
              (QStringList{hostile, QStringLiteral("org.gnome.Terminal")}));
    // The terminal shows once, in the place of the default that stands for it.
    const QVariantList chips = model->allowedApps();
    QStringList names;
    for (const QVariant& chip : chips)
        names << chip.toMap().value(QStringLiteral("name")).toString();
    // The built-in terminal default and the id just added both lead to the installed Terminal and
    // share one chip.
    EXPECT_EQ(names.count(QStringLiteral("Terminal")), 1);
    // The terminal was added last, but its chip sits at the earlier default's place, which leaves
    // the odd id as the last chip.
    EXPECT_EQ(chips.at(chips.size() - 1).toMap().value(QStringLiteral("id")), hostile);
    EXPECT_TRUE(platform.applications.launched.isEmpty());
    EXPECT_FALSE(QFile::exists(marker));
}

// The built-in lists as a new store holds them, with only a terminal installed.
TEST_F(SettingsModelTest, TheDefaultListsShowOnlyWhatThisSystemHas) {
    platform.applications.installed = {{QStringLiteral("xterm"), QStringLiteral("XTerm"), {}}};
    model->load();

    // Joins id and name into one string, so that a single comparison covers both. The terminal's
    // chip keeps the default's id and takes its name from the installed application.
    const auto shown = [](const QVariantList& chips) {
        QStringList ids;
        for (const QVariant& chip : chips)
            ids << chip.toMap().value(QStringLiteral("id")).toString() + QStringLiteral(" as ") +
                       chip.toMap().value(QStringLiteral("name")).toString();
        return ids;
    };
    // The only default call application has no counterpart here, so the row is empty although the
    // stored list is not.
    EXPECT_EQ(shown(model->callApps()), QStringList());
    EXPECT_EQ(shown(model->allowedApps()), QStringList{QStringLiteral("com.apple.Terminal as XTerm")});
    // Stored as they were.
    EXPECT_EQ(stored()->callPassThroughApps(), QStringList{QStringLiteral("com.apple.FaceTime")});
    EXPECT_EQ(stored()->alwaysAllowedApps(),
              (QStringList{QStringLiteral("com.apple.dt.Xcode"), QStringLiteral("com.apple.Terminal")}));

    // With nothing installed the terminal default disappears from the row. An application the user
    // added stays even so, named after the last part of its id.
    platform.applications.installed.clear();
    model->addAllowedApp(QStringLiteral("org.example.Gone"));
    EXPECT_EQ(shown(model->allowedApps()), QStringList{QStringLiteral("org.example.Gone as Gone")});
}

TEST_F(SettingsModelTest, SharesFollowTheWeightsAndASetShareStoresNewWeights) {
    // Only enabled decks share: 1 of 1 + 3 gives 25 percent. If the disabled deck's 5 counted, the
    // first share would be about 11.
    addDeck(QStringLiteral("a"), 1, true);
    addDeck(QStringLiteral("b"), 3, true);
    addDeck(QStringLiteral("c"), 5, false);
    model->load();
    ASSERT_EQ(model->decks().size(), 3);
    EXPECT_TRUE(model->sharesAdjustable());
    EXPECT_EQ(model->decks().at(0).toMap().value(QStringLiteral("share")).toInt(), 25);
    EXPECT_EQ(model->decks().at(2).toMap().value(QStringLiteral("detail")), QStringLiteral("typed \u00B7 off"));

    // The other enabled deck takes up the rest, 60. The shares themselves are then stored as the
    // new weights, while the disabled deck keeps its 5.
    model->setDeckShare(QStringLiteral("a"), 40);
    EXPECT_EQ(model->decks().at(0).toMap().value(QStringLiteral("share")).toInt(), 40);
    EXPECT_EQ(model->decks().at(1).toMap().value(QStringLiteral("share")).toInt(), 60);
    reopened = store.open();
    // Sorting by name fixes the order for the checks by position; the decks belong to the reopened
    // context, which is a member and so outlasts them.
    const QList<Deck*> decks = reopened->fetch<Deck>(FetchRequest().sortedBy(QStringLiteral("name")));
    EXPECT_DOUBLE_EQ(decks.at(0)->mixWeight(), 40);
    EXPECT_DOUBLE_EQ(decks.at(1)->mixWeight(), 60);
    EXPECT_DOUBLE_EQ(decks.at(2)->mixWeight(), 5);
}

TEST_F(SettingsModelTest, WithoutASettingsRecordTheScreenShowsItsFallbacks) {
    // The fetch made by the load fails, so the model has no record to read from, and each getter
    // must answer without one.
    context().failNextFetch(StoreError::store(StoreError::injectedFailure, QStringLiteral("unreadable")));
    model->load();
    EXPECT_FALSE(model->loaded());
    EXPECT_EQ(integers(model->rungMinutes()), (QList<qint64>{10, 15, 25, 30, 45, 50, 60}));
    EXPECT_EQ(model->typingSeconds(), 4);
    EXPECT_EQ(model->videoChoice(), 2);
    EXPECT_FALSE(model->waitDuringCalls());
    EXPECT_TRUE(model->offTimeBlocks().isEmpty());
    EXPECT_EQ(model->questionGap(), 20);
    EXPECT_EQ(model->calendarStartHour(), 7);
    EXPECT_TRUE(model->menuBarIcon());
    EXPECT_TRUE(model->callApps().isEmpty());
}

TEST_F(SettingsModelTest, TheInterruptSettingsAndOffTimeBlocksAreStoredAsGiven) {
    model->setTypingSeconds(8);
    model->setVideoChoice(1);
    // The day numbers count from Sunday as 1, so 2, 6 and 4 are Monday, Friday and Wednesday. They
    // are kept in the order given, and a missing end is stored as an empty text.
    model->setOffTimeBlocks({QVariantMap{{QStringLiteral("weekdays"), QVariantList{2, 6, 4}},
                                         {QStringLiteral("start"), QStringLiteral("09:00")},
                                         {QStringLiteral("end"), QString()}}});
    AppSettings* settings = stored();
    EXPECT_DOUBLE_EQ(settings->typingIdleSeconds(), 8);
    // The screen passes a position in its list of choices, and the store keeps a word for it:
    // position 1 becomes this one.
    EXPECT_EQ(settings->videoDeferralRaw(), QStringLiteral("fullScreenOnly"));
    ASSERT_EQ(settings->offTimeBlocks().size(), 1);
    EXPECT_EQ(settings->offTimeBlocks().first().weekdays,
              (QList<Weekday>{Weekday::monday, Weekday::friday, Weekday::wednesday}));
    EXPECT_EQ(settings->offTimeBlocks().first().end, QString());
}

// Only a block with a day and two different readable times can hold a lock
// back; the others are stored but not counted as active.
TEST_F(SettingsModelTest, OnlyBlocksThatActCountAsActive) {
    const auto block = [](QVariantList days, const char* start, const char* end) {
        return QVariantMap{{QStringLiteral("weekdays"), days},
                           {QStringLiteral("start"), QString::fromUtf8(start)},
                           {QStringLiteral("end"), QString::fromUtf8(end)}};
    };
    model->setOffTimeBlocks({block({2}, "09:00", "10:00"),   // acts
                             block({6}, "22:00", "06:00"),   // acts, past midnight
                             block({}, "", ""),              // just added
                             block({}, "09:00", "10:00"),    // no day
                             block({3}, "09:00", ""),        // no end
                             block({3}, "25:99", "10:00"),   // no readable start
                             block({4}, "10:00", "10:00")}); // never long
    // Unusable blocks are kept, since a block that was just added has no days or times until the
    // user fills them in. Only the first two of the seven count as active.
    EXPECT_EQ(stored()->offTimeBlocks().size(), 7);
    EXPECT_EQ(model->activeOffTimeCount(), 2);
}

TEST_F(SettingsModelTest, TheActivePeriodFillsItsMissingEnd) {
    const QDateTime first = at(0, 0).addDays(2);
    // No end has been set yet, so setting a start also stores an end 90 days later.
    model->setActiveStart(first);
    EXPECT_EQ(stored()->activePeriodEnd(), calendar.addDays(first, 90));
    // An end given by hand is taken as it is: neither moved behind the start nor replaced by the
    // 90 days.
    model->setActiveEnd(first.addDays(-5)); // an end before the start is kept
    EXPECT_EQ(stored()->activePeriodEnd(), first.addDays(-5));
}

TEST_F(SettingsModelTest, ARefusedLoginItemShowsItsErrorAndStoresNothing) {
    // The fake gives this error to one attempt only; the second attempt below succeeds without
    // anything being reset.
    platform.loginItem.failure = LoginItemError(QStringLiteral("/home/ana/.config/autostart"),
                                                QStringLiteral("Permission denied"));
    model->setLaunchAtLogin(true);
    EXPECT_FALSE(model->launchAtLogin());
    EXPECT_EQ(model->lastError(), QStringLiteral("Could not change launch at login: "
                                                 "/home/ana/.config/autostart: Permission denied"));
    // The setting is stored only once the system has accepted the change, so the store does not
    // claim a login item that was refused.
    EXPECT_FALSE(stored()->launchAtLogin());

    model->setLaunchAtLogin(true);
    EXPECT_TRUE(model->launchAtLogin());
    EXPECT_TRUE(stored()->launchAtLogin());
}

TEST_F(SettingsModelTest, TheTraySwitchStoresAndShowsOrHidesTheTrayItem) {
    // Collects each call to the tray callback, so the comparison also proves that there was just
    // one.
    QList<bool> shown;
    services->setShowTrayItem([&](bool on) { shown.append(on); });
    model->setMenuBarIcon(false);
    EXPECT_FALSE(stored()->menuBarIcon());
    EXPECT_EQ(shown, QList<bool>{false});
}

TEST_F(SettingsModelTest, BackingUpNowNamesTheFileAndRefreshes) {
    model->backUpNow();
    EXPECT_EQ(model->message(), QStringLiteral("Backed up to /dev/null"));
    EXPECT_EQ(model->reloadToken(), 1);
}

// A backup written elsewhere (the lock's) reaches the open screen: the status
// line's notice fires and it reads the new date.
TEST_F(SettingsModelTest, TheBackupStatusFollowsABackupWrittenElsewhere) {
    // Makes sure the text really changes later: the store starts without a backup date.
    ASSERT_TRUE(model->backupStatus().startsWith(QStringLiteral("No backup yet")));
    // The signal is looked up through the property, because that is the one a QML binding listens
    // to. A rename of the signal leaves the test valid, while a property without a notice would
    // fail it.
    const QMetaProperty status =
        model->metaObject()->property(model->metaObject()->indexOfProperty("backupStatus"));
    QSignalSpy notified(model.get(), status.notifySignal());

    // The date is written through the shared context and the model is not loaded again, so the
    // notice can only come from the model following the save.
    TessilorStore::appState(context())->setLastBackupAt(platform.clock.now());
    context().save();

    EXPECT_GE(notified.count(), 1);
    EXPECT_TRUE(model->backupStatus().startsWith(QStringLiteral("Last: ")))
        << model->backupStatus().toStdString();
}

TEST_F(SettingsModelTest, TheDebugCardFollowsTheUserDefault) {
    EXPECT_FALSE(model->debugVisible());
    // The value is set behind the model's back and shows at once, so it is read at each call and
    // not kept from the load.
    defaults.setValue(QStringLiteral("tessilor.debug"), true);
    EXPECT_TRUE(model->debugVisible());
    model->setDebugSunday(true);
    EXPECT_TRUE(defaults.value(QStringLiteral("tessilor.debugSunday")).toBool());
}

} // namespace

namespace {

// The Browser tabs row shows the desktop's switch as it stands, follows it
// while the screen is open, and switches it both ways, saying what it changes.
TEST_F(SettingsModelTest, TheBrowserTabsRowShowsAndSwitchesTheDesktopsSetting) {
    // A reference to the platform's own fake, so what the test sets on it is what the model sees.
    FakeAccessibilitySwitch& tabs = platform.accessibilitySwitch;
    EXPECT_GE(tabs.refreshes, 1); // asked afresh as the screen came into view
    ASSERT_TRUE(model->tabsOffered());
    EXPECT_FALSE(model->tabsOn());
    EXPECT_TRUE(model->tabsSwitchable());
    EXPECT_TRUE(model->tabsDetail().startsWith(QLatin1String("Off")));
    EXPECT_TRUE(model->tabsDetail().contains(QLatin1String("after you log out")));
    EXPECT_FALSE(model->accessibilityDetail().contains(QLatin1String("tabs")));

    QSignalSpy changed(model.get(), &SettingsModel::tabsChanged);
    // With a refusal set, the fake counts the request but stays off. The row must then show off
    // and end with the desktop's reason, not pretend that the press worked.
    tabs.refusal = QStringLiteral("The desktop did not keep accessibility on.");
    model->setTabReading(true);
    EXPECT_EQ(tabs.turnOns, 1);
    EXPECT_FALSE(model->tabsOn());
    EXPECT_TRUE(model->tabsDetail().endsWith(tabs.refusal));
    EXPECT_GE(changed.count(), 1);

    // The same press works once the refusal is gone, and the reason no longer stands in the way of
    // the "On" text.
    tabs.refusal.clear();
    model->setTabReading(true);
    EXPECT_TRUE(model->tabsOn());
    // What it changed, and that switching off undoes it.
    EXPECT_TRUE(model->tabsDetail().startsWith(QLatin1String("On")));
    EXPECT_TRUE(model->tabsDetail().contains(QLatin1String("stays on after Tessilor quits")));
    model->setTabReading(false);
    EXPECT_EQ(tabs.turnOffs, 1);
    EXPECT_FALSE(model->tabsOn());
    EXPECT_TRUE(model->tabsDetail().startsWith(QLatin1String("Off")));
}

// What the row shows as the desktop answers: at a start with the switch
// already on it offers to switch it off; without a bus it says so (switching
// on may still start one); before the answer there is nothing to switch.
TEST_F(SettingsModelTest, TheBrowserTabsRowShowsTheDesktopsStateAtEveryStart) {
    using State = AccessibilitySwitch::State;
    FakeAccessibilitySwitch& tabs = platform.accessibilitySwitch;
    const struct {
        State state;
        const char* detail;
        bool on;
        bool switchable;
    } cases[] = {
        {State::on, "On \u00B7", true, true},
        // No bus, none to start and the setting off: nothing to switch.
        {State::missing, "Not available \u00B7 no browser tab can be read", false, false},
        {State::unknown, "Checking", false, false},
    };
    for (const auto& c : cases) {
        // The state changes under a model that is already loaded, and the checks follow without
        // another load.
        tabs.set(c.state);
        SCOPED_TRACE(c.detail);
        EXPECT_TRUE(model->tabsDetail().startsWith(QString::fromUtf8(c.detail)))
            << model->tabsDetail().toStdString();
        EXPECT_EQ(model->tabsOn(), c.on);
        EXPECT_EQ(model->tabsSwitchable(), c.switchable);
        // The switch is pressed all the same: nothing is asked of the desktop
        // unless it can be switched.
        const int asked = tabs.turnOns + tabs.turnOffs;
        // Presses towards the opposite of what shows. In the first case that is one request to
        // turn off; in the other two the sum of requests must stay where it was. Each round sets
        // its own state first, so a press does not carry over into the next case.
        model->setTabReading(!c.on);
        EXPECT_EQ(tabs.turnOns + tabs.turnOffs, asked + (c.switchable ? 1 : 0));
    }
}

// Without a bus the desktop's setting may still be on: the switch shows it,
// and switching off turns it off, with no need to switch on first.
TEST_F(SettingsModelTest, WithoutABusTheSwitchShowsTheSettingAndTurnsItOff) {
    FakeAccessibilitySwitch& tabs = platform.accessibilitySwitch;
    // No bus and a setting that is on are two separate facts: the first decides how the text
    // begins, the second what the switch shows.
    tabs.set(AccessibilitySwitch::State::missing);
    tabs.setSettingWithoutBus(true);
    EXPECT_TRUE(model->tabsOn());
    EXPECT_TRUE(model->tabsSwitchable());
    EXPECT_TRUE(model->tabsDetail().startsWith(QLatin1String("Not available")));
    EXPECT_TRUE(model->tabsDetail().contains(QLatin1String("setting is still on")))
        << model->tabsDetail().toStdString();

    // A single request to turn off is enough, and the hint about the setting goes away with it.
    model->setTabReading(false);
    EXPECT_EQ(tabs.turnOffs, 1);
    EXPECT_FALSE(model->tabsOn());
    EXPECT_FALSE(model->tabsDetail().contains(QLatin1String("still on")));
}

// Without a bus the row says only what the switch as it stands can do: never
// to switch on what shows on, and nothing to press where pressing does nothing.
TEST_F(SettingsModelTest, WithoutABusTheRowSaysWhatTheSwitchCanDoAsItStands) {
    FakeAccessibilitySwitch& tabs = platform.accessibilitySwitch;
    tabs.set(AccessibilitySwitch::State::missing);
    // The four combinations of setting and startable bus. Only the last leaves nothing to do:
    // there is no setting to turn off and no bus that switching on could start.
    const struct {
        bool settingOn;
        bool startable;
        const char* says;    // what to press, if anything
        bool switchable;
    } cases[] = {
        {false, true, "Switch this on to start it.", true},
        {true, true, "Switch this off and on again to start it.", true},
        {true, false, "switch it off here to turn it off.", true},
        {false, false, nullptr, false},
    };
    for (const auto& c : cases) {
        // Both facts are set before the text is read, since the advice depends on the pair: with
        // the setting on, a bus that can start needs off and on again, and one that cannot leaves
        // only switching off.
        tabs.setSettingWithoutBus(c.settingOn);
        tabs.startable = c.startable;
        const QString detail = model->tabsDetail();
        SCOPED_TRACE(detail.toStdString());
        EXPECT_EQ(model->tabsOn(), c.settingOn);
        EXPECT_EQ(model->tabsSwitchable(), c.switchable);
        // A row without advice must not contain the word "switch" in either case of letters, so
        // that the text never points to a control that does nothing.
        if (c.says)
            EXPECT_TRUE(detail.contains(QString::fromUtf8(c.says)));
        else
            EXPECT_FALSE(detail.contains(QLatin1String("switch"), Qt::CaseInsensitive));
        // Checked for all four rows: this advice appears when the setting is off and a bus can be
        // started, and in no other combination.
        EXPECT_EQ(detail.contains(QLatin1String("Switch this on")), !c.settingOn && c.startable);
    }
}

} // namespace
