// A schedule file handed to a running Tessilor opens the schedule import
// with the file waiting; its overlaps with stored sessions are resolved, the
// session editor opened from the review's row and closed again, and the
// schedule added to the calendar from the keyboard alone.
#include "TessilorLaunch.h"

#include "core/Calendar.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "schedule/ScheduleStore.h"
#include "store/StoreContainer.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

class ScheduleImportProcess : public TessilorLaunchTest {
protected:
    // Starts Tessilor, and once it listens hands it a schedule file holding
    // `content` from a second start; the main window opens on the import with
    // the file waiting.
    void startAndHand(const QByteArray& content) {
        ASSERT_NO_FATAL_FAILURE(start(tessilor));
        ASSERT_TRUE(eventually([&] { return QFile::exists(runtime() + QStringLiteral("/tessilor.socket")); }));
        const QString path = home.filePath(QStringLiteral("schedule.json"));
        ASSERT_NO_FATAL_FAILURE(writeFile(path, content));
        QProcess second;
        ASSERT_NO_FATAL_FAILURE(start(second, {path}));
        ASSERT_TRUE(second.waitForFinished(10000));
        QThread::msleep(2500);
    }
    void tap(xcb_keysym_t keysym, std::optional<xcb_keysym_t> modifier = std::nullopt) {
        if (modifier)
            desktop->key(XCB_KEY_PRESS, *modifier);
        desktop->tap(keysym);
        if (modifier)
            desktop->key(XCB_KEY_RELEASE, *modifier);
        desktop->sync();
        QThread::msleep(300); // the application's turn
    }
    ScheduleDraft stored() {
        const std::unique_ptr<ModelContext> context = openStore();
        return ScheduleStore::load(*context, Calendar::system());
    }

    const Calendar calendar = Calendar::system();
    const QDateTime nine =
        calendar.instant(QDate::currentDate().addDays(2), QTime(9, 0)); // well after now
};

TEST_F(ScheduleImportProcess, AHandedFileWithAnOverlapIsResolvedAndAddedFromTheKeyboard) {
    // Set up: onboarding done, and a stored session from 9:00 to 10:00.
    {
        const std::unique_ptr<ModelContext> context = openStore();
        AppSettings* settings = TessilorStore::settings(*context);
        settings->setOnboardingDone(true);
        settings->setAccessibilityExplained(true);
        ScheduleDraft draft = ScheduleStore::load(*context, calendar);
        draft.addSession(QStringLiteral("s"), QStringLiteral("Stored"), nine, std::nullopt,
                         {SessionBlock{0, QStringLiteral("Reading"), QStringLiteral("History"),
                                       BlockKind::work, 60, std::nullopt, {}, {}}});
        ScheduleStore::save(draft, *context);
    }
    // The file: one session from 9:30, over the stored one.
    const QByteArray schedule = QStringLiteral(R"({"version": 1,
            "templates": [{"id": "t", "name": "Imported", "blocks": [
                {"label": "Notes", "activity": "History", "kind": "work", "minutes": 60}]}],
            "sessions": [{"id": "a", "templateId": "t", "scheduledStart": "%1"}]})")
                                    .arg(nine.addSecs(1800).toUTC().toString(Qt::ISODate))
                                    .toUtf8();
    ASSERT_NO_FATAL_FAILURE(startAndHand(schedule));

    // The import waits with "Check it" focused.
    saveScreenshot(QStringLiteral("1-waiting"));
    tap(XK_space);
    QThread::msleep(800);
    saveScreenshot(QStringLiteral("2-resolver"));
    // Nothing editable has the keyboard as the resolver opens: a digit and
    // Down change nothing. Tab leads over the stored session's day and time
    // to its block: 30 minutes ends it at 9:30.
    desktop->type("5");
    tap(XK_Down);
    tap(XK_Tab);
    tap(XK_Tab);
    tap(XK_Tab);
    desktop->type("30");
    tap(XK_Return);
    saveScreenshot(QStringLiteral("3-resolved"));
    tap(XK_space); // "Next: review ›"
    saveScreenshot(QStringLiteral("4-review"));

    // From "Add to calendar →" back over "Back" to the session's row: Return
    // opens the editor on it, Esc closes it and the keyboard is on "Add" again.
    tap(XK_Tab, XK_Shift_L);
    tap(XK_Tab, XK_Shift_L);
    tap(XK_Return);
    saveScreenshot(QStringLiteral("5-editor"));
    tap(XK_Escape);
    saveScreenshot(QStringLiteral("6-editor-closed"));
    EXPECT_EQ(stored().sessions.size(), 1) << "the editor wrote to the store";
    tap(XK_Return); // "Add to calendar →"
    saveScreenshot(QStringLiteral("7-calendar"));

    ASSERT_TRUE(eventually([&] { return stored().sessions.size() == 2; }))
        << "the schedule was not added";
    const ScheduleDraft draft = stored();
    EXPECT_EQ(draft.sessions.value(QStringLiteral("a")).start, nine.addSecs(1800));
    const QString storedTemplate = draft.sessions.value(QStringLiteral("s")).templateID;
    ASSERT_EQ(draft.templates.value(storedTemplate).blocks.size(), 1);
    EXPECT_EQ(draft.templates.value(storedTemplate).blocks[0].minutes, 30);
    EXPECT_EQ(draft.templates.value(QStringLiteral("t")).blocks[0].minutes, 60);
}

// Two overlaps: the first stored session is moved an hour earlier from its
// time picker, which closes as the second pair takes the cards; the keyboard
// goes back to the resolver, so the Down, Return and Up that follow open and
// move nothing. The second is shortened and the schedule added.
TEST_F(ScheduleImportProcess, APickerOpenOnAResolvedOverlapMovesNoOtherSession) {
    const QDateTime tomorrowsNine = nine.addDays(1);
    {
        const std::unique_ptr<ModelContext> context = openStore();
        AppSettings* settings = TessilorStore::settings(*context);
        settings->setOnboardingDone(true);
        settings->setAccessibilityExplained(true);
        ScheduleDraft draft = ScheduleStore::load(*context, calendar);
        for (const auto& [id, start] : {std::pair{QStringLiteral("s1"), nine},
                                        std::pair{QStringLiteral("s2"), tomorrowsNine}})
            draft.addSession(id, QStringLiteral("Stored"), start, std::nullopt,
                             {SessionBlock{0, QStringLiteral("Reading"), QStringLiteral("History"),
                                           BlockKind::work, 60, std::nullopt, {}, {}}});
        ScheduleStore::save(draft, *context);
    }
    // The file: a session half an hour into each stored one.
    const QByteArray schedule = QStringLiteral(R"({"version": 1,
            "templates": [{"id": "t", "name": "Imported", "blocks": [
                {"label": "Notes", "activity": "History", "kind": "work", "minutes": 60}]}],
            "sessions": [{"id": "a", "templateId": "t", "scheduledStart": "%1"},
                         {"id": "b", "templateId": "t", "scheduledStart": "%2"}]})")
                                    .arg(nine.addSecs(1800).toUTC().toString(Qt::ISODate),
                                         tomorrowsNine.addSecs(1800).toUTC().toString(Qt::ISODate))
                                    .toUtf8();
    ASSERT_NO_FATAL_FAILURE(startAndHand(schedule));
    tap(XK_space); // "Check it"
    QThread::msleep(800);

    // Over the start's day to its time field; Return opens its picker.
    tap(XK_Tab);
    tap(XK_Tab);
    tap(XK_Return);
    saveScreenshot(QStringLiteral("picker-1-open"));
    tap(XK_Up); // 8:00: the first overlap is gone
    saveScreenshot(QStringLiteral("picker-2-next-pair"));
    for (const xcb_keysym_t key : {XK_Down, XK_Return, XK_Up})
        tap(key);
    saveScreenshot(QStringLiteral("picker-3-keys-after"));
    // Tab leads over the second pair's day and time to its block's minutes.
    tap(XK_Tab);
    tap(XK_Tab);
    tap(XK_Tab);
    desktop->type("30");
    tap(XK_Return);
    tap(XK_space); // "Next: review ›"
    tap(XK_Return); // "Add to calendar →"

    ASSERT_TRUE(eventually([&] { return stored().sessions.size() == 4; }))
        << "the schedule was not added";
    const ScheduleDraft draft = stored();
    EXPECT_EQ(draft.sessions.value(QStringLiteral("s1")).start, nine.addSecs(-3600));
    EXPECT_EQ(draft.sessions.value(QStringLiteral("s2")).start, tomorrowsNine)
        << "a key moved the session of the next overlap";
    EXPECT_EQ(draft.sessions.value(QStringLiteral("b")).start, tomorrowsNine.addSecs(1800));
    const QString secondTemplate = draft.sessions.value(QStringLiteral("s2")).templateID;
    ASSERT_EQ(draft.templates.value(secondTemplate).blocks.size(), 1);
    EXPECT_EQ(draft.templates.value(secondTemplate).blocks[0].minutes, 30);
}

// A file whose sessions name templates it does not hold: its problems are
// listed after "Check it", for the pictures at each screen size.
TEST_F(ScheduleImportProcess, AHandedFileWithUnknownTemplatesListsItsProblems) {
    {
        const std::unique_ptr<ModelContext> context = openStore();
        AppSettings* settings = TessilorStore::settings(*context);
        settings->setOnboardingDone(true);
        settings->setAccessibilityExplained(true);
        context->save();
    }
    const QByteArray schedule = QStringLiteral(R"({"version": 1,
            "templates": [{"id": "t-morning-reading", "name": "Morning reading", "blocks": [
                {"label": "Notes", "activity": "History", "kind": "work", "minutes": 60}]},
                {"id": "t-evening-review", "name": "Evening review", "blocks": [
                {"label": "Review", "activity": "History", "kind": "work", "minutes": 30}]}],
            "sessions": [{"id": "a", "templateId": "t-morning-readin", "scheduledStart": "%1"},
                         {"id": "b", "templateId": "evening", "scheduledStart": "%2",
                          "recurrence": {"freq": "weekly", "byWeekday": [2, 4], "start": "%2"}}]})")
                                    .arg(nine.toUTC().toString(Qt::ISODate),
                                         nine.addDays(1).toUTC().toString(Qt::ISODate))
                                    .toUtf8();
    ASSERT_NO_FATAL_FAILURE(startAndHand(schedule));
    saveScreenshot(QStringLiteral("waiting"));
    tap(XK_space); // "Check it"
    saveScreenshot(QStringLiteral("problems"));
    EXPECT_TRUE(stored().sessions.isEmpty());
}

} // namespace
