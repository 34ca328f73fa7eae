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
              BrowserTabReading::unreadable(QStringLiteral("the browser did not answer")));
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

struct ReasonCase {
    const char* name;
    TabReading tab;
    BrowserTabReading expected;
};

// Every answer of the platform reader reaches the engine in the engine's
// words, and is kept for a second like an address.
TEST(BrowserURLWatcherReasons, EachReaderAnswerBecomesTheEnginesReading) {
    using R = BrowserTabReading;
    using U = TabUnavailable;
    const ReasonCase cases[] = {
        {"address", TabReading::of(page), R::url(page)},
        {"invalid address", TabReading::of(QUrl()), R::unreadable("unrecognised URL")},
        {"timed out", TabReading::unavailable(U::timedOut),
         R::unreadable("the browser did not answer")},
        {"no window", TabReading::unavailable(U::noWindow), R::unreadable("no tab URL")},
        {"no address", TabReading::unavailable(U::noAddress), R::unreadable("no tab URL")},
        {"unrecognised", TabReading::unavailable(U::unrecognisedAddress),
         R::unreadable("unrecognised URL")},
        {"failed, no detail", TabReading::unavailable(U::failed), R::unreadable("no tab URL")},
        {"failed, detail", TabReading::unavailable(U::failed, " \tNo reply\n"),
         R::unreadable("No reply")},
        {"failed, blank detail", TabReading::unavailable(U::failed, " \n"), R::unreadable("")},
        // Errors that merely mention permission stay errors: only the bus tells that.
        {"failed, not allowed", TabReading::unavailable(U::failed, "Not allowed\n"),
         R::unreadable("Not allowed")},
    };
    for (const ReasonCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
        FakeFrontTabReader tabs(clock);
        tabs.fallback = c.tab;
        BrowserURLWatcher watcher(clock, tabs);

        EXPECT_EQ(watcher.reading(chrome, 1), BrowserTabReading::pending());
        clock.advance(0ms);
        EXPECT_EQ(watcher.reading(chrome, 1), c.expected);
        clock.advance(899ms);
        EXPECT_EQ(watcher.reading(chrome, 1), c.expected);
        EXPECT_EQ(tabs.requests, QStringList{chrome});
    }
}

// Where the desktop keeps the tab from Tessilor, the reason says what to do
// on this desktop, never where another system keeps its permissions.
TEST(BrowserURLWatcherReasons, ReasonsTheUserCanActOnNameWhatToDoHere) {
    using U = TabUnavailable;
    const struct {
        const char* name;
        TabUnavailable why;
        const char* action;
    } cases[] = {
        {"accessibility off", U::accessibilityOff, "Turn on Browser tabs in Tessilor's Settings"},
        {"no bus", U::noAccessibilityBus, "Install at-spi2-core"},
        {"started before the switch", U::notRunning, "Restart the browser"},
        {"pages not shared", U::pagesNotShared, "--disable-renderer-accessibility"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
        FakeFrontTabReader tabs(clock);
        tabs.fallback = TabReading::unavailable(c.why);
        BrowserURLWatcher watcher(clock, tabs);
        (void)watcher.reading(chrome, 1);
        clock.advance(0ms);
        const BrowserTabReading reading = watcher.reading(chrome, 1);
        ASSERT_EQ(reading.kind, BrowserTabReading::Kind::unreadable);
        EXPECT_TRUE(reading.reason.contains(QLatin1String(c.action)))
            << reading.reason.toStdString();
        EXPECT_FALSE(reading.reason.contains(QLatin1String("Privacy")))
            << reading.reason.toStdString();
    }
}

} // namespace
