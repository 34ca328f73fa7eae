/*
 * Drives WindowControl against a fake window manager and a clock moved by hand, so waits of
 * seconds cost no real time. Leaving full screen is a wait: the full-screen windows are asked to
 * leave, then checked every 250 ms until all are out or the waits run out, and the callback runs
 * once either way. Hiding and minimising act at once, and minimised windows are remembered by
 * process and window until a restore. Without the trusted flag no window is touched and an exit
 * completes immediately.
 */
#include "lock/WindowControl.h"
#include "platform/FakeClock.h"
#include "platform/fake/FakeAppWindows.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

using Id = AppWindows::WindowId;
using Window = FakeAppWindows::Window;

const QDateTime kStart(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);
constexpr qint64 kPid = 42;

// Collects qWarning output while alive.
class WarningLog {
public:
    // The list is static and outlives each log, so it has to be emptied here or a test would see
    // the warnings of an earlier one.
    WarningLog() {
        lines().clear();
        // Qt takes a plain function pointer, so the lambda can capture nothing and has to reach
        // the list through a static function.
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& message) {
                if (type == QtWarningMsg)
                    lines() << message;
            });
    }
    // Puts back the handler found at construction, so nested logs must end in reverse order.
    ~WarningLog() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList collected;
        return collected;
    }

private:
    QtMessageHandler previous_;
};

class WindowControlTest : public ::testing::Test {
protected:
    FakeAppWindows apps;
    FakeClock clock{kStart};
    // Last of the three because it refers to the other two; it is also destroyed first, while both
    // still exist.
    WindowControl control{apps, clock};
    QList<qint64> completions; // ms since the start at each completion

    std::function<void()> done() {
        return [this] { completions << kStart.msecsTo(clock.now()); };
    }
    // The argument is the number of checks that still find the window full screen after the
    // request: 0 is out at the first check, and a negative number never leaves by itself.
    Window fullScreen(int readsBeforeLeaving = 0) {
        Window w;
        w.fullScreen = true;
        w.readsBeforeLeaving = readsBeforeLeaving;
        return w;
    }
};

TEST_F(WindowControlTest, ExitCompletesAtOnceWhenThereIsNothingToWaitFor) {
    struct Case {
        const char* name;
        std::function<void(FakeAppWindows&)> setup;
    };
    const Case cases[] = {
        {"no capability",
         [](FakeAppWindows& a) {
             // The window really is full screen here, so only the missing capability can explain
             // that nobody asks it to leave.
             a.trusted = false;
             a.addWindow(kPid, 1).fullScreen = true;
         }},
        {"window list unreadable", [](FakeAppWindows& a) { a.addUnreadableProcess(kPid); }},
        {"unknown process", [](FakeAppWindows&) {}},
        {"no windows", [](FakeAppWindows& a) { a.addProcess(kPid); }},
        {"none full screen",
         [](FakeAppWindows& a) {
             a.addWindow(kPid, 1);
             a.addWindow(kPid, 2).minimized = true;
         }},
        {"full screen unreadable", [](FakeAppWindows& a) { a.addWindow(kPid, 1).fullScreen = {}; }},
    };
    for (const Case& c : cases) {
        FakeAppWindows fresh;
        c.setup(fresh);
        // The clock is shared by all cases, so a timer left behind by one would show in the
        // pending count.
        WindowControl wc(fresh, clock);
        int ran = 0;
        wc.exitFullScreen(kPid, [&ran] { ++ran; });
        // The clock has not moved, so the callback must have run inside the call itself.
        EXPECT_EQ(ran, 1) << c.name;
        EXPECT_TRUE(fresh.fullScreenRequests.isEmpty()) << c.name;
        EXPECT_TRUE(wc.exiting().isEmpty()) << c.name;
        EXPECT_EQ(clock.pendingCount(), 0) << c.name;
    }
}

TEST_F(WindowControlTest, ExitCompletesOnTheFirstCheckThatFindsTheWindowsOut) {
    struct Case {
        int readsBeforeLeaving; // negative: never by itself
        std::optional<int> flipByHandAtMs;
        qint64 completesAtMs;
    };
    // Checks run at 0, 250, 500 ms, ...
    for (const Case& c : {Case{0, {}, 0}, Case{1, {}, 250}, Case{2, {}, 500}, Case{-1, 249, 250},
                          Case{-1, 300, 500}}) {
        FakeAppWindows fresh;
        fresh.addWindow(kPid, 1, fullScreen(c.readsBeforeLeaving));
        // A second window that is not full screen, to show that it is left alone.
        fresh.addWindow(kPid, 2);
        FakeClock time{kStart};
        WindowControl wc(fresh, time);
        QList<qint64> at;
        wc.exitFullScreen(kPid, [&] { at << kStart.msecsTo(time.now()); });
        if (c.flipByHandAtMs) {
            time.advance(std::chrono::milliseconds(*c.flipByHandAtMs));
            fresh.window(1).fullScreen = false;
        }
        // Five seconds is longer than the longest wait, so a second completion would show up as
        // well.
        time.advance(5s);
        EXPECT_EQ(at, QList<qint64>{c.completesAtMs}) << c.readsBeforeLeaving;
        // Only the full-screen window was asked to leave.
        EXPECT_EQ(fresh.fullScreenRequests, (QList<QPair<Id, bool>>{{1, false}}));
        EXPECT_TRUE(wc.exiting().isEmpty());
    }
}

TEST_F(WindowControlTest, ExitWaitsForTheSlowestWindow) {
    apps.addWindow(kPid, 1, fullScreen(0));
    apps.addWindow(kPid, 2, fullScreen(2));
    control.exitFullScreen(kPid, done());
    clock.advance(5s);
    // The first window is out at once, while the second is still full screen at 0 and 250 ms. The
    // single callback comes at 500, when both are out.
    EXPECT_EQ(completions, QList<qint64>{500});
    EXPECT_EQ(apps.fullScreenRequests, (QList<QPair<Id, bool>>{{1, false}, {2, false}}));
}

TEST_F(WindowControlTest, WindowThatNeverLeavesDelaysTheCompletionBySixteenWaits) {
    apps.addWindow(kPid, 1, fullScreen(-1));
    control.exitFullScreen(kPid, done());

    // Sixteen waits of 250 ms make 4000 ms, so one millisecond earlier the exit must still be
    // under way.
    clock.advance(3999ms);
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_TRUE(control.exiting().contains(kPid));

    clock.advance(1ms);
    // The callback runs although the window is still full screen: the caller is delayed, never
    // left hanging.
    EXPECT_EQ(completions, QList<qint64>{4000});
    EXPECT_TRUE(control.exiting().isEmpty());
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(10s);
    EXPECT_EQ(completions.size(), 1);
}

TEST_F(WindowControlTest, SecondExitRequestDuringOneCompletesAtOnce) {
    apps.addWindow(kPid, 1, fullScreen(-1));
    control.exitFullScreen(kPid, done());
    clock.advance(1s);
    control.exitFullScreen(kPid, done());
    // The second callback neither joins the running wait nor restarts it, and the window gets no
    // second request.
    EXPECT_EQ(completions, QList<qint64>{1000});
    EXPECT_EQ(apps.fullScreenRequests.size(), 1);

    // Once the first wait is over, a new request waits again.
    clock.advance(3s);
    // The first wait keeps its own schedule and ends at 4000 ms, counted from its own start.
    EXPECT_EQ(completions, (QList<qint64>{1000, 4000}));
    control.exitFullScreen(kPid, done());
    EXPECT_EQ(completions.size(), 2);
    EXPECT_TRUE(control.exiting().contains(kPid));
    EXPECT_EQ(apps.fullScreenRequests.size(), 2);
}

TEST_F(WindowControlTest, DestroyingDuringAWaitRunsNoCallback) {
    apps.addWindow(kPid, 1, fullScreen(-1));
    auto owned = std::make_unique<WindowControl>(apps, clock);
    owned->exitFullScreen(kPid, done());
    clock.advance(500ms);
    // Taken after some checks have run, so the count at the end shows whether any came after the
    // destruction.
    const int reads = apps.fullScreenReads;

    owned.reset();
    // The destructor has to cancel the timer, as a later tick would reach a destroyed object.
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(10s);
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_EQ(apps.fullScreenReads, reads);
}

TEST_F(WindowControlTest, HideReportsAndLogsWhatTheWindowManagerSaid) {
    struct Case {
        bool trusted;
        AppWindows::Status status;
        bool hidden;
        QStringList log;
    };
    // Status 0 means success. A refusal by the window manager returns false and is logged, while a
    // missing capability returns false quietly and sends no request.
    for (const Case& c :
         {Case{true, 0, true, {}},
          Case{true, -25204, false, {"WindowControl: AX hide failed for pid 42: -25204"}},
          Case{false, 0, false, {}}}) {
        FakeAppWindows fresh;
        fresh.trusted = c.trusted;
        fresh.hideStatus = c.status;
        WindowControl wc(fresh, clock);
        WarningLog log;
        EXPECT_EQ(wc.hide(kPid), c.hidden) << c.trusted << " " << c.status;
        EXPECT_EQ(WarningLog::lines(), c.log);
        EXPECT_EQ(fresh.hideRequests.size(), c.trusted ? 1 : 0);
    }

    WarningLog log;
    control.unhide(kPid);
    apps.hideStatus = 3;
    control.unhide(kPid); // a failed unhide is not logged
    // The failed call still sent its request, so both are recorded.
    EXPECT_EQ(apps.hideRequests, (QList<QPair<qint64, bool>>{{kPid, false}, {kPid, false}}));
    EXPECT_TRUE(WarningLog::lines().isEmpty());
}

TEST_F(WindowControlTest, MinimizeAllTwiceMinimisesAndRemembersEachWindowOnce) {
    apps.addWindow(kPid, 1);
    apps.addWindow(kPid, 2).minimized = {}; // unreadable counts as not minimised
    control.minimizeAll(kPid);
    apps.window(1).minimized = false; // the user brought it back: still ours, left alone
    // Window 1 is no longer minimised but is already remembered, so it gets no second request.
    // Window 2 is skipped as well.
    control.minimizeAll(kPid);

    EXPECT_EQ(apps.minimizeRequests, (QList<QPair<Id, bool>>{{1, true}, {2, true}}));
    EXPECT_EQ(control.minimizedByUs(), (QList<QPair<qint64, Id>>{{kPid, 1}, {kPid, 2}}));
}

TEST_F(WindowControlTest, RestoreBringsBackOnlyOurWindowsInOrderThenForgetsThem) {
    apps.addWindow(kPid, 1).minimized = true; // minimised before the lockdown
    apps.addWindow(kPid, 2);
    apps.addWindow(7, 5);
    // Process 7 goes first although its window was added last, so the list can only be in the
    // order of minimising.
    control.minimizeAll(7);
    control.minimizeAll(kPid);
    EXPECT_EQ(control.minimizedByUs(), (QList<QPair<qint64, Id>>{{7, 5}, {kPid, 2}}));

    control.restoreMinimized();
    EXPECT_EQ(apps.minimizeRequests,
              (QList<QPair<Id, bool>>{{5, true}, {2, true}, {5, false}, {2, false}}));
    // It was minimised already when minimizeAll ran, so it was never recorded and the restore
    // leaves it down.
    EXPECT_EQ(apps.window(1).minimized, true);
    EXPECT_TRUE(control.minimizedByUs().isEmpty());

    control.restoreMinimized();
    // Two minimise and two restore requests make four; the second restore finds an empty list and
    // adds none.
    EXPECT_EQ(apps.minimizeRequests.size(), 4);
}

TEST_F(WindowControlTest, FailedMinimiseIsLoggedAndNotRemembered) {
    apps.addWindow(kPid, 1);
    apps.minimizeStatus = -25200;
    WarningLog log;
    control.minimizeAll(kPid);
    EXPECT_EQ(WarningLog::lines(),
              QStringList{"WindowControl: could not minimize a window of pid 42: -25200"});
    // If it were remembered, a later restore would act on a window that was never put down.
    EXPECT_TRUE(control.minimizedByUs().isEmpty());
}

TEST_F(WindowControlTest, WithoutTheCapabilityNothingIsTouchedOrLogged) {
    apps.addWindow(kPid, 1);
    control.minimizeAll(kPid);
    // Withdrawn only after window 1 was minimised, so there is something to remember while nothing
    // can be done.
    apps.trusted = false;
    apps.addWindow(kPid, 2);
    apps.hideStatus = 1;
    WarningLog log;

    EXPECT_FALSE(control.hide(kPid));
    control.unhide(kPid);
    control.minimizeAll(kPid);
    // This one takes the window first and the process second.
    control.minimize(2, kPid);
    control.restoreMinimized();

    EXPECT_TRUE(WarningLog::lines().isEmpty());
    EXPECT_TRUE(apps.hideRequests.isEmpty());
    EXPECT_EQ(apps.minimizeRequests, (QList<QPair<Id, bool>>{{1, true}}));
    // What it minimised stays remembered for a restore that can act.
    EXPECT_EQ(control.minimizedByUs(), (QList<QPair<qint64, Id>>{{kPid, 1}}));
    apps.trusted = true;
    control.restoreMinimized();
    EXPECT_EQ(apps.window(1).minimized, false);
    EXPECT_TRUE(control.minimizedByUs().isEmpty());
}

} // namespace
