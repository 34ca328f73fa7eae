/*
 * Checks what a lockdown does to other applications: which get hidden or minimised, and how they
 * come back. Each test scripts running applications, applies a lockdown through the presenter,
 * then compares the presenter's own record with the requests that reached the fakes. The end of a
 * block is reached in three ways: an empty lockdown, destruction of the presenter, and a simulated
 * crash followed by a new presenter.
 */
#include "ui/SessionPresenterFixture.h"

#include "session/HiddenWindows.h"

#include <QFile>
#include <QTemporaryDir>


// Each application but two has its own reason to be left alone: 11 is allowed, 13 passes through,
// 14 is not regular and 15 is already hidden. That leaves 12 and 16.
TEST_F(SessionPresenterTest, LockdownHidesEveryVisibleRegularApplicationThatIsNotAllowed) {
    runApp(11, QStringLiteral("code"));
    runApp(12, QStringLiteral("firefox"));
    runApp(13, QStringLiteral("zoom"));
    runApp(14, QStringLiteral("panel-helper"), /*regular=*/false);
    runApp(15, QStringLiteral("gimp"), true, /*hidden=*/true); // the user hid it
    platform.appRegistry.apps.append({16, std::nullopt, true, false}); // no id: hidden too

    presenter->applyLockdown(allowing({QStringLiteral("code")}, {QStringLiteral("zoom")}));

    EXPECT_EQ(presenter->hiddenByUs(), (QSet<qint64>{12, 16}));
    EXPECT_EQ(platform.presentation.applied(), PresentationFlag::lockOptions);
    EXPECT_TRUE(platform.lockdownShortcuts.running);
    EXPECT_EQ(tapFailures, 0);

    presenter->applyLockdown(std::nullopt);
    EXPECT_TRUE(presenter->hiddenByUs().isEmpty());
    EXPECT_FALSE(platform.appWindows.isHidden(12));
    // The window fake was never told that 15 is hidden, so this alone proves little. The loop
    // below is the stronger check: neither a hide nor a show request may name 15, or the end of
    // the block would reveal what the user had hidden.
    EXPECT_TRUE(platform.appWindows.isHidden(15) == false); // never touched
    for (const auto& [pid, hidden] : platform.appWindows.hideRequests)
        EXPECT_NE(pid, 15);
    EXPECT_EQ(platform.presentation.applied(), 0u);
    EXPECT_FALSE(platform.lockdownShortcuts.running);
}

TEST_F(SessionPresenterTest, TheSameLockdownAgainOnlyHidesNewcomers) {
    runApp(12, QStringLiteral("firefox"));
    presenter->applyLockdown(allowing({QStringLiteral("code")}));
    // Counted after the first lockdown, so that the comparisons below show only what the second
    // call adds: it has to hide 17 without starting the shortcuts or activating the presentation
    // again.
    const int starts = platform.lockdownShortcuts.starts;
    const int activations = platform.presentationControl.activations;

    runApp(17, QStringLiteral("slack"));
    presenter->applyLockdown(allowing({QStringLiteral("code")}));

    EXPECT_EQ(presenter->hiddenByUs(), (QSet<qint64>{12, 17}));
    EXPECT_EQ(platform.lockdownShortcuts.starts, starts);
    EXPECT_EQ(platform.presentationControl.activations, activations);
}

TEST_F(SessionPresenterTest, EndingALockdownThatIsNotInForceTouchesNothing) {
    presenter->applyLockdown(std::nullopt);
    EXPECT_TRUE(platform.presentationControl.calls.isEmpty());
}

TEST_F(SessionPresenterTest, ShortcutsThatCannotBeTakenAreReportedAndTheRestStillApplies) {
    platform.lockdownShortcuts.fails = true;
    runApp(12, QStringLiteral("firefox"));
    presenter->applyLockdown(allowing({}));
    EXPECT_EQ(tapFailures, 1);
    EXPECT_EQ(presenter->hiddenByUs(), QSet<qint64>{12});
}

TEST_F(SessionPresenterTest, AnApplicationThatRefusesToHideIsMinimisedAndRestoredAtTheEnd) {
    runApp(12, QStringLiteral("firefox"));
    // A non-zero status stands for a refused hide. The presenter then minimises window 120
    // instead, and pid 12 stays out of hiddenByUs because that set holds only applications that
    // were really hidden.
    platform.appWindows.hideStatus = 1;
    presenter->applyLockdown(allowing({}));
    EXPECT_TRUE(presenter->hiddenByUs().isEmpty());
    EXPECT_EQ(platform.appWindows.window(120).minimized, true);
    presenter->applyLockdown(std::nullopt);
    EXPECT_EQ(platform.appWindows.window(120).minimized, false);
}

TEST_F(SessionPresenterTest, ActivatingADisallowedApplicationHidesItAndTheDimsTakeTheFocus) {
    // Applied before anything runs, so the lockdown itself finds nothing to hide and the hiding in
    // the last row comes from the announced activation.
    presenter->applyLockdown(allowing({QStringLiteral("code")}, {QStringLiteral("zoom")}));
    runApp(12, QStringLiteral("firefox"));
    runApp(13, QStringLiteral("zoom"));
    runApp(11, QStringLiteral("code"));

    struct Case {
        const char* what;
        std::optional<QString> appId;
        std::optional<qint64> pid;
        bool dims;
        bool hidden;
    };
    // The rows share one presenter, and each starts from the state the previous one left. The row
    // that raises the dims comes last, so the first three are checked while the dims are still
    // down.
    const Case cases[] = {
        {"allowed", QStringLiteral("code"), 11, false, false},
        {"pass-through call", QStringLiteral("zoom"), 13, false, false},
        {"Tessilor itself", tessilorAppId(), QCoreApplication::applicationPid(), false, false},
        {"not allowed", QStringLiteral("firefox"), 12, true, true},
    };
    for (const Case& c : cases) {
        platform.appRegistry.announce(c.appId, c.pid);
        EXPECT_EQ(presenter->dimVisible(), c.dims) << c.what;
        EXPECT_EQ(presenter->dimFocusHeld(), c.dims) << c.what;
        EXPECT_EQ(presenter->hiddenByUs().contains(c.pid.value_or(0)), c.hidden) << c.what;
    }
}

TEST_F(SessionPresenterTest, OpeningAnAllowedApplicationShowsItOrLaunchesIt) {
    runApp(11, QStringLiteral("code"), true, /*hidden=*/true);
    presenter->openApp(QStringLiteral("code"));
    EXPECT_EQ(platform.appRegistry.activated, QList<qint64>{11});
    // The second value of a request is the wanted hidden state, so false means show.
    EXPECT_TRUE(platform.appWindows.hideRequests.contains(qMakePair(qint64(11), false)));

    presenter->openApp(QStringLiteral("org.gnome.Calculator"));
    EXPECT_EQ(platform.applications.launched, QStringList{QStringLiteral("org.gnome.Calculator")});
}

TEST_F(SessionPresenterTest, LeavingTessilorMidBlockGivesHiddenApplicationsBack) {
    runApp(12, QStringLiteral("firefox"));
    presenter->applyLockdown(allowing({}));
    presenter->setDim(true, false);
    ASSERT_TRUE(platform.appWindows.isHidden(12));

    // No empty lockdown comes first: destroying the presenter has to show the applications and
    // drop the presentation options by itself.
    presenter.reset();

    EXPECT_FALSE(platform.appWindows.isHidden(12));
    EXPECT_EQ(platform.presentation.applied(), 0u);
}

TEST_F(SessionPresenterTest, WhatABlockHidIsWrittenDownUntilTheEndAndGivenBackAfterACrash) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hidden.json"));
    const auto makePresenter = [&] {
        return std::make_unique<SessionPresenter>(SessionPresenter::Collaborators{
            platform.clock, platform.coverWindows, platform.appRegistry, platform.appWindows,
            platform.presentation, platform.lockdownShortcuts, platform.escKeys,
            platform.applications, platform.identity,
            [] { return Calendar(QTimeZone("Europe/Berlin")); }, file});
    };
    presenter = makePresenter();
    runApp(12, QStringLiteral("firefox"));
    runApp(13, QStringLiteral("slack"));
    // Minimised before the block begins, so window 130 must stay out of the file; otherwise the
    // end of the block would restore a window the user had put away.
    platform.appWindows.window(130).minimized = true; // the user's own doing

    presenter->applyLockdown(allowing({}));
    EXPECT_EQ(HiddenWindows::load(file), (QList<HiddenWindows::Entry>{{12, 120}}));
    presenter->applyLockdown(std::nullopt);
    EXPECT_FALSE(QFile::exists(file));

    // The process dies with firefox's window minimised; the next one gives it back.
    presenter->applyLockdown(allowing({}));
    // Destroying a presenter gives everything back, which a killed process cannot do. The file's
    // bytes are therefore read before the reset and written back after it, leaving the disk as a
    // crash would.
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray left = written.readAll();
    written.close();
    presenter.reset();
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    again.write(left);
    again.close();
    // The reset has already restored the window, so it is minimised again by hand. Clearing the
    // requests leaves only those of the next presenter to compare.
    platform.appWindows.window(120).minimized = true;
    platform.appWindows.minimizeRequests.clear();

    // Construction alone has to read the file, restore window 120 and remove the file; no lockdown
    // is applied in between.
    presenter = makePresenter();
    EXPECT_EQ(platform.appWindows.minimizeRequests,
              (QList<QPair<AppWindows::WindowId, bool>>{{120, false}}));
    EXPECT_FALSE(QFile::exists(file));
}
