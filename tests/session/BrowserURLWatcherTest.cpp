#include "session/BrowserURLWatcher.h"

#include "platform/FakeClock.h"
#include "platform/fake/FakeFrontTabReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

void PrintTo(const BrowserTabReading& r, std::ostream* os) {
    switch (r.kind) {
    case BrowserTabReading::Kind::url:
        *os << "url(" << r.address.toString().toStdString() << ")";
        return;
    case BrowserTabReading::Kind::unreadable:
        *os << "unreadable(\"" << r.reason.toStdString() << "\")";
        return;
    case BrowserTabReading::Kind::pending:
        *os << "pending";
        return;
    }
}

namespace {

using namespace std::chrono_literals;

const QString chrome = QStringLiteral("com.google.Chrome");
const QString brave = QStringLiteral("com.brave.Browser");
const QUrl page(QStringLiteral("https://example.org/a"));
const QUrl otherPage(QStringLiteral("https://example.org/b"));

struct BrowserURLWatcherTest : ::testing::Test {
    FakeClock clock{QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC)};
    FakeFrontTabReader tabs{clock};
    BrowserURLWatcher watcher{clock, tabs};
};

// Fresh from when the reading was asked for, for a second less the timers'
// slack; then the stale reading is answered while one refresh runs.
TEST_F(BrowserURLWatcherTest, AnswersPendingThenTheAddressAndRefreshesOncePerSecond) {
    tabs.readings[chrome] = TabReading::of(page);
    tabs.answerDelay = 800ms;

    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::pending());
    clock.advance(400ms);
    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::pending());
    clock.advance(400ms); // asked at 0, stored at 0.8 s
    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::url(page));
    clock.advance(99ms);
    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::url(page));
    EXPECT_EQ(tabs.requests.size(), 1);

    tabs.readings[chrome] = TabReading::of(otherPage);
    clock.advance(1ms); // 0.9 s after it was asked for: stale
    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::url(page));
    EXPECT_EQ(tabs.requests.size(), 2);
    clock.advance(500ms);
    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::url(page));
    EXPECT_EQ(tabs.requests.size(), 2) << "a second read of a browser already being read";
    clock.advance(300ms);
    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::url(otherPage));
    EXPECT_EQ(tabs.requests.size(), 2);
}

// The site check looks once a second, its timer a little early or late: each
// look starts a new reading, so a tab the user changed is seen at the next
// look, and only a reading that differs is announced.
TEST_F(BrowserURLWatcherTest, ALookEverySecondReadsAnewEachTimeAndAnnouncesChanges) {
    int announced = 0;
    watcher.setOnChanged([&] { ++announced; });
    tabs.readings[chrome] = TabReading::of(page);
    tabs.answerDelay = 200ms;
    const std::chrono::milliseconds looks[] = {0ms, 999ms, 1001ms, 998ms, 1002ms};
    for (const auto wait : looks) {
        clock.advance(wait);
        (void)watcher.reading(chrome, 1);
    }
    clock.advance(200ms);
    EXPECT_EQ(tabs.requests.size(), 5);
    EXPECT_EQ(announced, 1);

    tabs.readings[chrome] = TabReading::unavailable(TabUnavailable::accessibilityOff);
    clock.advance(800ms);
    (void)watcher.reading(chrome, 1);
    clock.advance(200ms);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(watcher.reading(chrome, 1).kind, BrowserTabReading::Kind::unreadable);
}

TEST_F(BrowserURLWatcherTest, AStaleReadingIsAnsweredWhileTheRefreshWaits) {
    tabs.readings[chrome] = TabReading::of(page);
    (void)watcher.reading(chrome, 1);
    clock.advance(0ms);
    tabs.holdAnswers = true;

    clock.advance(1500ms);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::url(page));
        clock.advance(1s);
    }
    EXPECT_EQ(tabs.requests.size(), 2);
    EXPECT_EQ(tabs.answerHeld(TabReading::unavailable(TabUnavailable::timedOut)), 1);
    EXPECT_EQ(watcher.reading(chrome, 1),
              BrowserTabReading::unreadable(
                  QStringLiteral("The browser did not answer in time. If it stays busy, restart it.")));
}

// A wall clock set back must not keep an old reading fresh until it catches up.
TEST_F(BrowserURLWatcherTest, AReadingStoredAfterTheClocksTimeIsStale) {
    tabs.readings[chrome] = TabReading::of(page);
    (void)watcher.reading(chrome, 1);
    clock.advance(0ms);
    clock.setNow(clock.now().addSecs(-3600));
    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::url(page));
    EXPECT_EQ(tabs.requests.size(), 2);
}

TEST_F(BrowserURLWatcherTest, ReadsOneBrowserAtATimeInTheOrderAsked) {
    tabs.holdAnswers = true;
    tabs.readings[chrome] = TabReading::of(page);
    tabs.readings[brave] = TabReading::of(otherPage);

    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::pending());
    EXPECT_EQ(watcher.reading(brave, 1), BrowserTabReading::pending());
    EXPECT_EQ(watcher.reading(brave, 1), BrowserTabReading::pending());
    EXPECT_EQ(tabs.requests, QStringList{chrome});

    clock.advance(3s); // a browser that holds the reader up holds up the next
    EXPECT_EQ(tabs.answerHeld(), 1);
    EXPECT_EQ(tabs.requests, QStringList({chrome, brave}));
    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::url(page));
    EXPECT_EQ(watcher.reading(brave, 1), BrowserTabReading::pending());

    EXPECT_EQ(tabs.answerHeld(), 1);
    EXPECT_EQ(watcher.reading(brave, 1), BrowserTabReading::url(otherPage));
    // Chrome's reading was asked for 3 s before: it is read again, after Brave.
    EXPECT_EQ(tabs.requests, QStringList({chrome, brave, chrome}));
}

// One window's reading is never the answer for another window of the same
// browser; each window asked about is read in turn.
TEST_F(BrowserURLWatcherTest, KeepsReadingsPerWindow) {
    tabs.holdAnswers = true;
    tabs.readings[chrome] = TabReading::of(page);
    (void)watcher.reading(chrome, 1);
    EXPECT_EQ(tabs.answerHeld(), 1);
    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::url(page));

    // Window 2 comes to the front: nothing is known of it yet.
    EXPECT_EQ(watcher.reading(chrome, 2), BrowserTabReading::pending());
    clock.advance(2s);
    // Back to window 1 while window 2 is read: its own stale reading, read after.
    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::url(page));
    tabs.readings[chrome] = TabReading::of(otherPage);
    EXPECT_EQ(tabs.answerHeld(), 1);
    EXPECT_EQ(watcher.reading(chrome, 2), BrowserTabReading::url(otherPage));
    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::url(page));
    EXPECT_EQ(tabs.answerHeld(), 1);
    EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::url(otherPage));
    EXPECT_EQ(tabs.requests.size(), 4); // window 2's stale reading is read again
    // The reader is told which window to read each time.
    EXPECT_EQ(tabs.windows, QList<quint64>({1, 2, 1, 2}));
}

TEST(BrowserURLWatcherLifetime, AnswersAfterTheWatcherIsGoneAreDropped) {
    FakeClock clock(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    FakeFrontTabReader tabs(clock);
    tabs.holdAnswers = true;
    auto watcher = std::make_unique<BrowserURLWatcher>(clock, tabs);
    (void)watcher->reading(chrome, 1);
    (void)watcher->reading(brave, 1);
    watcher.reset();

    EXPECT_EQ(tabs.answerHeld(), 0);
    EXPECT_EQ(tabs.requests, QStringList{chrome});
}

// Every answer of the platform reader reaches the engine in the engine's
// words, a sentence that says what the user can do on this desktop (never a
// bus's error, nor where another system keeps its permissions), and is kept
// for a second like an address.
TEST(BrowserURLWatcherReasons, EachReaderAnswerBecomesWordsTheUserCanActOn) {
    using U = TabUnavailable;
    const auto reason = [](const char* text) {
        return BrowserTabReading::unreadable(QString::fromUtf8(text));
    };
    // A reason that holds for every tab of the browser: switching tabs lifts nothing.
    const auto noTab = [](const char* text) {
        return BrowserTabReading::unreadable(QString::fromUtf8(text), true);
    };
    const BrowserTabReading unrecognised =
        reason("The browser told an address Tessilor cannot make out. Switch to a tab with an "
               "allowed site.");
    const BrowserTabReading failed =
        reason("Tessilor could not read this tab: the desktop's accessibility answered with an "
               "error. If this stays, restart the browser.");
    const struct {
        const char* name;
        TabReading tab;
        BrowserTabReading reading;
    } cases[] = {
        {"address", TabReading::of(page), BrowserTabReading::url(page)},
        {"invalid address", TabReading::of(QUrl()), unrecognised},
        {"unrecognised", TabReading::unavailable(U::unrecognisedAddress), unrecognised},
        {"timed out", TabReading::unavailable(U::timedOut),
         reason("The browser did not answer in time. If it stays busy, restart it.")},
        // A new tab before its page is there.
        {"no address", TabReading::unavailable(U::noAddress),
         reason("This tab shows no page yet. Open an allowed site in it, or switch to a tab with "
                "one.")},
        {"no window", TabReading::unavailable(U::noWindow),
         reason("The browser does not tell of this window yet. Click into the page; if this "
                "stays, restart the browser.")},
        {"failed, no detail", TabReading::unavailable(U::failed), failed},
        {"failed, detail",
         TabReading::unavailable(U::failed, "org.freedesktop.DBus.Error.NoReply: Not allowed"),
         failed},
        {"accessibility off", TabReading::unavailable(U::accessibilityOff),
         noTab("Tessilor cannot read tabs while the desktop's accessibility is off. Turn on "
               "Browser tabs in Tessilor's Settings \u203A System.")},
        {"no bus installed", TabReading::unavailable(U::noAccessibilityBus),
         noTab("Tessilor cannot read tabs: this desktop runs no accessibility bus. Install "
               "at-spi2-core, then log out and in again.")},
        {"a bus installed but not running",
         TabReading::unavailable(U::noAccessibilityBus, "/usr/libexec/at-spi-bus-launcher"),
         noTab("Tessilor cannot read tabs: the desktop's accessibility bus is installed but not "
               "started. Browser tabs in Tessilor's Settings \u203A System says how to start it; "
               "if it does not start, have your desktop run /usr/libexec/at-spi-bus-launcher "
               "when you log in.")},
        {"started before the switch", TabReading::unavailable(U::notRunning),
         noTab("The browser was started before the desktop's accessibility was on, so it does "
               "not tell its tabs. Restart the browser.")},
        {"pages not shared", TabReading::unavailable(U::pagesNotShared),
         noTab("This browser's window tells nothing of its tabs. Restart the browser; if that "
                "does not help, remove options that turn its accessibility off (such as "
                "--disable-renderer-accessibility) from its launcher.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
        FakeFrontTabReader tabs(clock);
        tabs.fallback = c.tab;
        BrowserURLWatcher watcher(clock, tabs);

        EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::pending());
        clock.advance(0ms);
        EXPECT_EQ(watcher.reading(chrome, 1), c.reading);
        clock.advance(899ms);
        EXPECT_EQ(watcher.reading(chrome, 1), c.reading);
        EXPECT_EQ(tabs.requests, QStringList{chrome});
    }
}

} // namespace
