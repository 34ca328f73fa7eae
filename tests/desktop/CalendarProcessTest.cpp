// The application itself on the test desktop: a weekly session made with the
// keyboard alone in the calendar reaches the store and the session engine
// nags for it when it starts.
#include "DesktopFixture.h"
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <signal.h>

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

class CalendarProcess : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        QDir().mkpath(QFileInfo(storePath()).absolutePath());
        const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(storePath());
        markSetUp(*context, QDateTime::currentDateTimeUtc());
        context->save();
    }
    void TearDown() override {
        if (tessilor.state() != QProcess::NotRunning) {
            tessilor.kill();
            tessilor.waitForFinished(5000);
        }
    }

    QString storePath() const { return home.filePath(QStringLiteral("data/Tessilor/Tessilor.store")); }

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

    void launch(const QByteArray& zone) {
        const QString runtime = home.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        tessilor.setProcessEnvironment(env);
        tessilor.setProcessChannelMode(QProcess::ForwardedChannels);
        tessilor.start(QStringLiteral(TESSILOR_BINARY), {});
        ASSERT_TRUE(tessilor.waitForStarted(5000));
    }

    // A second start, which hands over to the running one: its main window shows.
    void startAgain() {
        QProcess second;
        second.setProcessEnvironment(tessilor.processEnvironment());
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(TESSILOR_BINARY), {});
        ASSERT_TRUE(second.waitForFinished(10000));
    }

    // The main window of the running Tessilor once it is active.
    xcb_window_t activeMainWindow() {
        const xcb_window_t active = desktop->activeWindow();
        const bool ours = desktop->cardinal(active, "_NET_WM_PID") ==
                          std::optional(uint32_t(tessilor.processId()));
        return ours ? active : xcb_window_t(XCB_WINDOW_NONE);
    }

    void press(xcb_keysym_t keysym, int times = 1) {
        for (int i = 0; i < times; ++i) {
            desktop->key(XCB_KEY_PRESS, keysym);
            desktop->key(XCB_KEY_RELEASE, keysym);
            desktop->sync();
            runEventLoop(80ms);
        }
    }


    ScheduleDraft storedSchedule() {
        const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(storePath());
        return ScheduleStore::load(*context, Calendar(QTimeZone::utc()));
    }

    SessionStatus statusOf(const QString& key) {
        const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(storePath());
        const OccurrenceRecord* record =
            context->fetchFirst<OccurrenceRecord>(FetchRequest().where(QStringLiteral("id"), key));
        return record != nullptr ? record->status() : SessionStatus::pending;
    }

    QTemporaryDir home;
    QProcess tessilor;
};

TEST_F(CalendarProcess, AWeeklySessionMadeByKeyboardIsStoredAndNagsWhenItStarts) {
    launch(zoneAtTwoMinutesToSeven());
    ASSERT_TRUE(waitUntil([&] { return activeMainWindow() != XCB_WINDOW_NONE; }, 15s))
        << "the main window did not come up";
    runEventLoop(1500ms);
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

    ::kill(pid_t(tessilor.processId()), SIGTERM);
    ASSERT_TRUE(tessilor.waitForFinished(10000));
}

// Half a name typed into a new session's sheet, the main window closed and
// opened again by a second start: the sheet is there with the half, and the
// session saved from it carries the whole name.
TEST_F(CalendarProcess, TheSessionEditorKeepsWhatWasTypedWhenTheWindowIsClosed) {
    launch("UTC0");
    ASSERT_TRUE(waitUntil([&] { return activeMainWindow() != XCB_WINDOW_NONE; }, 15s))
        << "the main window did not come up";
    runEventLoop(1500ms);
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
    ::kill(pid_t(tessilor.processId()), SIGTERM);
    ASSERT_TRUE(tessilor.waitForFinished(10000));
}

} // namespace
