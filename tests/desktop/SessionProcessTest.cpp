// The application itself on the test desktop during a work block it takes up
// at start: its timer panel stays above the dims and takes clicks, its
// dialogs close and act without taking Tessilor down, and the applications
// the block hid come back, at the end of the block and after a crash.
#include "TessilorLaunch.h"
#include "SetUpStore.h"

#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Event.h"
#include "model/OccurrenceRecord.h"
#include "schedule/SessionOccurrence.h"
#include "store/StoreContainer.h"
#include "values/EventKind.h"
#include "values/SessionBlock.h"

#include <QDateTime>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

const QString sessionID = QStringLiteral("evening");

// A store as a user leaves it when Tessilor stops in the middle of a work
// block that started a minute ago and runs an hour: onboarding done, no
// question due, the block allowing one application.
void prepareStoreInAWorkBlock(ModelContext& context, const QDateTime& start) {
    markInAWorkBlock(context, sessionID,
                     SessionBlock{0, QStringLiteral("Work"), QStringLiteral("Reading"), BlockKind::work, 60,
                                  std::nullopt, {QStringLiteral("org.example.Editor")}, {}},
                     start);
    context.save();
}

class SessionProcess : public TessilorLaunchTest {
protected:
    void SetUp() override {
        TessilorLaunchTest::SetUp();
        prepareStoreInAWorkBlock(*openStore(), blockStart);
    }

    // A window of an application the block does not allow.
    xcb_window_t showGame() {
        return desktop->show(aWindow().withPid(foreignPid(3)).withGtkApplicationId("org.example.Game").withGeometry(
            {300, 450, 400, 250}));
    }
    void launch(bool withMainWindow = true) {
        start(tessilor);
        // Without a tray Tessilor opens its main window at launch. On a busy
        // machine it can come up seconds later, over a dialog the test is
        // typing into: let it settle first.
        if (withMainWindow) {
            ASSERT_NE(one("Tessilor"), XCB_WINDOW_NONE) << "no main window";
        }
    }
    bool running() { return tessilor.state() == QProcess::Running; }
    SessionStatus storedStatus() {
        const std::unique_ptr<ModelContext> context = openStore();
        const OccurrenceRecord* record = context->fetchFirst<OccurrenceRecord>(
            FetchRequest().where(QStringLiteral("id"), SessionOccurrence::id(sessionID, blockStart)));
        return record != nullptr ? record->status() : SessionStatus::pending;
    }

    // Tessilor's shown windows of that title, managed or not.
    QList<xcb_window_t> shown(const QByteArray& title) {
        return desktop->shownWindowsOf(tessilor.processId(), title);
    }
    xcb_window_t one(const QByteArray& title) {
        xcb_window_t window = XCB_WINDOW_NONE;
        waitUntil([&] {
            const QList<xcb_window_t> windows = shown(title);
            window = windows.size() == 1 ? windows.front() : xcb_window_t(XCB_WINDOW_NONE);
            return window != XCB_WINDOW_NONE;
        }, 30s);
        if (window != XCB_WINDOW_NONE) {
            EXPECT_TRUE(desktop->waitUntilDrawn(window)) << "window " << title.constData() << " was never drawn";
        }
        return window;
    }
    // The window's place among the root's children, bottom first: what the
    // X server draws, whatever the window manager claims.
    qsizetype stackPosition(xcb_window_t window) {
        return desktop->childrenOf(desktop->root()).indexOf(desktop->topLevelOf(window));
    }
    bool stacksAbove(xcb_window_t window, const QList<xcb_window_t>& others) {
        const qsizetype position = stackPosition(window);
        return position >= 0 && std::all_of(others.cbegin(), others.cend(), [&](xcb_window_t other) {
                   return stackPosition(other) < position;
               });
    }
    // Clicks the panel's pause control and returns the dialog it opens. The
    // panel's frame is read afresh for each click: a click that lands while
    // the window manager still places the panel is made again, at most twice.
    xcb_window_t openPauseDialog(xcb_window_t panel) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            desktop->click(fromBottomCentre(panel, pauseFromBottom));
            xcb_window_t dialog = XCB_WINDOW_NONE;
            waitUntil([&] {
                const QList<xcb_window_t> windows = shown("Tessilor dialog");
                dialog = windows.size() == 1 ? windows.front() : xcb_window_t(XCB_WINDOW_NONE);
                return dialog != XCB_WINDOW_NONE;
            }, 4s);
            // Clicks wait for its controls to be drawn where they belong.
            if (dialog != XCB_WINDOW_NONE) {
                EXPECT_TRUE(desktop->waitUntilDrawn(dialog)) << "the pause dialog was never drawn";
                return dialog;
            }
        }
        return XCB_WINDOW_NONE;
    }
    // Clicks the dialog's reason box and types `text` once the window manager
    // has given the dialog the focus (keys typed before would go elsewhere).
    void typeReason(xcb_window_t dialog, const char* text) {
        desktop->click(fromBottomCentre(dialog, reasonFromBottom));
        EXPECT_TRUE(waitUntil([&] { return desktop->focusIsOn(dialog); }, 10s))
            << "the dialog never took the focus";
        const QByteArray before = desktop->pixels(dialog);
        desktop->type(text);
        // The confirming button takes a click once the reason is in; on a busy
        // machine the typed keys take a while to get there.
        EXPECT_TRUE(desktop->waitUntilDrawn(dialog, before)) << "the typed reason never showed";
    }
    // Clicks the dialog's button `fromBottom` above its bottom edge, and waits
    // for the dialog to go and a moment more.
    void clickToClose(xcb_window_t dialog, int fromBottom) {
        desktop->click(fromBottomCentre(dialog, fromBottom));
        EXPECT_TRUE(waitUntil([&] { return shown("Tessilor dialog").isEmpty(); }, 30s));
        runEventLoop(500ms);
    }
    QPoint fromBottomCentre(xcb_window_t window, int dy) {
        const QRect frame = desktop->rootGeometry(window);
        return {frame.center().x(), frame.bottom() - dy};
    }
    // Holds Esc for the five seconds that open the end-early dialog.
    void holdEsc() {
        desktop->key(XCB_KEY_PRESS, 0xff1b);
        QThread::msleep(5600);
        desktop->key(XCB_KEY_RELEASE, 0xff1b);
    }


    const QDateTime blockStart = QDateTime::currentDateTimeUtc().addSecs(-60);
};

} // namespace

TEST_F(SessionProcess, ThePanelAndTheDocksStayAboveTheDimsAndThePanelTakesClicks) {
    // A desktop panel along the top, where the tray lives.
    const xcb_window_t dock = desktop->show(
        aWindow().withType("_NET_WM_WINDOW_TYPE_DOCK").withGeometry({0, 0, 1280, 28}));
    const xcb_window_t game = showGame();
    launch();
    const xcb_window_t panel = one("Tessilor session");
    ASSERT_NE(panel, XCB_WINDOW_NONE) << "no timer panel";
    ASSERT_TRUE(waitUntil([&] { return !desktop->isViewable(game); }, 10s));
    ASSERT_TRUE(waitUntil([&] { return !shown("Tessilor dim").isEmpty(); }, 10s)) << "no dim";
    const auto panelAndDockOnTop = [&] {
        const QList<xcb_window_t> dims = shown("Tessilor dim");
        return !dims.isEmpty() && stacksAbove(panel, dims) && stacksAbove(dock, dims);
    };
    runEventLoop(1s);
    EXPECT_TRUE(panelAndDockOnTop()) << "a dim covers the panel or the dock";
    saveScreenshot(QStringLiteral("work-block"));

    // The user turns to the disallowed application: it goes and the dims take the keyboard.
    desktop->requestActivation(game);
    runEventLoop(1s);
    EXPECT_TRUE(waitUntil(panelAndDockOnTop, 3s)) << "a dim covers the panel or the dock";
    runEventLoop(1s); // nothing comes over them later
    EXPECT_TRUE(panelAndDockOnTop());

    // A click on the dim (above the main window) goes nowhere and leaves the order as it was.
    desktop->click({640, 60});
    runEventLoop(1s);
    EXPECT_TRUE(panelAndDockOnTop()) << "a click on the dim brought it over the panel or the dock";

    const xcb_window_t dialog = openPauseDialog(panel);
    ASSERT_NE(dialog, XCB_WINDOW_NONE) << "the panel's pause control took no click";
    // The window manager restacks in its own time on a busy machine.
    EXPECT_TRUE(waitUntil([&] {
        return stacksAbove(dialog, shown("Tessilor dim") + shown("Tessilor backdrop") + QList{panel});
    }, 5s));
    saveScreenshot(QStringLiteral("pause-dialog"));
    desktop->click({100, 900}); // on the backdrop
    runEventLoop(1s);
    EXPECT_TRUE(stacksAbove(dialog, shown("Tessilor backdrop")))
        << "a click on the backdrop brought it over the dialog";
    EXPECT_TRUE(running());
    stop(tessilor);
}

TEST_F(SessionProcess, TheTrayDropdownOpensAboveThePanelAndTheDimsAndActs) {
    const xcb_window_t game = showGame();
    const xcb_window_t editor = desktop->show(
        aWindow().withPid(foreignPid(4)).withGtkApplicationId("org.example.Editor").withGeometry(
            {100, 300, 500, 400}));
    startTray();
    launch(false); // the tray item is how Tessilor is reached
    const xcb_window_t panel = one("Tessilor session");
    ASSERT_NE(panel, XCB_WINDOW_NONE) << "no timer panel";
    ASSERT_TRUE(waitUntil([&] { return !desktop->isViewable(game); }, 10s));
    ASSERT_TRUE(waitUntil([&] { return !shown("Tessilor dim").isEmpty(); }, 10s)) << "no dim";
    xcb_window_t item = XCB_WINDOW_NONE;
    ASSERT_TRUE(waitUntil([&] { return (item = desktop->trayItemOf(tessilor.processId())) != XCB_WINDOW_NONE; },
                          10s))
        << "Tessilor's item never docked in the tray";
    // The user works in the application the block allows.
    desktop->activate(editor);
    runEventLoop(1s);

    desktop->click(desktop->rootGeometry(item).center());
    const xcb_window_t dropdown = one("Tessilor");
    ASSERT_NE(dropdown, XCB_WINDOW_NONE) << "no dropdown";
    const auto onTop = [&] {
        return stacksAbove(dropdown, shown("Tessilor dim") + QList{panel});
    };
    EXPECT_TRUE(waitUntil(onTop, 3s)) << "the dropdown opened under the panel or a dim";
    // The running session raises its panel every second and follows the
    // application in front; the dropdown stays open and on top.
    runEventLoop(2500ms);
    ASSERT_EQ(shown("Tessilor"), QList{dropdown}) << "the dropdown closed by itself";
    EXPECT_TRUE(onTop()) << "the panel came over the dropdown";
    saveScreenshot(QStringLiteral("tray-dropdown"));

    // Its rows take clicks: "Open Tessilor" brings up the main window.
    const QRect frame = desktop->rootGeometry(dropdown);
    desktop->click({frame.center().x(), frame.bottom() - openRowFromBottom});
    EXPECT_TRUE(waitUntil([&] {
        const QList<xcb_window_t> windows = shown("Tessilor");
        return windows.size() == 1 && windows.front() != dropdown;
    }, 30s)) << "\"Open Tessilor\" in the dropdown did not open the main window";
    saveScreenshot(QStringLiteral("main-window-from-tray"));
    EXPECT_TRUE(running());
    stop(tessilor);
}

TEST_F(SessionProcess, TheDialogsCloseAndActWithoutTakingTessilorDown) {
    const xcb_window_t game = showGame();
    launch();
    const xcb_window_t panel = one("Tessilor session");
    ASSERT_NE(panel, XCB_WINDOW_NONE) << "no timer panel";
    ASSERT_TRUE(waitUntil([&] { return !desktop->isViewable(game); }, 10s))
        << "the disallowed application was not hidden";

    runEventLoop(1s); // Tessilor's own windows settle under the panel
    // "Keep going" closes the pause dialog.
    xcb_window_t dialog = openPauseDialog(panel);
    ASSERT_NE(dialog, XCB_WINDOW_NONE) << "no pause dialog";
    clickToClose(dialog, keepGoingFromBottom);
    ASSERT_TRUE(running()) << "Tessilor ended at \"Keep going\"";

    // "Pause for 15 minutes", with a reason.
    dialog = openPauseDialog(panel);
    ASSERT_NE(dialog, XCB_WINDOW_NONE) << "no pause dialog";
    typeReason(dialog, "call");
    saveScreenshot(QStringLiteral("pause-reason"));
    clickToClose(dialog, confirmFromBottom);
    ASSERT_TRUE(running()) << "Tessilor ended at the pause";
    EXPECT_TRUE(waitUntil([&] { return storedStatus() == SessionStatus::paused; }, 30s));
    saveScreenshot(QStringLiteral("paused"));

    // Holding Esc opens the end-early dialog; "End session", with a reason.
    holdEsc();
    dialog = one("Tessilor dialog");
    ASSERT_NE(dialog, XCB_WINDOW_NONE) << "no end-early dialog after holding Esc";
    typeReason(dialog, "done");
    saveScreenshot(QStringLiteral("end-early-reason"));
    clickToClose(dialog, confirmFromBottom);
    ASSERT_TRUE(running()) << "Tessilor ended at \"End session\"";
    EXPECT_TRUE(waitUntil([&] { return storedStatus() == SessionStatus::overridden; }, 30s));
    EXPECT_TRUE(waitUntil([&] { return desktop->isViewable(game); }, 30s))
        << "the hidden application did not come back";
    EXPECT_TRUE(waitUntil([&] { return shown("Tessilor session").isEmpty(); }));
    stop(tessilor);
}

TEST_F(SessionProcess, WhatABlockHidBeforeACrashComesBackAtTheNextStart) {
    const xcb_window_t game = showGame();
    launch();
    ASSERT_TRUE(waitUntil([&] { return !desktop->isViewable(game); }, 10s))
        << "the disallowed application was not hidden";
    tessilor.kill();
    ASSERT_TRUE(tessilor.waitForFinished(5000));
    runEventLoop(500ms);
    ASSERT_FALSE(desktop->isViewable(game));

    // The block is over by the time Tessilor starts again.
    {
        const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(storePath());
        OccurrenceRecord* record = context->fetchFirst<OccurrenceRecord>(
            FetchRequest().where(QStringLiteral("id"), SessionOccurrence::id(sessionID, blockStart)));
        ASSERT_NE(record, nullptr);
        record->setStatus(SessionStatus::completed);
        record->setFinishedAt(QDateTime::currentDateTimeUtc());
        context->save();
    }
    launch();
    EXPECT_TRUE(waitUntil([&] { return desktop->isViewable(game); }, 10s))
        << "the application hidden before the crash stayed hidden";
    stop(tessilor);
}

// Tessilor quit in the middle of a work block and the next question's time
// passed meanwhile: started again, it takes the block up and asks nothing;
// the session's end sets the question a rung later.
TEST_F(SessionProcess, AnOverdueQuestionWaitsForTheBlockTakenUpAtARestart) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        const std::unique_ptr<ModelContext> context = openStore();
        addParisDeck(*context, now);
        AppSettings* settings = TessilorStore::settings(*context);
        settings->setTypingIdleSeconds(0); // the test's own keys never hold a lock back
        TessilorStore::appState(*context)->setNextInterruptAt(now.addSecs(-120));
        // The block, of two minutes, has a quarter of a minute left.
        OccurrenceRecord* record = context->fetchFirst<OccurrenceRecord>(
            FetchRequest().where(QStringLiteral("id"), SessionOccurrence::id(sessionID, blockStart)));
        ASSERT_NE(record, nullptr);
        record->setStartedAt(now.addSecs(-105));
        record->setBlockStartedAt(now.addSecs(-105));
        record->setSnapshotBlocks({SessionBlock{0, QStringLiteral("Work"), QStringLiteral("Reading"),
                                                BlockKind::work, 2, std::nullopt, {}, {}}});
        context->save();
    }
    const auto questionsAsked = [&] {
        const std::unique_ptr<ModelContext> context = openStore();
        return context->fetch<Event>(FetchRequest().where(QStringLiteral("kindRaw"),
                                                          rawValue(EventKind::interruptEngaged)))
            .size();
    };
    launch();
    ASSERT_NE(one("Tessilor session"), XCB_WINDOW_NONE) << "the block was not taken up";
    runEventLoop(3s); // the first due checks and an engage retry
    saveScreenshot(QStringLiteral("restart-in-block"));
    EXPECT_EQ(questionsAsked(), 0) << "a question lock came up in the block";
    EXPECT_FALSE(desktop->keyboardIsGrabbed()) << "a lock holds the keyboard in the block";

    // The block ends and the session with it: the question moves to a rung
    // after the end, and nothing is asked meanwhile.
    EXPECT_TRUE(waitUntil([&] { return storedStatus() == SessionStatus::completed; }, 40s))
        << "the block never ended";
    const auto nextQuestion = [&] { return TessilorStore::appState(*openStore())->nextInterruptAt(); };
    EXPECT_GT(nextQuestion(), std::optional(QDateTime::currentDateTimeUtc().addSecs(8 * 60)));
    runEventLoop(3s);
    saveScreenshot(QStringLiteral("after-the-block"));
    EXPECT_EQ(questionsAsked(), 0) << "a question lock came up at the end of the block";
    stop(tessilor);
}
