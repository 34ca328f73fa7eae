// The application itself on the test desktop: a weekly session made with the
// keyboard alone in the calendar reaches the store and the session engine
// nags for it when it starts; a new session saved into an overlap waits in the
// resolver through an Esc; and the tray's dropdown grows to a session added
// for today.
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
// Once (the default) shows no weekdays, From or Until.
constexpr int kTabsFromNameToSaveOnce = kTabsFromNameToWeekly + kTabsFromWeeklyToSave - 9;
constexpr xcb_keysym_t space = 0x20;
constexpr xcb_keysym_t escape = 0xff1b;

class CalendarProcess : public TessilorLaunchTest {
protected:
    void SetUp() override {
        TessilorLaunchTest::SetUp();
        const std::unique_ptr<ModelContext> context = openStore();
        markSetUp(*context, QDateTime::currentDateTimeUtc());
        context->save();
    }

    // A zone in which it is now `wall`, to the second, as a POSIX TZ value
    // and its offset east of UTC in seconds.
    struct Zone {
        QByteArray tz;
        int offset = 0;
    };
    static Zone zoneWhereItIs(QTime wall) {
        constexpr int day = 86'400;
        const int utc = QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay() / 1000;
        int offset = ((wall.msecsSinceStartOfDay() / 1000 - utc) % day + day) % day;
        if (offset > day / 2)
            offset -= day;
        // POSIX counts west of Greenwich as positive.
        const int west = -offset;
        const int away = std::abs(west);
        return {QStringLiteral("TST%1%2:%3:%4")
                    .arg(west < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                    .arg(away / 3600, 2, 10, QLatin1Char('0'))
                    .arg(away / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(away % 60, 2, 10, QLatin1Char('0'))
                    .toLatin1(),
                offset};
    }
    // Today's `wall` time in `zone`.
    static QDateTime today(const Zone& zone, QTime wall) {
        const QTimeZone fixed(zone.offset);
        return QDateTime(QDateTime::currentDateTimeUtc().toTimeZone(fixed).date(), wall, fixed);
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

    // Tessilor's "physics" from "+ Session" in the calendar (the main window
    // active, the keyboard on its sidebar): a one-off at 19:00 today.
    void saveANewSession() {
        press(tab, kTabsToNewSession);
        press(space);
        runEventLoop(800ms);
        // The name takes the keyboard as the sheet opens.
        desktop->type("physics");
        press(tab, kTabsFromNameToSaveOnce);
        press(space);
        runEventLoop(800ms);
    }

    // The names of the stored sessions, sorted.
    QStringList storedNames() {
        const ScheduleDraft stored = storedSchedule();
        QStringList names;
        for (const DraftSession& session : stored.sessions)
            names.append(stored.templates.value(session.templateID).name);
        names.sort();
        return names;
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
    // The new session starts at the next whole hour, 80 s on: time to launch and type.
    ASSERT_NO_FATAL_FAILURE(launch(zoneWhereItIs(QTime(18, 58, 40)).tz));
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
    EXPECT_LE(ahead, 80);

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

// A new session saved over another opens the resolver; an Esc there leaves
// it open with the edit, which its own buttons then save.
TEST_F(CalendarProcess, EscInTheResolverKeepsTheNewSession) {
    const Zone zone = zoneWhereItIs(QTime(10, 0));
    {
        const std::unique_ptr<ModelContext> context = openStore();
        ScheduleDraft draft = ScheduleStore::load(*context, Calendar(QTimeZone::utc()));
        draft.templates.insert(QStringLiteral("reading"),
                               DraftTemplate{QStringLiteral("reading"), QStringLiteral("Reading"),
                                             {SessionBlock{0, QStringLiteral("Read"), {}, BlockKind::work,
                                                           60, std::nullopt, {}, {}}}});
        draft.sessions.insert(QStringLiteral("reading"),
                              DraftSession{QStringLiteral("reading"), QStringLiteral("reading"),
                                           today(zone, QTime(18, 30)), std::nullopt});
        ScheduleStore::save(draft, *context);
    }
    ASSERT_NO_FATAL_FAILURE(launch(zone.tz));
    saveANewSession();
    saveScreenshot(QStringLiteral("desktop-resolver"));

    press(escape);
    runEventLoop(800ms);
    saveScreenshot(QStringLiteral("desktop-resolver-after-esc"));
    EXPECT_EQ(storedNames(), QStringList{"Reading"});

    // The keyboard is still on the resolver itself: Tab leads over the
    // earlier card, Reading's (its day, time and minutes), to its "Delete this
    // one", which ends the overlap; "Save schedule" takes the focus.
    press(tab, 4);
    press(space);
    runEventLoop(500ms);
    saveScreenshot(QStringLiteral("desktop-resolver-resolved"));
    press(space);
    EXPECT_TRUE(waitUntil([&] { return storedNames() == QStringList{"physics"}; }, 10s))
        << "the resolver did not keep the new session through the Esc";
    terminate(tessilor);
}

// The dropdown opened on a day without sessions, then a session added for
// today: opened again it is as tall as its rows and the start button, and its
// last row, "Quit", is where it shows.
TEST_F(CalendarProcess, TheDropdownGrowsToASessionAddedForToday) {
    extraEnvironment.insert(QStringLiteral("TZ"), QString::fromLatin1(zoneWhereItIs(QTime(10, 0)).tz));
    ASSERT_NO_FATAL_FAILURE(startTray());
    ASSERT_NO_FATAL_FAILURE(start(tessilor));
    xcb_window_t dropdown = openTheDropdown(tessilor);
    ASSERT_NE(dropdown, XCB_WINDOW_NONE);
    const QRect before = desktop->rootGeometry(dropdown);
    saveScreenshot(QStringLiteral("desktop-dropdown-no-sessions"));
    desktop->click({before.center().x(), before.bottom() - openRowFromBottom});
    waitForTheActiveWindow(tessilor);

    saveANewSession();
    ASSERT_TRUE(waitUntil([&] { return storedNames() == QStringList{"physics"}; }, 10s))
        << "no session was stored";

    dropdown = openTheDropdown(tessilor);
    ASSERT_NE(dropdown, XCB_WINDOW_NONE);
    runEventLoop(500ms);
    saveScreenshot(QStringLiteral("desktop-dropdown-a-session"));
    const QRect after = desktop->rootGeometry(dropdown);
    // The session's row in place of "No sessions today", and the start button.
    EXPECT_GT(after.height(), before.height() + 40);
    EXPECT_LE(after.bottom(), desktop->screenSize().height() - 1) << "the dropdown runs off the screen";
    desktop->click({after.center().x(), after.bottom() - quitRowFromBottom});
    ASSERT_TRUE(waitUntil([&] { return tessilor.state() == QProcess::NotRunning; }, 10s))
        << "\"Quit\" was not where the dropdown's last row shows";
    EXPECT_EQ(tessilor.exitCode(), 0);
}

} // namespace
