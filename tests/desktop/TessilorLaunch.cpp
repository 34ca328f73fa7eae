/*
 * Runs the application as a child process whose home, data, settings and runtime folder lie in a
 * temporary directory. A test may first fill the store through openStore() and write files, then
 * calls start(), which applies environment(). Windows are then found by process id on the test
 * display and clicked by position. Ending goes through terminate() or stop(), with TearDown() as
 * the fallback for a process still running.
 */
#include "TessilorLaunch.h"

#include "db/ModelContext.h"
#include "platform/x11/X11WindowList.h"
#include "store/StoreContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <signal.h>

using namespace std::chrono_literals;
using x11probes::Reply;

void TessilorLaunchTest::TearDown() {
    // Reached with a live process when a test returned early, for example on a failed assertion.
    // SIGTERM gets ten seconds to work before the process is killed.
    if (tessilor.state() != QProcess::NotRunning) {
        ::kill(pid_t(tessilor.processId()), SIGTERM);
        if (!tessilor.waitForFinished(10000)) {
            tessilor.kill();
            tessilor.waitForFinished(5000);
        }
    }
    if (tray.state() != QProcess::NotRunning) {
        tray.kill();
        tray.waitForFinished(5000);
    }
}

// Must agree with XDG_DATA_HOME in environment(), so that the test and the process open the same
// file.
QString TessilorLaunchTest::storePath() const {
    return home.filePath(QStringLiteral("data/Tessilor/Tessilor.store"));
}

QString TessilorLaunchTest::runtime() const {
    return home.filePath(QStringLiteral("run"));
}

std::unique_ptr<ModelContext> TessilorLaunchTest::openStore() const {
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    return TessilorStore::makeContainer(storePath());
}

QProcessEnvironment TessilorLaunchTest::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the test display
    // Inserted last, so a test's own entry replaces one of the same name set above.
    env.insert(extraEnvironment);
    return env;
}

void TessilorLaunchTest::start(QProcess& process, const QStringList& arguments) {
    QDir().mkpath(runtime());
    // Owner-only access, which the XDG base directory specification requires of a runtime
    // directory.
    QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(TESSILOR_BINARY), arguments);
    ASSERT_TRUE(process.waitForStarted(5000));
}

void TessilorLaunchTest::terminate(QProcess& process, std::chrono::milliseconds within) {
    // One that has ended has no id any more, and kill(0) would reach the test too.
    if (process.processId() > 0)
        ::kill(pid_t(process.processId()), SIGTERM);
    // waitForFinished() also returns false for a process that is no longer running, so one that
    // ended before this call fails here.
    ASSERT_TRUE(process.waitForFinished(int(within.count())));
}

void TessilorLaunchTest::stop(QProcess& process, std::chrono::milliseconds within) {
    // Returns when terminate() failed, since a process that has not finished has no exit status to
    // judge.
    ASSERT_NO_FATAL_FAILURE(terminate(process, within));
    // A process that the signal itself ended counts as a crash exit, so this passes only when
    // Tessilor handled SIGTERM and quit by itself.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

void TessilorLaunchTest::waitForTheActiveWindow(const QProcess& process) {
    ASSERT_TRUE(waitUntil([&] { return desktop->activeWindowOf(process.processId()) != XCB_WINDOW_NONE; },
                          15s))
        << "the main window never became the active window";
    runEventLoop(1500ms);
}

void TessilorLaunchTest::startTray() {
    tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tray.setStandardOutputFile(QProcess::nullDevice());
    tray.start(QStringLiteral("trayer"),
               {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                QStringLiteral("true")});
    ASSERT_TRUE(tray.waitForStarted(5000)) << "trayer is missing (tools/setup.sh installs it)";
    // A tray for screen 0 announces itself by owning this selection. A started process alone is
    // not enough, as items can dock only once there is an owner.
    const xcb_atom_t selection = desktop->atom("_NET_SYSTEM_TRAY_S0");
    ASSERT_TRUE(waitUntil(
        [&] {
            xcb_connection_t* c = desktop->xcb();
            const Reply<xcb_get_selection_owner_reply_t> owner(
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
            // A null reply counts as not yet, and the wait goes on.
            return owner && owner->owner != XCB_WINDOW_NONE;
        },
        10s))
        << "the tray never took the tray selection";
}

xcb_window_t TessilorLaunchTest::openTheDropdown(const QProcess& process) {
    // The tray may still be laying out a new item when it first shows, so a
    // click that opened nothing is made again where the item is then.
    xcb_window_t dropdown = XCB_WINDOW_NONE;
    // Each round looks the item up afresh and waits up to 5 s for the dropdown. An item that never
    // docks ends the search at once, without further rounds.
    for (int attempt = 0; attempt < 3 && dropdown == XCB_WINDOW_NONE; ++attempt) {
        xcb_window_t item = XCB_WINDOW_NONE;
        EXPECT_TRUE(waitUntil(
            [&] { return (item = desktop->trayItemOf(process.processId())) != XCB_WINDOW_NONE; }, 10s))
            << "Tessilor's item never docked in the tray";
        if (item == XCB_WINDOW_NONE)
            return XCB_WINDOW_NONE;
        desktop->click(desktop->rootGeometry(item).center());
        waitUntil([&] { return (dropdown = shownDropdown(process)) != XCB_WINDOW_NONE; }, 5s);
    }
    EXPECT_NE(dropdown, XCB_WINDOW_NONE) << "no dropdown";
    EXPECT_TRUE(dropdown != XCB_WINDOW_NONE && desktop->waitUntilDrawn(dropdown))
        << "the dropdown was never drawn";
    return dropdown;
}

xcb_window_t TessilorLaunchTest::shownDropdown(const QProcess& process) {
    // Straight on the root, where the main window sits in the window manager's frame.
    xcb_window_t dropdown = XCB_WINDOW_NONE;
    for (const xcb_window_t top : desktop->childrenOf(desktop->root()))
        if (desktop->belongsTo(top, process.processId()) && desktop->isViewable(top) &&
            desktop->titleOf(top) == "Tessilor")
            dropdown = top;
    return dropdown;
}

bool TessilorLaunchTest::clickDropdownRow(const QProcess& process, int fromBottom) {
    const xcb_window_t dropdown = openTheDropdown(process);
    if (dropdown == XCB_WINDOW_NONE)
        return false;
    const QRect frame = desktop->rootGeometry(dropdown);
    // QRect::bottom() is y + height - 1: for a dropdown at y 24 and 300 high it is 323, so
    // quitRowFromBottom (30) clicks at y 293.
    desktop->click({frame.center().x(), frame.bottom() - fromBottom});
    return true;
}

void TessilorLaunchTest::writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are flushed when `file` closes on return, so a process started afterwards reads
    // them all.
    file.write(bytes);
}

bool TessilorLaunchTest::eventually(const std::function<bool()>& condition,
                                    std::chrono::milliseconds within) {
    // Only the sleeps are counted, not the time the condition takes: 10 s means 100 looks, plus
    // the one after the loop. With a zero `within` that last look is the only one.
    for (std::chrono::milliseconds waited{0}; waited < within; waited += 100ms) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return condition();
}
