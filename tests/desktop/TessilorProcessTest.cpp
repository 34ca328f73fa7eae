// The application itself on the test desktop: it starts from an empty home,
// logs its launch, hands a second start's request to the first and leaves
// cleanly on SIGTERM; with a lock due it covers the screens at once and the
// answer typed on the keyboard clears it.
#include "KeyWitness.h"
#include "TessilorLaunch.h"
#include "SetUpStore.h"

#include "app/WindowIcon.h"
#include "backup/BackupWriter.h"
#include "store/EventLog.h"

#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Event.h"
#include "model/ReviewLog.h"
#include "model/Unit.h"
#include "platform/x11/X11WindowList.h"
#include "store/StoreContainer.h"
#include "values/EventKind.h"

#include <algorithm>
#include <cstdlib>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using x11probes::Reply;

class TessilorProcess : public TessilorLaunchTest {
protected:
    // The windows of process `pid` that cover screens the way a lock does:
    // shown, and kept above everything (override-redirect or the above state),
    // by their place on the root window.
    QList<xcb_window_t> coveringWindows(qint64 pid) {
        xcb_connection_t* c = desktop->xcb();
        QList<xcb_window_t> covering;
        for (const xcb_window_t window : desktop->shownWindowsOf(pid)) {
            const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                c, xcb_get_window_attributes(c, window), nullptr));
            if (attributes && (attributes->override_redirect != 0 || isAbove(window)))
                covering.append(window);
        }
        return covering;
    }
    // The first image of a window's _NET_WM_ICON (width, height, then
    // ARGB pixels); a null image without one.
    QImage iconOf(xcb_window_t window) {
        xcb_connection_t* c = desktop->xcb();
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, window, desktop->atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0,
                             1 << 20),
            nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) < 8)
            return {};
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        const int width = int(data[0]);
        const int height = int(data[1]);
        if (qsizetype(xcb_get_property_value_length(reply.get()) / 4) < 2 + qsizetype(width) * height)
            return {};
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, data[2 + y * width + x]);
        return image;
    }
    // Whether every screen lies inside one of `windows`.
    bool coverEveryScreen(const QList<xcb_window_t>& covering) {
        QList<QRect> windows;
        for (const xcb_window_t window : covering)
            windows.append(desktop->rootGeometry(window));
        const QList<QScreen*> screens = QGuiApplication::screens();
        return !screens.isEmpty() && std::all_of(screens.cbegin(), screens.cend(), [&](QScreen* screen) {
            return std::any_of(windows.cbegin(), windows.cend(), [&](const QRect& window) {
                return window.contains(screen->geometry());
            });
        });
    }
    // Whether the input focus has stayed on one of `windows` for 300 ms.
    bool keepsTheFocus(const QList<xcb_window_t>& windows) {
        for (int look = 0; look < 6; ++look) {
            if (!windows.contains(desktop->focusedWindow()))
                return false;
            QThread::msleep(50);
        }
        return true;
    }

private:
    bool isAbove(xcb_window_t window) {
        xcb_connection_t* c = desktop->xcb();
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, desktop->atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32),
            nullptr));
        if (!reply)
            return false;
        const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        return std::find(states, states + count, desktop->atom("_NET_WM_STATE_ABOVE")) !=
               states + count;
    }
};

// A store as a user leaves it after setting Tessilor up: onboarding done, a
// backup just made, one enabled deck of three typed questions about Paris, and
// the next question due a minute ago. Nothing in the settings defers a lock
// (the test's own key presses must not count as typing).
void prepareStoreWithALockDue(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(path);
    // Whichever card comes first, "paris" answers it.
    addParisDeck(*context, now);
    markSetUp(*context, now);
    TessilorStore::settings(*context)->setTypingIdleSeconds(0);
    TessilorStore::appState(*context)->setNextInterruptAt(now.addSecs(-60));
    context->save();
}

// A store as a user leaves it after setting Tessilor up, with nothing due today.
void prepareSetUpStore(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(path);
    markSetUp(*context, QDateTime::currentDateTimeUtc());
    context->save();
}

// The share of 32-bit pixels two pictures of one size have in common.
double sharedPixels(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size() || a.size() < 4)
        return 0;
    const auto* left = reinterpret_cast<const quint32*>(a.constData());
    const auto* right = reinterpret_cast<const quint32*>(b.constData());
    const qsizetype count = a.size() / 4;
    qsizetype same = 0;
    for (qsizetype i = 0; i < count; ++i)
        same += (left[i] & 0xffffff) == (right[i] & 0xffffff) ? 1 : 0;
    return double(same) / double(count);
}

// How many pixels of two pictures of one size differ by more than `levels` in a channel.
qsizetype distinctPixels(const QByteArray& a, const QByteArray& b, int levels) {
    const auto* left = reinterpret_cast<const quint32*>(a.constData());
    const auto* right = reinterpret_cast<const quint32*>(b.constData());
    qsizetype distinct = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()) / 4; ++i) {
        for (const int shift : {0, 8, 16}) {
            if (std::abs(int((left[i] >> shift) & 0xff) - int((right[i] >> shift) & 0xff)) > levels) {
                ++distinct;
                break;
            }
        }
    }
    return distinct;
}

// Where two pictures of one size and `width` differ, for a failure's message.
std::string differingArea(const QByteArray& a, const QByteArray& b, int width) {
    QRect area;
    const auto* left = reinterpret_cast<const quint32*>(a.constData());
    const auto* right = reinterpret_cast<const quint32*>(b.constData());
    for (qsizetype i = 0; width > 0 && i < std::min(a.size(), b.size()) / 4; ++i) {
        if ((left[i] & 0xffffff) != (right[i] & 0xffffff))
            area |= QRect(int(i % width), int(i / width), 1, 1);
    }
    return QStringLiteral("%1x%2 at %3,%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()).toStdString();
}

qsizetype countEvents(ModelContext& context, EventKind kind) {
    return context.fetch<Event>(FetchRequest().where(QStringLiteral("kindRaw"), rawValue(kind))).size();
}

} // namespace

TEST_F(TessilorProcess, StartsLogsItsLaunchForwardsASecondStartAndLeavesOnSigterm) {
    QProcess first;
    start(first);
    ASSERT_TRUE(eventually([&] {
        return QFile::exists(storePath()) &&
               QFile::exists(runtime() + QStringLiteral("/tessilor.socket"));
    })) << "no store or socket appeared";

    QProcess second;
    start(second, {home.filePath(QStringLiteral("missing.json"))});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    stop(first);

    const std::unique_ptr<ModelContext> context = openStore();
    const QList<Event*> launches = context->fetch<Event>(
        FetchRequest().where(QStringLiteral("kindRaw"), rawValue(EventKind::appLaunched)));
    EXPECT_EQ(launches.size(), 1);
}

TEST_F(TessilorProcess, ADueLockCoversEveryScreenAtOnceAndTheTypedAnswerClearsIt) {
    prepareStoreWithALockDue(storePath());

    // How soon the screens are covered is a figure of bench/lock/lock-figures.sh.
    start(tessilor);
    const qint64 pid = tessilor.processId();
    ASSERT_TRUE(waitUntil([&] { return coverEveryScreen(coveringWindows(pid)); },
                          std::chrono::seconds(10)))
        << "no window of Tessilor covers every screen";
    // The question card takes the keyboard once its question is drawn.
    ASSERT_TRUE(waitUntil([&] { return desktop->keyboardIsGrabbed(); }, std::chrono::seconds(5)));
    // Without a tray the main window opens at launch too; the window manager
    // focuses it as it maps and the lock takes the focus back. The answer is
    // typed once the card has it for good.
    ASSERT_TRUE(waitUntil([&] { return keepsTheFocus(coveringWindows(pid)); },
                          std::chrono::seconds(5)))
        << "the lock's card never kept the input focus";
    saveScreenshot(QStringLiteral("lock"));

    desktop->type("paris");
    desktop->tap(0xff0d); // Return
    EXPECT_TRUE(waitUntil([&] { return coveringWindows(pid).isEmpty(); }, std::chrono::seconds(5)))
        << "the lock did not clear after the right answer";
    EXPECT_FALSE(desktop->keyboardIsGrabbed());

    stop(tessilor);

    const std::unique_ptr<ModelContext> context = openStore();
    EXPECT_EQ(context->fetch<Deck>().size(), 1);
    EXPECT_EQ(context->fetch<Card>().size(), 3);
    const QList<ReviewLog*> reviews = context->fetch<ReviewLog>();
    ASSERT_EQ(reviews.size(), 1);
    EXPECT_EQ(reviews.front()->result(), ReviewResult::correct);
    EXPECT_EQ(countEvents(*context, EventKind::interruptEngaged), 1);
    EXPECT_EQ(countEvents(*context, EventKind::cardAnswered), 1);
    EXPECT_EQ(countEvents(*context, EventKind::interruptCleared), 1);
    EXPECT_EQ(countEvents(*context, EventKind::appLaunched), 1);
}

// With a store it cannot open, Tessilor shows only its recovery window, kept
// above the others; closing that window ends Tessilor rather than leaving it
// running unseen, where a second start would hand its request to nothing.
// One of Tessilor's windows open behind the application the user types in
// when a question comes: the main window, or the Welcome window of a first run.
struct WindowBehind {
    const char* name;
    bool setUp; // onboarding done: the main window opens at launch, else the Welcome window
    QByteArray title;
};

class TessilorProcessLockEnd : public TessilorProcess,
                               public ::testing::WithParamInterface<WindowBehind> {};

// Once the right answer lifts the lock, what the user types goes to the
// application in front again, not to Tessilor's window behind it, which
// stays open behind.
TEST_P(TessilorProcessLockEnd, AfterALockTheKeysGoBackToTheApplicationInFront) {
    const WindowBehind& row = GetParam();
    {
        QDir().mkpath(QFileInfo(storePath()).absolutePath());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(storePath());
        addParisDeck(*context, now);
        if (row.setUp)
            markSetUp(*context, now);
        TessilorStore::appState(*context)->setLastBackupAt(now);
        TessilorStore::settings(*context)->setTypingIdleSeconds(0);
        // Due at the first check after launch (every 15 s), with the terminal in front by then.
        TessilorStore::appState(*context)->setNextInterruptAt(now.addSecs(5));
        context->save();
    }
    start(tessilor);
    const qint64 pid = tessilor.processId();
    waitForTheActiveWindow(tessilor);
    ASSERT_TRUE(waitUntil([&] { return !desktop->shownWindowsOf(pid, row.title).isEmpty(); }))
        << "no window titled " << row.title.constData();
    const xcb_window_t behind = desktop->shownWindowsOf(pid, row.title).constFirst();

    const xcb_window_t terminal =
        desktop->show(aWindow().withClass("XTerm").withGeometry({120, 120, 640, 400}));
    desktop->activate(terminal);
    KeyWitness witness(terminal);

    ASSERT_TRUE(waitUntil([&] { return coverEveryScreen(coveringWindows(pid)); },
                          std::chrono::seconds(30)))
        << "no lock came";
    ASSERT_TRUE(waitUntil([&] { return keepsTheFocus(coveringWindows(pid)); },
                          std::chrono::seconds(5)))
        << "the lock's card never kept the input focus";
    desktop->type("paris");
    desktop->tap(0xff0d); // Return
    ASSERT_TRUE(waitUntil([&] { return coveringWindows(pid).isEmpty(); }, std::chrono::seconds(5)))
        << "the lock did not clear after the right answer";
    EXPECT_EQ(witness.keyPresses(), 0) << "the answer reached the terminal";

    EXPECT_TRUE(waitUntil([&] { return desktop->focusIsOn(terminal); }, std::chrono::seconds(3)))
        << "after the lock the focus is on " << desktop->focusedWindow();
    // Held there: a window manager's later choice does not take it away.
    QThread::msleep(800);
    desktop->type("x");
    EXPECT_TRUE(waitUntil([&] { return witness.keyPresses() == 1; }))
        << "a key typed after the lock did not reach the terminal; the focus is on "
        << desktop->focusedWindow();
    EXPECT_TRUE(desktop->isViewable(behind)) << "Tessilor's window did not come back";
    EXPECT_TRUE(desktop->stacksAbove(terminal, {behind})) << "Tessilor's window came over the terminal";
    stop(tessilor);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TessilorProcessLockEnd,
    ::testing::Values(WindowBehind{"MainWindow", true, "Tessilor"},
                      WindowBehind{"WelcomeWindow", false, "Welcome to Tessilor"}),
    [](const ::testing::TestParamInfo<WindowBehind>& windowRow) { return std::string(windowRow.param.name); });

TEST_F(TessilorProcess, ClosingTheRecoveryWindowQuits) {
    writeFile(storePath(), QByteArray(4096, 'x'));
    start(tessilor);
    QList<xcb_window_t> windows;
    ASSERT_TRUE(eventually([&] {
        windows = coveringWindows(tessilor.processId());
        return !windows.isEmpty();
    })) << "no recovery window appeared";
    saveScreenshot(QStringLiteral("recovery"));

    desktop->askToClose(windows.front());

    ASSERT_TRUE(tessilor.waitForFinished(10000)) << "Tessilor kept running without a window";
    EXPECT_EQ(tessilor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tessilor.exitCode(), 0);
    QFile log(home.filePath(QStringLiteral("data/Tessilor/store-errors.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Store failed to open"));
}

// A store under the former name whose file cannot take the current name (a
// damaged "Tessilor.store" already lies beside it): the folder moves, both
// files stay, and the store at the current address is the one that fails to
// open. Each way out of the recovery window works at the first try, is
// logged, and Tessilor starts with the old store still beside the new one.
class LegacyStoreRecovery : public TessilorProcess {
protected:
    void SetUp() override {
        TessilorProcess::SetUp();
        ASSERT_TRUE(data.mkpath(QStringLiteral("Varnholt")));
        TessilorStore::makeContainer(data.filePath(QStringLiteral("Varnholt/Varnholt.store")));
        writeFile(data.filePath(QStringLiteral("Varnholt/Tessilor.store")), QByteArray(4096, 'x'));
    }
    // A store to back up: one deck, and no lock due once it is restored.
    std::unique_ptr<ModelContext> backupSource() {
        const QString source = home.filePath(QStringLiteral("source.store"));
        prepareStoreWithALockDue(source);
        std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(source);
        TessilorStore::appState(*context)->setNextInterruptAt(QDateTime::currentDateTimeUtc().addDays(1));
        context->save();
        return context;
    }
    // Starts Tessilor and waits for its recovery window to take the keyboard.
    void startAtTheRecoveryWindow() {
        start(tessilor);
        pid = tessilor.processId();
        ASSERT_TRUE(waitUntil([&] { return desktop->windowOf(pid, "Tessilor").has_value(); },
                              std::chrono::seconds(10)))
            << "no recovery window appeared";
        recovery = *desktop->windowOf(pid, "Tessilor");
        ASSERT_TRUE(waitUntil([&] { return desktop->focusIsOn(recovery); }, std::chrono::seconds(5)));
    }
    void press(xcb_keysym_t keysym) {
        desktop->tap(keysym);
        QThread::msleep(200);
    }
    QByteArray logged() const {
        QFile file(data.filePath(QStringLiteral("Tessilor/store-errors.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The recovery logged `outcome`, its window went, and Tessilor runs on the
    // new store until it is told to leave.
    void expectRecovered(const QByteArray& outcome) {
        EXPECT_TRUE(eventually([&] { return logged().contains(outcome); }))
            << "not recovered; the log holds:\n" << logged().toStdString();
        EXPECT_TRUE(eventually([&] { return !desktop->isViewable(recovery); }))
            << "the recovery window is still shown";
        EXPECT_FALSE(logged().contains("Recovery failed"));
        ASSERT_EQ(tessilor.state(), QProcess::Running);
        stop(tessilor);
        EXPECT_FALSE(data.exists(QStringLiteral("Varnholt")));
        EXPECT_TRUE(data.exists(QStringLiteral("Tessilor/Varnholt.store")));
    }

    static constexpr xcb_keysym_t tabKey = 0xff09;
    static constexpr xcb_keysym_t returnKey = 0xff0d;
    const QDir data{home.filePath(QStringLiteral("data"))};
    qint64 pid = 0;
    xcb_window_t recovery = 0;
};

TEST_F(LegacyStoreRecovery, StartingFreshRecoversAtOnce) {
    startAtTheRecoveryWindow();
    press(tabKey); // "Restore from JSON backup…"
    press(tabKey); // "Start fresh"
    press(returnKey);
    press(returnKey); // "Start fresh, I'm sure"

    expectRecovered("Recovered by starting fresh");
    const std::unique_ptr<ModelContext> context = openStore();
    EXPECT_EQ(countEvents(*context, EventKind::appLaunched), 1);
}

// The chooser opens where backups are written, the backups kept under the
// former name moved there first, so the bare file name picks the backup.
TEST_F(LegacyStoreRecovery, RestoringABackupFromTheBackupsFolderRecoversAtOnce) {
    const QDir documents(home.filePath(QStringLiteral("Documents")));
    ASSERT_TRUE(documents.mkpath(QStringLiteral("Varnholt/Backups")));
    QString name;
    {
        const std::unique_ptr<ModelContext> context = backupSource();
        EventLog events(*context);
        BackupWriter writer(*context, events);
        name = QFileInfo(writer.write(QDateTime::currentDateTimeUtc(),
                                      documents.filePath(QStringLiteral("Varnholt/Backups"))))
                   .fileName();
    }
    startAtTheRecoveryWindow();
    press(tabKey); // "Restore from JSON backup…"
    press(returnKey);
    QThread::msleep(1000); // the chooser comes up with its name field focused
    desktop->type(name.toLatin1());
    press(returnKey);

    expectRecovered("Recovered by restoring " +
                    documents.filePath(QStringLiteral("Tessilor/Backups/") + name).toUtf8());
    const std::unique_ptr<ModelContext> context = openStore();
    EXPECT_EQ(context->fetch<Deck>().size(), 1);
}

// A restore that skips something (here a deck without an id, as a hand-edited
// backup may hold) says so in the recovery window, which stays until the user
// goes on; then Tessilor starts on the restored store.
TEST_F(LegacyStoreRecovery, ARestoresNotesStayOnScreenUntilTheUserGoesOn) {
    const QDir backups(home.filePath(QStringLiteral("Documents/Tessilor/Backups")));
    ASSERT_TRUE(backups.mkpath(QStringLiteral(".")));
    {
        const std::unique_ptr<ModelContext> context = backupSource();
        EventLog events(*context);
        BackupFile backup = BackupWriter(*context, events).makeBackup(QDateTime::currentDateTimeUtc());
        ASSERT_EQ(backup.decks.size(), 1);
        backup.decks[0].file.id.clear();
        QFile file(backups.filePath(QStringLiteral("edited.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(backup.toJson()).toJson());
    }
    startAtTheRecoveryWindow();
    press(tabKey); // "Restore from JSON backup…"
    press(returnKey);
    QThread::msleep(1000); // the chooser comes up with its name field focused
    desktop->type("edited.json");
    press(returnKey);

    ASSERT_TRUE(eventually([&] { return logged().contains("Recovered by restoring"); }))
        << "not restored; the log holds:\n" << logged().toStdString();
    QThread::msleep(1500);
    EXPECT_TRUE(desktop->isViewable(recovery)) << "the notes went without being read";
    saveScreenshot(QStringLiteral("restore-notes"));
    ASSERT_TRUE(waitUntil([&] { return desktop->focusIsOn(recovery); }, std::chrono::seconds(5)));
    press(returnKey); // "Continue"

    expectRecovered("Recovered by restoring");
    const std::unique_ptr<ModelContext> context = openStore();
    EXPECT_TRUE(context->fetch<Deck>().isEmpty());
}

TEST_F(TessilorProcess, TheMainWindowsTitleBarOpensInsideTheFreeAreaAndStaysThereNextTime) {
    // A free area at most as tall as the main window's content, 800.
    const QRect freeArea = desktop->leaveFreeAreaAtMost(800);
    ASSERT_TRUE(waitUntil([&] { return desktop->workArea() == freeArea; })) << "the panel left no free area";

    // The frame, title bar included, of the main window of process `pid`.
    const auto mainFrame = [&](qint64 pid) {
        const std::optional<xcb_window_t> window = desktop->windowOf(pid, "Tessilor");
        return window ? desktop->frameOf(*window) : QRect();
    };
    QRect firstFrame;
    for (int run = 0; run < 2; ++run) {
        start(tessilor);
        const qint64 pid = tessilor.processId();
        ASSERT_TRUE(waitUntil([&] { return mainFrame(pid).isValid(); }, std::chrono::seconds(30)))
            << "no main window";
        // Settled: the window manager has framed and placed it.
        EXPECT_TRUE(waitUntil([&] { return freeArea.contains(mainFrame(pid)); }))
            << "run " << run << ": the frame " << mainFrame(pid).y() << "+"
            << mainFrame(pid).height() << " lies outside the free area";
        if (run == 0)
            firstFrame = mainFrame(pid);
        else
            EXPECT_EQ(mainFrame(pid), firstFrame) << "the saved frame moved";
        terminate(tessilor);
    }
}

// Saved as 1280x717 at 42,26 on a 1366x768 screen under a 26-px panel: on a
// screen 1280 wide its right edge lay past the screen's; on any screen the
// whole frame, title-bar buttons included, opens inside the free area.
TEST_F(TessilorProcess, AFrameSavedOnALargerScreenOpensWholeOnThisOne) {
    const QSize screen = desktop->screenSize();
    desktop->reserveTop(26);
    const QRect freeArea(0, 26, screen.width(), screen.height() - 26);
    ASSERT_TRUE(waitUntil([&] { return desktop->workArea() == freeArea; })) << "the panel left no free area";
    {
        QSettings preferences(home.filePath(QStringLiteral("config/Tessilor/Tessilor.conf")),
                              QSettings::IniFormat);
        preferences.setValue(QStringLiteral("TessilorMain/geometry"), QRect(42, 26, 1280, 717));
    }

    start(tessilor);
    const qint64 pid = tessilor.processId();
    const auto frame = [&] {
        const std::optional<xcb_window_t> window = desktop->windowOf(pid, "Tessilor");
        return window ? desktop->frameOf(*window) : QRect();
    };
    ASSERT_TRUE(waitUntil([&] { return frame().isValid(); }, std::chrono::seconds(30))) << "no main window";
    EXPECT_TRUE(waitUntil([&] { return freeArea.contains(frame()); }))
        << "the frame lies at x " << frame().x() << "…" << frame().right() << ", y " << frame().y()
        << "…" << frame().bottom() << " on a screen of " << screen.width() << "x" << screen.height();
    terminate(tessilor);
}

// On a first run the welcome window opens over the main window, centred in
// the free area, title bar included.
TEST_F(TessilorProcess, TheWelcomeWindowOpensCentredInTheFreeArea) {
    const QRect freeArea = desktop->workArea();
    start(tessilor);
    const qint64 pid = tessilor.processId();
    std::optional<xcb_window_t> welcome;
    ASSERT_TRUE(waitUntil([&] { return (welcome = desktop->windowOf(pid, "Welcome to Tessilor")).has_value(); },
                          std::chrono::seconds(30)))
        << "no welcome window";
    EXPECT_TRUE(waitUntil([&] { return desktop->frameIsCentredIn(*welcome, freeArea); },
                          std::chrono::seconds(10)))
        << "the welcome window's frame lies at " << desktop->frameOf(*welcome).x() << ","
        << desktop->frameOf(*welcome).y() << " " << desktop->frameOf(*welcome).width() << "x"
        << desktop->frameOf(*welcome).height() << " in a free area at " << freeArea.x() << ","
        << freeArea.y() << " " << freeArea.width() << "x" << freeArea.height();
    saveScreenshot(QStringLiteral("welcome"));
    terminate(tessilor);
}

TEST_F(TessilorProcess, ItsWindowsCarryTheTessilorMark) {
    start(tessilor);
    const qint64 pid = tessilor.processId();
    // Without a tray the main window opens at launch, with the first-launch window.
    ASSERT_TRUE(eventually([&] { return !desktop->shownWindowsOf(pid).isEmpty(); })) << "no window opened";
    if (!qEnvironmentVariableIsEmpty("TESSILOR_SCREENSHOTS")) {
        eventually([&] { return desktop->shownWindowsOf(pid).size() >= 2; }, std::chrono::seconds(5));
        saveScreenshot(QStringLiteral("first-launch"));
    }
    const QImage mark = WindowIcon::tessilorMark().pixmap(QSize(256, 256)).toImage().convertToFormat(
        QImage::Format_ARGB32);
    ASSERT_FALSE(mark.isNull());
    for (const xcb_window_t window : desktop->shownWindowsOf(pid)) {
        const QImage icon = iconOf(window);
        ASSERT_FALSE(icon.isNull()) << "window " << window << " has no icon";
        EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32).scaled(mark.size()), mark)
            << "window " << window << " carries another icon";
    }
    terminate(tessilor);
}

// Closed, given back what drawing it took, and opened again by a second start,
// as from the tray: the window's first picture on screen is already the view,
// never a black one while its drawing starts again, and its last is the
// first window's, icons and all.
TEST_F(TessilorProcess, TheReopenedMainWindowShowsItsViewFromItsFirstPicture) {
    using namespace std::chrono_literals;
    prepareSetUpStore(storePath());
    start(tessilor);
    const qint64 pid = tessilor.processId();
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(waitUntil([&] { return (window = desktop->windowOf(pid, "Tessilor")).has_value(); }, 30s))
        << "no main window";
    ASSERT_TRUE(desktop->waitUntilDrawn(*window));
    runEventLoop(1s); // the controls' transitions end
    const QByteArray view = desktop->pixels(*window);
    desktop->askToClose(*window);
    ASSERT_TRUE(waitUntil([&] { return !desktop->windowOf(pid, "Tessilor"); })) << "the window stayed";
    runEventLoop(3s); // past the moment what drawing it took is given back

    QProcess second;
    start(second);
    // Looked at as often as the server answers, from the moment it is viewable
    // until it shows the view.
    QByteArray first;
    std::optional<std::chrono::steady_clock::time_point> mapped;
    bool shown = false;
    const auto opening = std::chrono::steady_clock::now();
    while (!shown && std::chrono::steady_clock::now() - opening < 20s) {
        window = desktop->windowOf(pid, "Tessilor");
        const QByteArray picture = window ? desktop->pixels(*window) : QByteArray();
        if (picture.isEmpty())
            continue;
        if (!mapped) {
            mapped = std::chrono::steady_clock::now();
            first = picture;
        }
        shown = sharedPixels(picture, view) > 0.9;
    }
    ASSERT_TRUE(mapped.has_value()) << "the main window did not come back";
    const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - *mapped);
    EXPECT_GT(sharedPixels(first, view), 0.9)
        << "its first picture is not the view; the view came " << late.count() << " ms later ("
        << first.size() / 4 << " pixels first, " << view.size() / 4 << " in the view)";
    // Once drawn by the window itself, every icon of the first window is there
    // again: the view differs from the first window's in no more than a few
    // pixels, where a sidebar icon alone is a few hundred.
    ASSERT_TRUE(window && desktop->waitUntilDrawn(*window));
    runEventLoop(1s);
    const QByteArray settled = desktop->pixels(*window);
    ASSERT_EQ(settled.size(), view.size()) << "the window came back at another size";
    // Redrawn shadows and text may differ in a few scattered levels; a
    // missing icon differs by far more.
    const qsizetype differing = distinctPixels(settled, view, 24);
    EXPECT_LT(differing, 40) << "the reopened window lacks part of the first one's picture: "
                             << differing << " pixels differ, within "
                             << differingArea(settled, view, desktop->rootGeometry(*window).width());
    if (differing >= 40)
        saveScreenshot(QStringLiteral("reopened-unlike-the-first"));
    saveScreenshot(QStringLiteral("reopened"));
    // The event loop above may have seen it finish already.
    ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(10000));
    terminate(tessilor);
}
