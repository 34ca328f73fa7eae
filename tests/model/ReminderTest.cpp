#include "model/Reminder.h"
#include "RecordTestSupport.h"
#include "model/Category.h"
#include "db/TempStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace RecordTestSupport;

namespace {

class ReminderTest : public ::testing::Test {
protected:
    TempStore store{{&Category::schema(), &Reminder::schema()}};
    std::unique_ptr<ModelContext> context = store.open();

    Category* category(const QString& id, int reminderCount = 0) {
        auto* c =
            new Category(id, id.toUpper(), QStringLiteral("Chemistry"), QStringLiteral("#397097"));
        context->insert(c);
        for (int i = 0; i < reminderCount; ++i)
            c->addReminder(reminder(id + QString::number(i)));
        return c;
    }
    static Reminder* reminder(const QString& id) {
        return new Reminder(id, QStringLiteral("Midterm"), utc(20, 9), ReminderKind::exam);
    }
};

TEST_F(ReminderTest, NewRecordsStartEmpty) {
    Category c(QStringLiteral("chem"), QStringLiteral("CH"), QStringLiteral("Chemistry"),
               QStringLiteral("#397097"));
    EXPECT_EQ(c.id(), "chem");
    EXPECT_EQ(c.shortName(), "CH");
    EXPECT_EQ(c.name(), "Chemistry");
    EXPECT_EQ(c.color(), "#397097");
    EXPECT_TRUE(c.reminders().isEmpty());

    Reminder r(QStringLiteral("r1"), QStringLiteral("Chapter 4"), utc(20, 9),
               ReminderKind::reading);
    EXPECT_EQ(r.id(), "r1");
    EXPECT_EQ(r.title(), "Chapter 4");
    EXPECT_EQ(r.due(), utc(20, 9));
    EXPECT_EQ(r.kindRaw(), "reading");
    EXPECT_TRUE(r.acknowledged().isEmpty());
    EXPECT_EQ(r.category(), nullptr);
    EXPECT_EQ(r.notes(), std::nullopt);
    EXPECT_EQ(r.lockLeadHours(), std::nullopt);
}

TEST_F(ReminderTest, KindReadsExactRawValuesElseOther) {
    const std::pair<const char*, ReminderKind> cases[] = {
        {"quiz", ReminderKind::quiz},      {"exam", ReminderKind::exam},
        {"paper", ReminderKind::paper},    {"reading", ReminderKind::reading},
        {"other", ReminderKind::other},    {"Exam", ReminderKind::other},
        {"EXAM", ReminderKind::other},     {"", ReminderKind::other},
        {"homework", ReminderKind::other},
    };
    std::unique_ptr<Reminder> r(reminder(QStringLiteral("r")));
    for (const auto& [raw, kind] : cases) {
        r->setKindRaw(QString::fromUtf8(raw));
        EXPECT_EQ(r->kind(), kind) << raw;
    }
    for (ReminderKind kind : allCases<ReminderKind>())
        EXPECT_EQ(Reminder(QStringLiteral("r"), {}, utc(1, 0), kind).kind(), kind);
}

TEST_F(ReminderTest, CategoryIdsAndReminderIdsAreUnique) {
    category(QStringLiteral("chem"), 1);
    context->save();
    category(QStringLiteral("chem"));
    expectDuplicateKeyOnSave(*context);
    context->insert(reminder(QStringLiteral("chem0")));
    expectDuplicateKeyOnSave(*context);
    auto reopened = store.open();
    EXPECT_EQ(reopened->fetch<Category>().size(), 1);
    EXPECT_EQ(reopened->fetch<Reminder>().size(), 1);
}

TEST_F(ReminderTest, SettingTheCategoryMovesTheReminderBetweenLists) {
    Category* chem = category(QStringLiteral("chem"));
    Category* bio = category(QStringLiteral("bio"));
    QSignalSpy chemChanged(chem, &Record::changed);
    Reminder* r = reminder(QStringLiteral("r"));
    r->setCategory(chem);
    EXPECT_TRUE(r->isInserted());
    EXPECT_EQ(chem->reminders(), QList<Reminder*>{r});
    EXPECT_EQ(chemChanged.count(), 1);

    bio->addReminder(r);
    EXPECT_EQ(r->category(), bio);
    EXPECT_TRUE(chem->reminders().isEmpty());
    EXPECT_EQ(bio->reminders(), QList<Reminder*>{r});

    r->setCategory(nullptr);
    EXPECT_TRUE(bio->reminders().isEmpty());
    context->save();
    auto reopened = store.open();
    EXPECT_EQ(reopened->fetchFirst<Reminder>()->category(), nullptr);
}

TEST_F(ReminderTest, DeletingACategoryDeletesItsRemindersButNotTheReverse) {
    Category* doomed = category(QStringLiteral("chem"), 3);
    Category* kept = category(QStringLiteral("bio"), 3);
    context->save();

    context->remove(doomed);
    context->remove(kept->reminders().front());
    EXPECT_EQ(kept->reminders().size(), 2);
    EXPECT_EQ(context->fetch<Reminder>().size(), 2);
    context->save();

    auto reopened = store.open();
    const QList<Category*> categories = reopened->fetch<Category>();
    ASSERT_EQ(categories.size(), 1);
    EXPECT_EQ(categories.front()->id(), "bio");
    EXPECT_EQ(categories.front()->reminders().size(), 2);
    EXPECT_EQ(reopened->fetch<Reminder>().size(), 2);
}

TEST_F(ReminderTest, EveryFieldSurvivesASaveAndAReopen) {
    Category* c = category(QStringLiteral("chem"));
    Reminder* r = reminder(QStringLiteral("r1"));
    c->addReminder(r);
    const QList<QDateTime> acknowledged{utc(18, 9, 0, 1, 250), utc(17, 9),
                                        utc(19, 23, 59, 59, 999)};
    r->setAcknowledged(acknowledged);
    r->setNotes(QStringLiteral("Bring a calculator"));
    r->setLockLeadHours(48);
    context->save();

    auto reopened = store.open();
    Reminder* stored = reopened->fetchFirst<Reminder>();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->id(), "r1");
    EXPECT_EQ(stored->title(), "Midterm");
    EXPECT_EQ(stored->due(), utc(20, 9));
    EXPECT_EQ(stored->kind(), ReminderKind::exam);
    EXPECT_EQ(stored->acknowledged(), acknowledged); // order kept, to the millisecond
    EXPECT_EQ(stored->notes(), "Bring a calculator");
    EXPECT_EQ(stored->lockLeadHours(), 48);
    ASSERT_NE(stored->category(), nullptr);
    EXPECT_EQ(stored->category()->id(), "chem");
    EXPECT_EQ(stored->category()->shortName(), "CHEM");
    EXPECT_EQ(stored->category()->color(), "#397097");
    EXPECT_EQ(stored->category()->reminders(), QList<Reminder*>{stored});
}

} // namespace
