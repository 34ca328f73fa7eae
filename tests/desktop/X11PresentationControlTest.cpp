/*
 * Tests how a presentation mask turns into shortcut grabs and a logind inhibitor, and how the
 * application's windows are brought to the front. A fake manager on the private session bus plays
 * logind and hands out pipe ends as inhibitors, so the tests can observe from the other end
 * whether one has been closed. Grabs are checked right after the mask is applied, while anything
 * that goes over the bus or through the window manager is waited for.
 */
#include "DbusPeer.h"
#include "DesktopFixture.h"

#include "platform/dbus/LogindInhibitor.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11PresentationControl.h"

#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QWindow>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// logind's Inhibit: hands out the write end of a pipe and keeps the read end,
// which reads end-of-file once every copy of the write end is closed.
class FakeInhibitManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~FakeInhibitManager() override {
        if (readEnd_ >= 0)
            ::close(readEnd_);
    }
    int calls = 0;
    QStringList lastCall;

    // Whether the last inhibitor handed out has been let go.
    bool released() const {
        // With every write end closed, read returns 0. While one is open, the non-blocking read
        // fails with -1 instead of waiting, and that counts as not released. Before the first call
        // there is no pipe, and the answer is false.
        char byte = 0;
        return readEnd_ >= 0 && ::read(readEnd_, &byte, 1) == 0;
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        ++calls;
        lastCall = {what, who, why, mode};
        int ends[2];
        // Non-blocking keeps released() from hanging the test. Close-on-exec keeps the ends out of
        // child processes, where a stray copy of the write end would hold back the end-of-file.
        if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("no pipe"));
            return {};
        }
        // The read end of the previous inhibitor is dropped, so released() speaks of the latest
        // one alone.
        if (readEnd_ >= 0)
            ::close(readEnd_);
        readEnd_ = ends[0];
        // The wrapper duplicates the descriptor it is given, so the original has to be closed
        // here; left open, it would keep the pipe alive after the receiver let go.
        QDBusUnixFileDescriptor handedOut(ends[1]); // a copy
        ::close(ends[1]);
        return handedOut;
    }

private:
    int readEnd_ = -1;
};

// Global because Qt's message handler is a plain function and has no other way to reach the list;
// a test clears it before use.
QStringList warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg)
        warnings.append(message);
}

class X11PresentationControlTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        REQUIRE_SESSION_BUS();
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
    }

    // The private session bus stands in for the system bus.
    void serveLogind() {
        logind = std::make_unique<DbusPeer>(QStringLiteral("fake-logind"));
        // The object is registered before the name is taken, so whoever sees the name on the bus
        // already finds the object behind it.
        logind->serve(QStringLiteral("/org/freedesktop/login1"), &manager,
                      QDBusConnection::ExportAllSlots);
        logind->own(QStringLiteral("org.freedesktop.login1"));
    }

    std::unique_ptr<X11Connection> connection;
    // Declared before the peer that serves it, so the peer is destroyed first and does not outlive
    // the object it refers to.
    FakeInhibitManager manager;
    std::unique_ptr<DbusPeer> logind;
};

TEST_F(X11PresentationControlTest,
       TheMaskDecidesWhichShortcutsAreGrabbedAndWhetherLogindIsInhibited) {
    serveLogind();
    X11PresentationControl control(*connection, QDBusConnection::sessionBus());
    namespace Flag = PresentationFlag;
    // The steps run in order on one control, and the calls add up. The first step acquires the
    // inhibitor, the second lets it go without a call, the third acquires again and makes 2, and
    // the fourth keeps that one, so the count stays at 2.
    const struct {
        const char* name;
        PresentationMask mask;
        unsigned groups;
        bool inhibited;
        int inhibitCalls; // so far
    } steps[] = {
        {"a lock's options", Flag::lockOptions, X11ShortcutGrabs::allGroups, true, 1},
        {"process switching alone", Flag::disableProcessSwitching, X11ShortcutGrabs::switching,
         false, 1},
        {"force quit alone", Flag::disableForceQuit, X11ShortcutGrabs::forceQuit, true, 2},
        {"session termination alone", Flag::disableSessionTermination, X11ShortcutGrabs::sessionEnd,
         true, 2},
        {"the panels hidden, which the covering windows do", Flag::hideDock | Flag::hideMenuBar, 0,
         false, 2},
        {"nothing", 0, 0, false, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        control.apply(step.mask);
        EXPECT_EQ(control.shortcuts().groups(), step.groups);
        // The inhibitor is requested over the bus and its descriptor arrives later, so its state
        // is waited for, unlike the groups above.
        EXPECT_TRUE(waitUntil([&] {
            return control.inhibitor().isHeld() == step.inhibited &&
                   manager.calls == step.inhibitCalls;
        }));
        // Let go means closed, which is what ends a logind inhibitor.
        EXPECT_TRUE(waitUntil([&] { return manager.released() != step.inhibited; }));
    }
    EXPECT_EQ(manager.lastCall,
              QStringList({"handle-power-key:handle-suspend-key:handle-hibernate-key", "Tessilor",
                           "A lock is showing", "block"}));
}

TEST_F(X11PresentationControlTest, AnInhibitorLetGoBeforeItArrivesIsClosedOnArrival) {
    serveLogind();
    LogindInhibitor inhibitor(QDBusConnection::sessionBus());
    inhibitor.acquire();
    inhibitor.acquire(); // one request is on its way already
    inhibitor.release();
    // A count of 1 shows that the second acquire joined the request under way. The descriptor of
    // that request arrives after the release, and the end-of-file proves that it was closed all
    // the same.
    EXPECT_TRUE(waitUntil([&] { return manager.calls == 1 && manager.released(); }));
    EXPECT_FALSE(inhibitor.isHeld());
}

TEST_F(X11PresentationControlTest, WithoutLogindItWarnsOnceAndCarriesOn) {
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    LogindInhibitor inhibitor(QDBusConnection::sessionBus());
    inhibitor.acquire();
    // No peer owns logind's name in this test, so the request fails, and the warning tells when
    // that failure has arrived.
    EXPECT_TRUE(waitUntil([] { return !warnings.isEmpty(); }));
    inhibitor.release();
    // Asks a second time after the first failure; the loop then runs so that a second warning
    // would have time to appear.
    inhibitor.acquire();
    runEventLoop(200ms);
    qInstallMessageHandler(previous);

    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith("Presentation: could not inhibit the power keys: "))
        << warnings.first().toStdString();
    // The fixed text alone is 48 characters long, so more than 50 means that something was
    // appended to it.
    EXPECT_GT(warnings.first().size(), 50); // the bus's reason follows
    EXPECT_FALSE(inhibitor.isHeld());
    // Wanted and held are separate states: the failed request leaves the wish in place.
    EXPECT_TRUE(inhibitor.isWanted());
}

TEST_F(X11PresentationControlTest, ActivatingBringsTessilorsTopmostWindowToTheFront) {
    X11PresentationControl control(*connection, QDBusConnection::sessionBus());
    control.activate(); // no window of ours yet: nothing to do

    QWindow lower;
    QWindow upper;
    // Each window is visible before the next is shown, which settles the order: upper ends up
    // above lower.
    for (QWindow* window : {&lower, &upper}) {
        window->setGeometry(50, 50, 300, 200);
        window->show();
        ASSERT_TRUE(waitUntil([&] { return desktop->isViewable(xcb_window_t(window->winId())); }));
    }
    const xcb_window_t other = desktop->show(aWindow().withGeometry({400, 400, 300, 200}));
    const struct {
        const char* name;
        QWindow* raised; // by the user, before another application takes the focus
        QWindow* expected;
    } cases[] = {
        {"the one shown last", nullptr, &upper},
        {"the one the user raised since", &lower, &lower},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Raising by way of activation changes the stacking among our own windows; the other
        // application then takes the focus, so that activate() has something to do.
        if (c.raised != nullptr)
            desktop->activate(xcb_window_t(c.raised->winId()));
        desktop->activate(other);
        // Checked while the other application is active, so the answer has to come from the order
        // of our own windows and not from the focus.
        EXPECT_EQ(control.frontWindow(), c.expected);
        control.activate();
        EXPECT_TRUE(waitUntil(
            [&] { return desktop->activeWindow() == xcb_window_t(c.expected->winId()); }));
    }
}

} // namespace

#include "X11PresentationControlTest.moc"
