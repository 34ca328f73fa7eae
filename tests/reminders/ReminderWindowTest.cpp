#include "reminders/ReminderWindow.h"
#include "model/Category.h"
#include "model/Reminder.h"
#include "db/TempStore.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const QDateTime now(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);

ReminderItem item(const QString& id, qint64 dueInSeconds, std::optional<qint64> leadHours = {}) {
    ReminderItem result;
    result.id = id;
    result.due = now.addSecs(dueInSeconds);
    result.leadHours = leadHours;
    return result;
}

QStringList ids(const QList<ReminderItem>& items) {
    QStringList result;
    for (const ReminderItem& i : items)
        result.append(i.id);
    return result;
}

constexpr qint64 day = 86'400;
constexpr qint64 hour = 3'600;

TEST(ReminderWindowTest, UpcomingKeepsFromOneDayAgoToTheHorizonByDueTime) {
    const QList<ReminderItem> items{
        item(QStringLiteral("later"), 3 * day),      // the horizon itself: in
        item(QStringLiteral("beyond"), 3 * day + 1), // out
        item(QStringLiteral("dayAgo"), -day),        // exactly one day ago: out
        item(QStringLiteral("overdue"), -day + 1),   // in
        item(QStringLiteral("tieA"), hour),          item(QStringLiteral("tieB"), hour),
    };
    EXPECT_EQ(ids(ReminderWindow::upcoming(items, now, 3)),
              (QStringList{"overdue", "tieA", "tieB", "later"}));
    // A fractional horizon: 1.5 days is 129,600 seconds.
    EXPECT_EQ(
        ids(ReminderWindow::upcoming(
            {item(QStringLiteral("a"), 129'600), item(QStringLiteral("b"), 129'601)}, now, 1.5)),
        QStringList{"a"});
    EXPECT_TRUE(ReminderWindow::upcoming({}, now, 10).isEmpty());
}

TEST(ReminderWindowTest, DueForAcknowledgementOpensAtTheLeadTimeOrTheWindow) {
    const QList<ReminderItem> items{
        item(QStringLiteral("window"), 36 * hour),         // window 36 h: opens now
        item(QStringLiteral("windowShut"), 36 * hour + 1), // a second too early
        item(QStringLiteral("ownLead"), 12 * hour, 12),    // its own 12 h: opens now
        item(QStringLiteral("shortLead"), 13 * hour, 12),  // ignores the longer window
        item(QStringLiteral("zeroLead"), 1, 0),            // only from its due time
        item(QStringLiteral("yearAgo"), -365 * day),       // no bound on the past side
        item(QStringLiteral("longLead"), 72 * hour, 168),
    };
    EXPECT_EQ(ids(ReminderWindow::dueForAcknowledgement(items, now, 36)),
              (QStringList{"yearAgo", "ownLead", "window", "longLead"}));
    // A huge lead time neither overflows nor wraps.
    EXPECT_EQ(
        ids(ReminderWindow::dueForAcknowledgement(
            {item(QStringLiteral("huge"), day, std::numeric_limits<qint64>::max())}, now, 36)),
        QStringList{"huge"});
}

TEST(ReminderWindowTest, AnAcknowledgementCountsFromTheLockStartOn) {
    ReminderItem reminder = item(QStringLiteral("r"), hour);
    EXPECT_FALSE(ReminderWindow::isAcknowledged(reminder, now));
    reminder.acknowledged = {now.addMSecs(-1)};
    EXPECT_FALSE(ReminderWindow::isAcknowledged(reminder, now));
    reminder.acknowledged.append(now);
    EXPECT_TRUE(ReminderWindow::isAcknowledged(reminder, now));
}

TEST(ReminderWindowTest, ItemsCopyTheStoredReminderAndItsCategory) {
    TempStore store({&Category::schema(), &Reminder::schema()});
    auto context = store.open();
    auto* chemistry = new Category(QStringLiteral("chem"), QStringLiteral("CH"),
                                   QStringLiteral("Chemistry"), QStringLiteral("#397097"));
    context->insert(chemistry);
    auto* midterm =
        new Reminder(QStringLiteral("m"), QStringLiteral("Midterm"), now, ReminderKind::exam);
    midterm->setCategory(chemistry);
    midterm->setLockLeadHours(12);
    midterm->setNotes(QStringLiteral("Room 4"));
    midterm->setAcknowledged({now.addDays(-1)});
    auto* loose =
        new Reminder(QStringLiteral("l"), QStringLiteral("Read"), now, ReminderKind::reading);
    context->insert(loose);

    const ReminderItem withCategory = ReminderItem::fromReminder(*midterm);
    EXPECT_EQ(withCategory, (ReminderItem{"m",
                                          "Chemistry",
                                          "CH",
                                          "#397097",
                                          "Midterm",
                                          now,
                                          {now.addDays(-1)},
                                          12,
                                          QStringLiteral("Room 4")}));
    const ReminderItem without = ReminderItem::fromReminder(*loose);
    EXPECT_EQ(without.categoryName, "");
    EXPECT_EQ(without.shortName, "");
    EXPECT_EQ(without.categoryColour, "#6b7280");
    EXPECT_EQ(without.leadHours, std::nullopt);
    EXPECT_EQ(without.notes, std::nullopt);
}

} // namespace
