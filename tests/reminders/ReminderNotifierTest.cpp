#include "reminders/ReminderNotifier.h"

#include "db/StoreError.h"
#include "db/TempStore.h"
#include "model/AppSettings.h"
#include "model/Category.h"
#include "model/Reminder.h"
#include "platform/FakeClock.h"
#include "platform/NotificationSchedule.h"
#include "platform/SystemSignals.h"
#include "platform/fake/FakeNotificationService.h"
#include "store/MigrationPlan.h"
#include "store/StoreContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

const Calendar berlin(QTimeZone("Europe/Berlin"));

QDateTime local(int year, int month, int day, int hour, int minute, int second = 0) {
    return berlin.instant(QDate(year, month, day), QTime(hour, minute, second));
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0) {
    return {QDate(year, month, day), QTime(hour, minute, second), Qt::UTC};
}

// Sunday, 5 January 2025, noon in Berlin.
const QDateTime start = local(2025, 1, 5, 12, 0);

QString body(const QString& due) {
    return QStringLiteral("Due ") + due +
           QStringLiteral(". Tessilor will ask you to acknowledge it on every lock until then.");
}

std::string line(const QString& id, const QDateTime& at, const QString& title,
                 const QString& body) {
    return (id + " @ " + at.toUTC().toString(Qt::ISODate) + " | " + title + " | " + body)
        .toStdString();
}

std::vector<std::string> lines(const QList<NotificationRequest>& requests) {
    std::vector<std::string> result;
    for (const NotificationRequest& r : requests)
        result.push_back(line(r.id, r.fireAt, r.title, r.body));
    return result;
}

class ReminderNotifierTest : public ::testing::Test {
protected:
    ReminderNotifierTest() {
        settings()->setReminderNotifications(true);
        context->save();
    }

    TempStore store{TessilorSchemaV4::models()};
    std::unique_ptr<ModelContext> context = store.open();
    FakeClock clock{start};
    FakeNotificationService service;
    SystemSignals systemSignals;
    NotificationSchedule schedule{clock, service, systemSignals};
    Calendar zone = berlin; // the machine's zone, as the notifier asks for it
    ReminderNotifier notifier{*context, clock, schedule, service, [this] { return zone; }};

    AppSettings* settings() { return TessilorStore::settings(*context); }

    Category* addCategory(const QString& id, const QString& shortName) {
        auto* category = new Category(id, shortName, id, QStringLiteral("#397097"));
        context->insert(category);
        return category;
    }
    Reminder* addReminder(const QString& id, const QString& title, const QDateTime& due,
                          std::optional<qint64> leadHours = std::nullopt,
                          Category* category = nullptr) {
        auto* reminder = new Reminder(id, title, due, ReminderKind::exam);
        reminder->setLockLeadHours(leadHours);
        if (category)
            reminder->setCategory(category);
        else
            context->insert(reminder);
        return reminder;
    }
    QStringList pendingIds() const {
        QStringList ids;
        for (const NotificationRequest& r : schedule.pending())
            ids.append(r.id);
        return ids;
    }
};

const QString family = QStringLiteral("tessilor.reminder.");

TEST_F(ReminderNotifierTest, EachReminderIsAnnouncedWhenLocksStartAskingForIt) {
    settings()->setReminderWindowHours(24);
    Category* chemistry = addCategory(QStringLiteral("chem"), QStringLiteral("CH"));
    addReminder("midterm", "Midterm", local(2025, 1, 6, 9, 0), 12, chemistry);
    // No lead of its own: the window hours. Titles go out as plain text.
    addReminder("essay", "Essay <draft> & notes", local(2025, 1, 7, 15, 30));
    addReminder("zero", "Zero lead", local(2025, 1, 8, 10, 0), 0);
    addReminder("seconds", "Seconds dropped", local(2025, 1, 9, 9, 0, 45), 0);
    // Its minute has begun: it goes out at the fire time rather than never.
    addReminder("soon", "Soon", start.addSecs(30), 0);
    // Fire time now or passed: none, though the due time is still ahead.
    addReminder("now", "Now", start.addSecs(2 * 3600), 2);
    addReminder("passed", "Passed", start.addSecs(3600));
    // Acknowledgements on locks change nothing.
    addReminder("acked", "Acknowledged", local(2025, 1, 10, 9, 0), 1)->setAcknowledged({start});
    context->save();

    notifier.reschedule();

    EXPECT_EQ(lines(schedule.pending()),
              (std::vector<std::string>{
                  line(family + "soon", start.addSecs(30), "Soon", body("Sun, Jan 5 · 12:00 PM")),
                  line(family + "midterm", local(2025, 1, 5, 21, 0), "CH · Midterm",
                       body("Mon, Jan 6 · 9:00 AM")),
                  line(family + "essay", local(2025, 1, 6, 15, 30), "Essay <draft> & notes",
                       body("Tue, Jan 7 · 3:30 PM")),
                  line(family + "zero", local(2025, 1, 8, 10, 0), "Zero lead",
                       body("Wed, Jan 8 · 10:00 AM")),
                  line(family + "seconds", local(2025, 1, 9, 9, 0), "Seconds dropped",
                       body("Thu, Jan 9 · 9:00 AM")),
                  line(family + "acked", local(2025, 1, 10, 8, 0), "Acknowledged",
                       body("Fri, Jan 10 · 9:00 AM")),
              }));

    clock.advance(29s);
    EXPECT_TRUE(service.posted.isEmpty());
    clock.advance(1s);
    EXPECT_EQ(service.posted, (QList<FakeNotificationService::Posted>{
                                  {family + "soon", "Soon", body("Sun, Jan 5 · 12:00 PM")}}));
}

TEST_F(ReminderNotifierTest, FireTimesAreAbsoluteAcrossDaylightSavingChanges) {
    // A day's lead before the spring change is 24 real hours: 11:00 CET the day before.
    addReminder("spring", "Spring", local(2025, 3, 30, 12, 0), 24);
    // Fire time 02:30:45 in the repeated hour, second time round (CET): the
    // notification goes out at that 02:30, not the first one an hour earlier.
    addReminder("autumn", "Autumn", utc(2025, 10, 26, 2, 30, 45), 1);
    context->save();

    notifier.reschedule();

    EXPECT_EQ(lines(schedule.pending()), (std::vector<std::string>{
                                             line(family + "spring", utc(2025, 3, 29, 10, 0),
                                                  "Spring", body("Sun, Mar 30 · 12:00 PM")),
                                             line(family + "autumn", utc(2025, 10, 26, 1, 30),
                                                  "Autumn", body("Sun, Oct 26 · 3:30 AM")),
                                         }));
}

TEST_F(ReminderNotifierTest, ARebuildAfterTheTimeZoneChangedWritesTheNewZonesTimes) {
    addReminder("exam", "Exam", utc(2025, 1, 8, 8, 0), 1);
    context->save();
    notifier.reschedule();
    EXPECT_EQ(lines(schedule.pending()),
              (std::vector<std::string>{line(family + "exam", utc(2025, 1, 8, 7, 0), "Exam",
                                             body("Wed, Jan 8 · 9:00 AM"))}));

    zone = Calendar(QTimeZone("America/New_York"));
    notifier.reschedule();
    EXPECT_EQ(lines(schedule.pending()),
              (std::vector<std::string>{line(family + "exam", utc(2025, 1, 8, 7, 0), "Exam",
                                             body("Wed, Jan 8 · 3:00 AM"))}));
}

TEST_F(ReminderNotifierTest, SwitchedOffOrUnreadableSettingsLeaveNoReminderPending) {
    addReminder("exam", "Exam", start.addDays(3));
    context->save();
    schedule.replace(QStringLiteral("other."), {{"other.kept", start.addDays(1), "T", "B"}});

    notifier.reschedule();
    EXPECT_EQ(pendingIds(), (QStringList{"other.kept", family + "exam"}));

    settings()->setReminderNotifications(false);
    context->save();
    notifier.reschedule();
    EXPECT_EQ(pendingIds(), QStringList{"other.kept"});

    settings()->setReminderNotifications(true);
    context->save();
    notifier.reschedule();
    ASSERT_EQ(pendingIds(), (QStringList{"other.kept", family + "exam"}));
    context->failNextFetch(StoreError::store(StoreError::injectedFailure, QStringLiteral("gone")));
    notifier.reschedule();
    EXPECT_EQ(pendingIds(), QStringList{"other.kept"});

    clock.advance(7 * 24h);
    EXPECT_EQ(service.postedIds(), QStringList{"other.kept"});
}

TEST_F(ReminderNotifierTest, EveryRebuildReplacesTheWholeSetFromTheStore) {
    Category* chemistry = addCategory(QStringLiteral("chem"), QStringLiteral("CH"));
    addReminder("lab", "Lab", start.addDays(3), std::nullopt, chemistry);
    addReminder("quiz", "Quiz", start.addDays(4), std::nullopt, chemistry);
    Reminder* essay = addReminder("essay", "Essay", start.addDays(5));
    Reminder* gone = addReminder("gone", "Gone", start.addDays(6));
    context->save();
    notifier.reschedule();
    ASSERT_EQ(pendingIds(),
              (QStringList{family + "lab", family + "quiz", family + "essay", family + "gone"}));

    // Straight after: only the second rebuild's requests remain.
    chemistry->setShortName(QStringLiteral("Chem"));
    settings()->setReminderWindowHours(12);
    essay->setDue(start.addDays(2));
    context->remove(gone);
    context->save();
    notifier.reschedule();
    EXPECT_EQ(lines(schedule.pending()),
              (std::vector<std::string>{
                  line(family + "essay", start.addDays(2).addSecs(-12 * 3600), "Essay",
                       body("Tue, Jan 7 · 12:00 PM")),
                  line(family + "lab", start.addDays(3).addSecs(-12 * 3600), "Chem · Lab",
                       body("Wed, Jan 8 · 12:00 PM")),
                  line(family + "quiz", start.addDays(4).addSecs(-12 * 3600), "Chem · Quiz",
                       body("Thu, Jan 9 · 12:00 PM")),
              }));

    // The category goes with its reminders, and so do their notifications.
    context->remove(chemistry);
    context->save();
    notifier.reschedule();
    EXPECT_EQ(pendingIds(), QStringList{family + "essay"});
    clock.advance(10 * 24h);
    EXPECT_EQ(service.postedIds(), QStringList{family + "essay"});
}

TEST_F(ReminderNotifierTest, PostingIsAllowedWheneverTheDesktopCanShowNotifications) {
    for (const bool available : {true, false}) {
        service.available = available;
        EXPECT_EQ(notifier.requestAuthorization(), available);
        EXPECT_EQ(notifier.notificationSettings(), available ? NotificationAuthorization::authorized
                                                             : NotificationAuthorization::denied);
    }
}

} // namespace
