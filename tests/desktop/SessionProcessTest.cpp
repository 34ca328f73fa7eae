// The application itself on the test desktop during a work block it takes up
// at start: its timer panel stays above the dims and takes clicks, its
// dialogs close and act without taking Tessilor down, and the applications
// the block hid come back, at the end of the block and after a crash.
#include "DesktopFixture.h"
#include "SetUpStore.h"

#include "core/Calendar.h"
#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/OccurrenceRecord.h"
#include "platform/x11/X11WindowList.h"
#include "schedule/DraftSession.h"
#include "schedule/DraftTemplate.h"
#include "schedule/ScheduleDraft.h"
#include "schedule/ScheduleStore.h"
#include "schedule/SessionOccurrence.h"
#include "store/StoreContainer.h"
#include "values/SessionBlock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <algorithm>

#include <signal.h>

namespace {

using namespace std::chrono_literals;
using x11probes::Reply;

const QString sessionID = QStringLiteral("evening");

// A store as a user leaves it when Tessilor stops in the middle of a work
// block that started a minute ago and runs an hour: onboarding done, no
// question due, the block allowing one application.
void prepareStoreInAWorkBlock(const QString& path, const QDateTime& start) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(path);
    const SessionBlock block{0, QStringLiteral("Work"), QStringLiteral("Reading"),
                             BlockKind::work, 60, std::nullopt,
                             {QStringLiteral("org.example.Editor")}, {}};
    ScheduleDraft draft = ScheduleStore::load(*context, Calendar(QTimeZone::utc()));
    draft.templates.insert(sessionID, DraftTemplate{sessionID, QStringLiteral("Evening study"), {block}});
    draft.sessions.insert(sessionID, DraftSession{sessionID, sessionID, start, std::nullopt});
    ScheduleStore::save(draft, *context);

    auto* record = new OccurrenceRecord(SessionOccurrence::id(sessionID, start), sessionID, start,
                                        std::nullopt);
    context->insert(record);
    record->setStatus(SessionStatus::active);
    record->setStartedAt(start);
    record->setBlockIndex(0);
    record->setBlockStartedAt(start);
    record->setSnapshotBlocks({block});

    markSetUp(*context, start);
    context->save();
}

class SessionProcess : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        prepareStoreInAWorkBlock(storePath(), start);
    }
    void TearDown() override {
        for (QProcess* process : {&tessilor, &tray}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    QString storePath() const { return home.filePath(QStringLiteral("data/Tessilor/Tessilor.store")); }
    // Starts a desktop panel with a system tray along the top of the screen,
    // as the user's desktop has (trayer, an XEmbed tray), and waits for it.
    void startTray() {
        tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tray.setStandardOutputFile(QProcess::nullDevice());
        tray.start(QStringLiteral("trayer"),
                   {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                    QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                    QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                    QStringLiteral("true")});
        ASSERT_TRUE(tray.waitForStarted(5000)) << "trayer is missing (tools/setup.sh installs it)";
        const xcb_atom_t selection = desktop->atom("_NET_SYSTEM_TRAY_S0");
        ASSERT_TRUE(waitUntil([&] {
            xcb_connection_t* c = desktop->xcb();
            const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
                c, xcb_get_selection_owner(c, selection), nullptr));
            return owner && owner->owner != XCB_WINDOW_NONE;
        }, 10s)) << "the tray never took the tray selection";
    }
    // Tessilor's item docked in the tray, at any depth under the root.
    xcb_window_t trayItem() {
        xcb_connection_t* c = desktop->xcb();
        QList<xcb_window_t> pending{desktop->root()};
        while (!pending.isEmpty()) {
            const xcb_window_t window = pending.takeFirst();
            const Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
            if (!tree)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
                if (tree->root != window && tree->parent != desktop->root() &&
                    desktop->cardinal(children[i], "_NET_WM_PID") ==
                        std::optional(uint32_t(tessilor.processId())) &&
                    desktop->isViewable(children[i]))
                    return children[i];
                pending.append(children[i]);
            }
        }
        return XCB_WINDOW_NONE;
    }
    void launch(bool withMainWindow = true) {
        const QString runtime = home.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the test display
        tessilor.setProcessEnvironment(env);
        tessilor.setProcessChannelMode(QProcess::ForwardedChannels);
        tessilor.start(QStringLiteral(TESSILOR_BINARY), {});
        ASSERT_TRUE(tessilor.waitForStarted(5000));
        // Without a tray Tessilor opens its main window at launch. On a busy
        // machine it can come up seconds later, over a dialog the test is
        // typing into: let it settle first.
        if (withMainWindow) {
            ASSERT_NE(one("Tessilor"), XCB_WINDOW_NONE) << "no main window";
        }
    }
    bool running() { return tessilor.state() == QProcess::Running; }
    void quit() {
        ::kill(pid_t(tessilor.processId()), SIGTERM);
        ASSERT_TRUE(tessilor.waitForFinished(10000));
        EXPECT_EQ(tessilor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tessilor.exitCode(), 0);
    }
    SessionStatus storedStatus() {
        const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(storePath());
        const OccurrenceRecord* record = context->fetchFirst<OccurrenceRecord>(
            FetchRequest().where(QStringLiteral("id"), SessionOccurrence::id(sessionID, start)));
        return record != nullptr ? record->status() : SessionStatus::pending;
    }

    // Tessilor's shown windows of that title, managed or not.
    QList<xcb_window_t> shown(const QByteArray& title) {
        xcb_connection_t* c = desktop->xcb();
        QList<xcb_window_t> candidates;
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, desktop->root()), nullptr));
        if (!tree)
            return {};
        const xcb_window_t* top = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            candidates.append(top[i]);
            // A managed window sits inside the window manager's frame.
            const Reply<xcb_query_tree_reply_t> frame(
                xcb_query_tree_reply(c, xcb_query_tree(c, top[i]), nullptr));
            if (frame)
                for (int j = 0; j < xcb_query_tree_children_length(frame.get()); ++j)
                    candidates.append(xcb_query_tree_children(frame.get())[j]);
        }
        QList<xcb_window_t> found;
        for (const xcb_window_t window : std::as_const(candidates)) {
            if (desktop->cardinal(window, "_NET_WM_PID") == std::optional(uint32_t(tessilor.processId())) &&
                name(window) == title && desktop->isViewable(window))
                found.append(window);
        }
        return found;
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
        xcb_connection_t* c = desktop->xcb();
        for (;;) {
            const Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
            if (!tree)
                return -1;
            if (tree->parent == desktop->root())
                break;
            window = tree->parent;
        }
        const Reply<xcb_query_tree_reply_t> top(
            xcb_query_tree_reply(c, xcb_query_tree(c, desktop->root()), nullptr));
        if (!top)
            return -1;
        const xcb_window_t* children = xcb_query_tree_children(top.get());
        const QList<xcb_window_t> order(children, children + xcb_query_tree_children_length(top.get()));
        return order.indexOf(window);
    }
    bool stacksAbove(xcb_window_t window, const QList<xcb_window_t>& others) {
        const qsizetype position = stackPosition(window);
        return position >= 0 && std::all_of(others.cbegin(), others.cend(), [&](xcb_window_t other) {
                   return stackPosition(other) < position;
               });
    }
    void click(QPoint at) {
        desktop->movePointer(at.x(), at.y());
        desktop->pressButton(1);
        desktop->releaseButton(1);
        desktop->sync();
    }
    // Clicks the panel's pause control and returns the dialog it opens. The
    // panel's frame is read afresh for each click: a click that lands while
    // the window manager still places the panel is made again, at most twice.
    xcb_window_t openPauseDialog(xcb_window_t panel) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            click(fromBottomCentre(panel, pauseFromBottom));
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
        click(fromBottomCentre(dialog, reasonFromBottom));
        EXPECT_TRUE(waitUntil([&] { return desktop->focusIsOn(dialog); }, 10s))
            << "the dialog never took the focus";
        const QByteArray before = desktop->pixels(dialog);
        desktop->type(text);
        // The confirming button takes a click once the reason is in; on a busy
        // machine the typed keys take a while to get there.
        EXPECT_TRUE(desktop->waitUntilDrawn(dialog, before)) << "the typed reason never showed";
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

    // Where the controls stand in their windows, in pixels above the middle
    // of the bottom edge: the panel's action button (PAUSE in a work block),
    // and in a dialog the reason box, the confirming button and "Keep going".
    static constexpr int pauseFromBottom = 146;
    static constexpr int reasonFromBottom = 236;
    static constexpr int confirmFromBottom = 146;
    static constexpr int keepGoingFromBottom = 92;
    // The dropdown's "Open Tessilor" row, above the middle of its bottom edge.
    static constexpr int openRowFromBottom = 74;

    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-60);
    QTemporaryDir home;
    QProcess tessilor;
    QProcess tray;

private:
    QByteArray name(xcb_window_t window) {
        xcb_connection_t* c = desktop->xcb();
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, desktop->atom("_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr));
        if (!reply)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }
};

} // namespace

TEST_F(SessionProcess, ThePanelAndTheDocksStayAboveTheDimsAndThePanelTakesClicks) {
    // A desktop panel along the top, where the tray lives.
    const xcb_window_t dock = desktop->show(
        aWindow().withType("_NET_WM_WINDOW_TYPE_DOCK").withGeometry({0, 0, 1280, 28}));
    const xcb_window_t game = desktop->show(
        aWindow().withPid(foreignPid(3)).withGtkApplicationId("org.example.Game").withGeometry(
            {300, 450, 400, 250}));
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

    // A click on the dim goes nowhere and leaves the order as it was.
    click({640, 300});
    runEventLoop(1s);
    EXPECT_TRUE(panelAndDockOnTop()) << "a click on the dim brought it over the panel or the dock";

    const xcb_window_t dialog = openPauseDialog(panel);
    ASSERT_NE(dialog, XCB_WINDOW_NONE) << "the panel's pause control took no click";
    // The window manager restacks in its own time on a busy machine.
    EXPECT_TRUE(waitUntil([&] {
        return stacksAbove(dialog, shown("Tessilor dim") + shown("Tessilor backdrop") + QList{panel});
    }, 5s));
    saveScreenshot(QStringLiteral("pause-dialog"));
    click({100, 900}); // on the backdrop
    runEventLoop(1s);
    EXPECT_TRUE(stacksAbove(dialog, shown("Tessilor backdrop")))
        << "a click on the backdrop brought it over the dialog";
    EXPECT_TRUE(running());
    quit();
}

TEST_F(SessionProcess, TheTrayDropdownOpensAboveThePanelAndTheDimsAndActs) {
    const xcb_window_t game = desktop->show(
        aWindow().withPid(foreignPid(3)).withGtkApplicationId("org.example.Game").withGeometry(
            {300, 450, 400, 250}));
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
    ASSERT_TRUE(waitUntil([&] { return (item = trayItem()) != XCB_WINDOW_NONE; }, 10s))
        << "Tessilor's item never docked in the tray";
    // The user works in the application the block allows.
    desktop->activate(editor);
    runEventLoop(1s);

    click(desktop->rootGeometry(item).center());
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
    click({frame.center().x(), frame.bottom() - openRowFromBottom});
    EXPECT_TRUE(waitUntil([&] {
        const QList<xcb_window_t> windows = shown("Tessilor");
        return windows.size() == 1 && windows.front() != dropdown;
    }, 30s)) << "\"Open Tessilor\" in the dropdown did not open the main window";
    saveScreenshot(QStringLiteral("main-window-from-tray"));
    EXPECT_TRUE(running());
    quit();
}

TEST_F(SessionProcess, TheDialogsCloseAndActWithoutTakingTessilorDown) {
    const xcb_window_t game = desktop->show(
        aWindow().withPid(foreignPid(3)).withGtkApplicationId("org.example.Game").withGeometry(
            {300, 450, 400, 250}));
    launch();
    const xcb_window_t panel = one("Tessilor session");
    ASSERT_NE(panel, XCB_WINDOW_NONE) << "no timer panel";
    ASSERT_TRUE(waitUntil([&] { return !desktop->isViewable(game); }, 10s))
        << "the disallowed application was not hidden";
    const auto dialogGone = [&] { return shown("Tessilor dialog").isEmpty(); };

    runEventLoop(1s); // Tessilor's own windows settle under the panel
    // "Keep going" closes the pause dialog.
    xcb_window_t dialog = openPauseDialog(panel);
    ASSERT_NE(dialog, XCB_WINDOW_NONE) << "no pause dialog";
    click(fromBottomCentre(dialog, keepGoingFromBottom));
    EXPECT_TRUE(waitUntil(dialogGone, 30s));
    runEventLoop(500ms);
    ASSERT_TRUE(running()) << "Tessilor ended at \"Keep going\"";

    // "Pause for 15 minutes", with a reason.
    dialog = openPauseDialog(panel);
    ASSERT_NE(dialog, XCB_WINDOW_NONE) << "no pause dialog";
    typeReason(dialog, "call");
    saveScreenshot(QStringLiteral("pause-reason"));
    click(fromBottomCentre(dialog, confirmFromBottom));
    EXPECT_TRUE(waitUntil(dialogGone, 30s));
    runEventLoop(500ms);
    ASSERT_TRUE(running()) << "Tessilor ended at the pause";
    EXPECT_TRUE(waitUntil([&] { return storedStatus() == SessionStatus::paused; }, 30s));
    saveScreenshot(QStringLiteral("paused"));

    // Holding Esc opens the end-early dialog; "End session", with a reason.
    holdEsc();
    dialog = one("Tessilor dialog");
    ASSERT_NE(dialog, XCB_WINDOW_NONE) << "no end-early dialog after holding Esc";
    typeReason(dialog, "done");
    saveScreenshot(QStringLiteral("end-early-reason"));
    click(fromBottomCentre(dialog, confirmFromBottom));
    EXPECT_TRUE(waitUntil(dialogGone, 30s));
    runEventLoop(500ms);
    ASSERT_TRUE(running()) << "Tessilor ended at \"End session\"";
    EXPECT_TRUE(waitUntil([&] { return storedStatus() == SessionStatus::overridden; }, 30s));
    EXPECT_TRUE(waitUntil([&] { return desktop->isViewable(game); }, 30s))
        << "the hidden application did not come back";
    EXPECT_TRUE(waitUntil([&] { return shown("Tessilor session").isEmpty(); }));
    quit();
}

TEST_F(SessionProcess, WhatABlockHidBeforeACrashComesBackAtTheNextStart) {
    const xcb_window_t game = desktop->show(
        aWindow().withPid(foreignPid(3)).withGtkApplicationId("org.example.Game").withGeometry(
            {300, 450, 400, 250}));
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
            FetchRequest().where(QStringLiteral("id"), SessionOccurrence::id(sessionID, start)));
        ASSERT_NE(record, nullptr);
        record->setStatus(SessionStatus::completed);
        record->setFinishedAt(QDateTime::currentDateTimeUtc());
        context->save();
    }
    launch();
    EXPECT_TRUE(waitUntil([&] { return desktop->isViewable(game); }, 10s))
        << "the application hidden before the crash stayed hidden";
    quit();
}
