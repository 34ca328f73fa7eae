// The application itself on the test desktop: a weekly session made with the
// keyboard alone in the calendar reaches the store and the session engine
// nags for it when it starts.
#include "TessilorLaunch.h"
#include "SetUpStore.h"

#include "core/Calendar.h"
#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/OccurrenceRecord.h"
#include "schedule/ScheduleDraft.h"
#include "schedule/ScheduleStore.h"
#include "store/StoreContainer.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr xcb_keysym_t tab = 0xff09;
// The focus chain: the sidebar's five rows, then the calendar's header
// (previous, Today, next, Week, Month, Import schedule, + Session); in the new
// session's sheet the name, the start's date and time, Once, Daily, Weekly,
// and once Weekly is chosen the seven weekdays, From and Until, then
// "+ Work block", "+ Rest", each block's edit button, Cancel and Save.
constexpr int kTabsToNewSession = 12;
constexpr int kTabsFromNameToWeekly = 5;
constexpr int kTabsFromWeeklyToSave = 15;
constexpr xcb_keysym_t space = 0x20;

class CalendarProcess : public TessilorLaunchTest {
protected:
    void SetUp() override {
        TessilorLaunchTest::SetUp();
        const std::unique_ptr<ModelContext> context = openStore();
        markSetUp(*context, QDateTime::currentDateTimeUtc());
        context->save();
    }

    // A zone a whole number of minutes off UTC in which it is now 18:58 and
    // some seconds: the new session's 19:00 is one to two minutes away.
    static QByteArray zoneAtTwoMinutesToSeven() {
        const QTime utc = QDateTime::currentDateTimeUtc().time();
        int offset = (18 * 60 + 58) - (utc.hour() * 60 + utc.minute());
        offset = ((offset % 1'440) + 1'440) % 1'440;
        if (offset > 720)
            offset -= 1'440;
        // POSIX counts west of Greenwich as positive.
        const int west = -offset;
        return QStringLiteral("TST%1%2:%3")
            .arg(west < 0 ? QStringLiteral("-") : QStringLiteral("+"))
            .arg(std::abs(west) / 60, 2, 10, QLatin1Char('0'))
            .arg(std::abs(west) % 60, 2, 10, QLatin1Char('0'))
            .toLatin1();
    }

    // Tessilor in the time zone `zone`, its main window active.
    void launch(const QByteArray& zone) {
        extraEnvironment.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
        ASSERT_NO_FATAL_FAILURE(start(tessilor));
        waitForTheActiveWindow(tessilor);
    }

    // A second start, which hands over to the running one: its main window shows.
    void startAgain() {
        QProcess second;
        start(second);
        ASSERT_TRUE(second.waitForFinished(10000));
    }

    // The main window of the running Tessilor once it is active.
    xcb_window_t activeMainWindow() { return desktop->activeWindowOf(tessilor.processId()); }

    void press(xcb_keysym_t keysym, int times = 1) {
        for (int i = 0; i < times; ++i) {
            desktop->tap(keysym);
            desktop->sync();
            runEventLoop(80ms);
        }
    }

    ScheduleDraft storedSchedule() {
        const std::unique_ptr<ModelContext> context = openStore();
        return ScheduleStore::load(*context, Calendar(QTimeZone::utc()));
    }

    SessionStatus statusOf(const QString& key) {
        const std::unique_ptr<ModelContext> context = openStore();
        const OccurrenceRecord* record =
            context->fetchFirst<OccurrenceRecord>(FetchRequest().where(QStringLiteral("id"), key));
        return record != nullptr ? record->status() : SessionStatus::pending;
    }
};

TEST_F(CalendarProcess, AWeeklySessionMadeByKeyboardIsStoredAndNagsWhenItStarts) {
    ASSERT_NO_FATAL_FAILURE(launch(zoneAtTwoMinutesToSeven()));
    saveScreenshot(QStringLiteral("desktop-calendar"));

    press(tab, kTabsToNewSession);
    press(space);
    runEventLoop(800ms);
    saveScreenshot(QStringLiteral("desktop-editor-new"));
    // The name takes the keyboard as the sheet opens.
    desktop->type("physics");
    press(tab, kTabsFromNameToWeekly);
    press(space);
    saveScreenshot(QStringLiteral("desktop-editor-weekly"));
    press(tab, kTabsFromWeeklyToSave);
    press(space);
    runEventLoop(800ms);
    saveScreenshot(QStringLiteral("desktop-saved"));

    // The store holds the weekly session with its work and rest block.
    ScheduleDraft stored{Calendar(QTimeZone::utc())};
    ASSERT_TRUE(waitUntil([&] {
        stored = storedSchedule();
        return stored.sessions.size() == 1;
    }, 10s)) << "no session was stored";
    const DraftSession session = stored.sessions.begin().value();
    ASSERT_TRUE(session.rule.has_value());
    EXPECT_EQ(session.rule->frequency, RecurrenceFrequency::weekly);
    EXPECT_EQ(session.rule->weekdays.size(), 1);
    const DraftTemplate sessionTemplate = stored.templates.value(session.templateID);
    EXPECT_EQ(sessionTemplate.name, "physics");
    ASSERT_EQ(sessionTemplate.blocks.size(), 2);
    EXPECT_EQ(sessionTemplate.blocks[0].kind, BlockKind::work);
    EXPECT_EQ(sessionTemplate.blocks[1].kind, BlockKind::rest);
    const QDateTime start = session.start;
    const qint64 ahead = QDateTime::currentDateTimeUtc().secsTo(start);
    EXPECT_GT(ahead, 0);
    EXPECT_LE(ahead, 120);

    // The engine nags once the start has come.
    const QString key = SessionOccurrence::id(session.id, start);
    EXPECT_TRUE(waitUntil([&] { return statusOf(key) == SessionStatus::nagging; },
                          std::chrono::seconds(ahead + 45)))
        << "no nag for " << key.toStdString();
    saveScreenshot(QStringLiteral("desktop-nag"));

    terminate(tessilor);
}

// Half a name typed into a new session's sheet, the main window closed and
// opened again by a second start: the sheet is there with the half, and the
// session saved from it carries the whole name.
TEST_F(CalendarProcess, TheSessionEditorKeepsWhatWasTypedWhenTheWindowIsClosed) {
    ASSERT_NO_FATAL_FAILURE(launch("UTC0"));
    press(tab, kTabsToNewSession);
    press(space);
    runEventLoop(800ms);
    // The name takes the keyboard as the sheet opens.
    desktop->type("phys");
    saveScreenshot(QStringLiteral("desktop-editor-closing"));

    desktop->askToClose(activeMainWindow());
    ASSERT_TRUE(waitUntil([&] { return !desktop->windowOf(tessilor.processId(), "Tessilor"); }))
        << "the window stayed";
    runEventLoop(2s); // past the moment its memory is given back
    startAgain();
    ASSERT_TRUE(waitUntil([&] { return activeMainWindow() != XCB_WINDOW_NONE; }, 15s))
        << "the main window did not come back";
    ASSERT_TRUE(desktop->waitUntilDrawn(activeMainWindow()));
    saveScreenshot(QStringLiteral("desktop-editor-reopened"));
    desktop->type("ics");
    press(tab, kTabsFromNameToWeekly);
    press(space);
    press(tab, kTabsFromWeeklyToSave);
    press(space);

    ScheduleDraft stored{Calendar(QTimeZone::utc())};
    ASSERT_TRUE(waitUntil([&] {
        stored = storedSchedule();
        return stored.sessions.size() == 1;
    }, 10s)) << "no session was stored: the sheet lost what was typed";
    EXPECT_EQ(stored.templates.value(stored.sessions.begin()->templateID).name, "physics");
    terminate(tessilor);
}

} // namespace
