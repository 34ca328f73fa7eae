/*
 * Checks what the tray dropdown shows and which of its actions get through. The opening test feeds
 * TrayText hand-built inputs; the others change the fixture's store, clock, probes or sessions,
 * then call refresh() or open the model with setActive(true) and read its properties. Actions are
 * judged by counters: closes and quits from the model's callbacks, and the fixture's dialog
 * counts.
 */
#include "app/DropdownModel.h"

#include "app/TrayFixture.h"
#include "core/LocalFormat.h"
#include "services/TrayText.h"
#include "UserLocale.h"

#include <QSignalSpy>

namespace {

class DropdownModelTest : public TrayFixture {
protected:
    DropdownModelTest() {
        // Built in the constructor body, when services and both counters already exist. The
        // callbacks only count, so a request to close or quit has no other effect on the test.
        model = std::make_unique<DropdownModel>(*services, [this] { ++closes; }, [this] { ++quits; });
    }

    std::unique_ptr<DropdownModel> model;
    int closes = 0;
    int quits = 0;
};

} // namespace

TEST(TrayTextTest, TheNextQuestionLineSaysWhenOrWhyItWaits) {
    // A fixed time and a writer without AM or PM keep the expected texts the same on any machine.
    const QDateTime now(QDate(2025, 3, 10), QTime(8, 0), Qt::UTC);
    const auto writeTime = [](const QDateTime& at) { return at.toString(QStringLiteral("h:mm")); };
    struct Case {
        const char* name;
        // Filled by position below: the next question's time, the present time, whether the lock
        // is armed, a blocker, whether any card can be asked and, in two cases, what holds the
        // question back.
        TrayText::NextLineInputs in;
        QString text;
    };
    // The order counts: checks further down pick cases 2 and 7 by index, and the sidebar list runs
    // parallel to this one, so a new case needs its short text at the same position. In the case
    // 90 s ahead, 8:00 plus 90 s is 8:01:30, written as 8:01, and the wait counts whole minutes,
    // so 1.
    const QList<Case> cases{
        {"no time, nothing askable", {std::nullopt, now, false, std::nullopt, false},
         QStringLiteral("Import a deck to start the clock")},
        {"no time, askable cards", {std::nullopt, now, false, std::nullopt, true},
         QStringLiteral("Next question not scheduled")},
        {"90 s ahead", {now.addSecs(90), now, false, std::nullopt, true},
         QStringLiteral("Next question at 8:01 · in 1 min")},
        // A time that has passed is never shown.
        {"passed while engaged", {now.addSecs(-300), now, false, std::nullopt, true},
         QStringLiteral("Next question due now")},
        {"passed, nothing askable", {now.addSecs(-300), now, false, std::nullopt, false},
         QStringLiteral("Import a deck to start the clock")},
        {"a session holds it", {now.addSecs(180), now, false, std::nullopt, true,
                                TrayText::HeldBy::session},
         QStringLiteral("Next question after the session")},
        {"the rest day holds it", {now.addSecs(-120), now, false, std::nullopt, true,
                                   TrayText::HeldBy::restDay},
         QStringLiteral("Next question after the rest day")},
        {"armed, no blocker", {now, now, true, std::nullopt, true},
         QStringLiteral("Question ready · waiting for a pause")},
        {"armed, a blocker", {now, now, true, QStringLiteral("you are typing"), true},
         QStringLiteral("Question ready · waiting for a pause · you are typing")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrayText::nextLine(c.in, writeTime).text(), c.text);
    }
    // The time and the readiness are the bold runs.
    EXPECT_EQ(TrayText::nextLine(cases[2].in, writeTime).bold, QStringLiteral("8:01"));
    EXPECT_EQ(TrayText::nextLine(cases[7].in, writeTime).bold, QStringLiteral("Question ready · "));

    // The sidebar's short form of each.
    const QStringList sidebar{"· not scheduled", "· not scheduled", "· next 8:01",
                              "· due now",       "· not scheduled", "· after the session",
                              "· after the rest day", "· due now", "· due now"};
    // The short form folds states together: both armed cases read as due now, blocker or not, and
    // a passed time with nothing askable reads as not scheduled.
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(TrayText::nextLockText(cases[i].in, writeTime), sidebar[i]);
    }
}

// Today's date is the user's; the time of the next question is Tessilor's own
// English text on every machine.
TEST_F(DropdownModelTest, TodaysDateFollowsTheLocaleTheClockTimeStaysEnglish) {
    addAskableDeck();
    setNextInterrupt(platform.clock.now().addSecs(90));
    const char* const cases[][2] = {{"en_US", "Mon, Mar 10"}, {"de_DE", "Mo., 10. März"}, {"en_GB", "Mon, 10 Mar"}};
    for (const auto& [locale, date] : cases) {
        // Pinned before refresh(), so that the date is written under this turn's locale. The next
        // line's text is the same for all three.
        const LocalFormat::Pin pin{QLocale(QString::fromLatin1(locale))};
        model->refresh();
        EXPECT_EQ(model->todayDate(), QString::fromUtf8(date));
        EXPECT_EQ(model->nextLine(), QStringLiteral("Next question at 9:01 AM · in 1 min")) << locale;
    }
}

TEST_F(DropdownModelTest, TheNextQuestionLineFollowsTheStoreAndTheMinutesTurnWhileOpen) {
    model->setActive(true);
    EXPECT_EQ(model->nextLine(), QStringLiteral("Import a deck to start the clock"));
    addAskableDeck();
    model->refresh();
    EXPECT_EQ(model->nextLine(), QStringLiteral("Next question not scheduled"));

    // No refresh() from here on: while the model is active, a new question time reaches the line
    // by itself.
    setNextInterrupt(platform.clock.now().addSecs(90));
    EXPECT_EQ(model->nextLine(), QStringLiteral("Next question at 9:01 AM · in 1 min"));
    EXPECT_EQ(model->nextBold(), QStringLiteral("9:01 AM"));

    // Nothing else changes; the line still turns to 0 min once under a minute remains.
    QSignalSpy changes(model.get(), &DropdownModel::changed);
    // Of the 90 s, 61 remain after this step, still 1 min, so nothing is announced. The next 2 s
    // leave 59, which turns the line to 0 min with a single signal.
    platform.clock.advance(std::chrono::seconds(29));
    EXPECT_EQ(changes.count(), 0);
    platform.clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model->nextLine(), QStringLiteral("Next question at 9:01 AM · in 0 min"));

    // Closed, it follows nothing.
    model->setActive(false);
    setNextInterrupt(std::nullopt);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(DropdownModelTest, RungMinutesComeFromTheCustomLadderOrTheDefault) {
    TessilorStore::settings(context())->setTierMinutes({5, 6, 7, 8, 9});
    context().save();
    struct Case {
        qint64 stored;
        int rung;
        int minutes;
    };
    // Rungs count from 0, so a stored 2 picks the third custom value, 7. The custom ladder ends at
    // rung 4, so rung 6 takes its default of 60 minutes. A stored 11 is brought down to 6, the
    // last rung, which matches the seven colours checked below.
    for (const Case& c : QList<Case>{{2, 2, 7}, {6, 6, 60}, {11, 6, 60}}) {
        SCOPED_TRACE(c.stored);
        TessilorStore::appState(context())->setTierIndex(c.stored);
        context().save();
        // Opened and closed again on each turn, so every case is read as by a dropdown that has
        // just been opened.
        model->setActive(true);
        EXPECT_EQ(model->rung(), c.rung);
        EXPECT_EQ(model->rungMinutes(), c.minutes);
        model->setActive(false);
    }
    EXPECT_EQ(model->rungColours().size(), 7);
    EXPECT_EQ(model->rungColours().first(), QStringLiteral("#111111"));
}

TEST_F(DropdownModelTest, PauseIsOnlyOfferedInARunningWorkBlock) {
    scheduleStudy(at(9, 0));
    SessionEngine& sessions = services->sessions();
    ASSERT_TRUE(sessions.current()); // nagging
    struct Step {
        const char* name;
        std::function<void()> go;
        bool pause;
    };
    // The steps share one session and each starts from the state the one before left, so they
    // cannot be reordered or run alone.
    const QList<Step> steps{
        {"nagging", [] {}, false},
        {"work block", [&] { sessions.startSession(); }, true},
        {"paused", [&] { sessions.pause(5, QStringLiteral("tea")); }, false},
        {"work again", [&] { sessions.resume(); }, true},
        {"rest block",
         [&] {
             // Eleven minutes carry the session out of its work block, and tick() has the engine
             // take in the new time before the checks.
             platform.clock.advance(std::chrono::minutes(11));
             sessions.tick();
         },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.go();
        model->refresh();
        EXPECT_EQ(model->pauseEnabled(), step.pause);
        EXPECT_TRUE(model->overrideEnabled()); // a current session can always be ended early
        // Called in the disabled states too. Of the five steps only the two work blocks may open
        // the dialog and close the dropdown, hence the counts of 2 below: pause() itself has to
        // refuse, not just the button.
        model->pause();
    }
    EXPECT_EQ(pauseDialogs, 2);
    EXPECT_EQ(closes, 2);
}

TEST_F(DropdownModelTest, TheStartButtonOffersTheNextSessionOnlyWhenNoneIsCurrent) {
    model->refresh();
    EXPECT_FALSE(model->startVisible());
    EXPECT_EQ(model->todayRows().size(), 0);
    EXPECT_FALSE(model->overrideEnabled());

    // A day with no sessions still offers the next one, whatever its day.
    scheduleStudy(at(11, 0).addDays(1));
    model->refresh();
    // Tomorrow's session counts as the next one but gets no row, since the rows are today's alone.
    ASSERT_TRUE(services->sessions().next());
    EXPECT_EQ(model->todayRows().size(), 0);
    EXPECT_TRUE(model->startVisible());
    EXPECT_EQ(model->startLabel(), QStringLiteral("Start Study now"));

    scheduleStudy(at(11, 0));
    model->refresh();
    // The clock has not reached 11:00, so the session is next and not yet current, which is what
    // lets the button show.
    ASSERT_FALSE(services->sessions().current());
    EXPECT_TRUE(model->startVisible());
    EXPECT_EQ(model->startLabel(), QStringLiteral("Start Study now"));
    EXPECT_EQ(model->todayDate(), inUserLocale("Mon, Mar 10", "Mo., 10. März"));
    ASSERT_EQ(model->todayRows().size(), 1);
    const QVariantMap row = model->todayRows().first().toMap();
    EXPECT_EQ(row.value(QStringLiteral("title")).toString(), QStringLiteral("Study · 24 min"));
    EXPECT_FALSE(row.value(QStringLiteral("done")).toBool());

    // Starts the 11:00 session ahead of its time. It becomes current at once, and the refresh then
    // hides the button.
    model->startNext();
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(services->sessions().current());
    model->refresh();
    EXPECT_FALSE(model->startVisible());
}

TEST_F(DropdownModelTest, TheActionRowsReachTheApplication) {
    int opened = 0;
    // The main window is opened through the service container, while closing and quitting go
    // through the callbacks given to the model's constructor.
    services->setOpenMainWindow([&] { ++opened; });
    model->openMainWindow();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closes, 1);
    model->quit();
    EXPECT_EQ(quits, 1);

    // The hold runs the container's long press, which closes the dropdown itself.
    int dropdownClosed = 0;
    services->setCloseDropdown([&] { ++dropdownClosed; });
    scheduleStudy(at(9, 0));
    model->override();
    EXPECT_EQ(overrideDialogs, 1);
    EXPECT_EQ(dropdownClosed, 1);
}

TEST_F(DropdownModelTest, AnArmedLockNamesOnlyItsFirstBlocker) {
    addAskableDeck();
    setNextInterrupt(platform.clock.now());
    // Three blockers at once, set before fireDue() so that the due lock arms and waits instead of
    // engaging. blockers() reports all three, but the line names the full-screen app alone.
    platform.probes.next.fullScreenApp = QStringLiteral("Films");
    platform.probes.next.cameraInUse = true;
    platform.probes.next.mouseButtonHeld = true;
    services->lock().fireDue(LockKind::interrupt, platform.clock.now());
    ASSERT_TRUE(services->lock().phase().isArmed());
    ASSERT_EQ(services->lock().blockers().size(), 3);
    model->setActive(true);
    EXPECT_EQ(model->nextLine(),
              QStringLiteral("Question ready · waiting for a pause · Films is full screen"));
}
