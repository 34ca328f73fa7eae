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
    const BrowserTabReading late = watcher.reading(chrome, 1);
    EXPECT_EQ(late.kind, BrowserTabReading::Kind::unreadable);
    EXPECT_TRUE(late.reason.contains(QLatin1String("did not answer"))) << late.reason.toStdString();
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
    const struct {
        const char* name;
        TabReading tab;
        const char* action; // for an address: the address
    } cases[] = {
        {"address", TabReading::of(page), "https://example.org/a"},
        {"invalid address", TabReading::of(QUrl()), "Switch to a tab with an allowed site"},
        {"unrecognised", TabReading::unavailable(U::unrecognisedAddress),
         "Switch to a tab with an allowed site"},
        {"timed out", TabReading::unavailable(U::timedOut), "restart it"},
        // A new tab before its page is there.
        {"no address", TabReading::unavailable(U::noAddress), "Open an allowed site in it"},
        {"no window", TabReading::unavailable(U::noWindow), "Click into the page"},
        {"failed, no detail", TabReading::unavailable(U::failed), "restart the browser"},
        {"failed, detail",
         TabReading::unavailable(U::failed, "org.freedesktop.DBus.Error.NoReply: Not allowed"),
         "restart the browser"},
        {"accessibility off", TabReading::unavailable(U::accessibilityOff),
         "Turn on Browser tabs in Tessilor's Settings"},
        {"no bus installed", TabReading::unavailable(U::noAccessibilityBus),
         "Install at-spi2-core"},
        {"a bus installed but not running",
         TabReading::unavailable(U::noAccessibilityBus, "/usr/libexec/at-spi-bus-launcher"),
         "have your desktop run /usr/libexec/at-spi-bus-launcher when you log in"},
        {"started before the switch", TabReading::unavailable(U::notRunning),
         "Restart the browser"},
        {"pages not shared", TabReading::unavailable(U::pagesNotShared),
         "--disable-renderer-accessibility"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
        FakeFrontTabReader tabs(clock);
        tabs.fallback = c.tab;
        BrowserURLWatcher watcher(clock, tabs);

        EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::pending());
        clock.advance(0ms);
        const BrowserTabReading reading = watcher.reading(chrome, 1);
        if (c.tab.address && c.tab.address->isValid()) {
            EXPECT_EQ(reading, BrowserTabReading::url(QUrl(c.action)));
        } else {
            ASSERT_EQ(reading.kind, BrowserTabReading::Kind::unreadable);
            const QString& reason = reading.reason;
            EXPECT_TRUE(reason.contains(QLatin1String(c.action))) << reason.toStdString();
            EXPECT_TRUE(reason.front().isUpper() && reason.endsWith(u'.')) << reason.toStdString();
            for (const char* raw : {"URL", "DBus", "Not allowed", "Privacy"})
                EXPECT_FALSE(reason.contains(QLatin1String(raw))) << reason.toStdString();
        }
        clock.advance(899ms);
        EXPECT_EQ(watcher.reading(chrome, 1), reading);
        EXPECT_EQ(tabs.requests, QStringList{chrome});
    }
}

} // namespace
