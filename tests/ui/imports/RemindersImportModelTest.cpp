/*
 * Checks how a loaded reminders file becomes review rows: which rows are marked as repeats or
 * past, what adding rows and categories does, and what is handed on for the commit. Each test
 * passes categories, file reminders, stored reminders and a moment to load(), then reads the rows
 * and counts back. The store() helper saves a reminder in a temporary store and gathers it in
 * existing, which the test itself must pass on. The model asks for the time and the calendar
 * through callbacks that read the fixture, so results don't depend on the machine's clock or time
 * zone.
 */
#include "ui/imports/RemindersImportModel.h"

#include "db/TempStore.h"
#include "model/Category.h"
#include "model/Reminder.h"
#include "store/MigrationPlan.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using Row = RemindersImportModel::Row;

// The review over stored reminders in a real context, at 10 March 2025,
// 12:00 in Berlin.
class RemindersImportModelTest : public ::testing::Test {
protected:
    QDateTime at(int day, int hour, int minute, int second = 0) const {
        return calendar.instant(QDate(2025, 3, day), QTime(hour, minute, second));
    }
    // Reuses the category if one with this id is already stored, so shortName counts only on the
    // first call for an id. The category id doubles as the category's name.
    void store(const QString& id, const QString& categoryId, const QString& shortName,
               const QString& title, const QDateTime& due) {
        Category* category = nullptr;
        for (Category* stored : context->fetch<Category>())
            if (stored->id() == categoryId)
                category = stored;
        if (!category) {
            category = new Category(categoryId, shortName, categoryId, QStringLiteral("#397097"));
            context->insert(category);
        }
        auto* reminder = new Reminder(id, title, due, ReminderKind::exam);
        context->insert(reminder);
        reminder->setCategory(category);
        context->save();
        // Kept in the order of the calls. The list only gathers the reminders; the model sees them
        // once a test passes it to load().
        existing.append(reminder);
    }
    static RemindersFile::Reminder fileReminder(const QString& id, const QString& categoryId,
                                                const QString& title, const QDateTime& due) {
        return {id, categoryId, title, due, ReminderKind::paper, std::nullopt, std::nullopt};
    }
    // shortName may be empty, which is how the tests reach the fallback to the category id. The
    // name is the id again.
    static RemindersFile::Category category(const QString& id, const QString& shortName) {
        return {id, shortName, id, QStringLiteral("#BA4949")};
    }

    Calendar calendar{QTimeZone("Europe/Berlin")};
    // Must stay below calendar: members are initialised in the order they are declared, and this
    // one is computed with it.
    QDateTime now = calendar.instant(QDate(2025, 3, 10), QTime(12, 0));
    TempStore temp{TessilorSchemaV4::models()};
    // Declared after temp, so the context is destroyed before the store it was opened from.
    std::unique_ptr<ModelContext> context = temp.open();
    QList<Reminder*> existing;
    RemindersImportModel model{[this] { return now; }, [this] { return calendar; }};
};

TEST_F(RemindersImportModelTest, MarksRepeatsOfStoredRemindersByShortNameTitleAndMinute) {
    // Saved with 30 seconds past 23:59, while the file rows say 23:59:00. Rows a and d still
    // match, so seconds don't count.
    store(QStringLiteral("r1"), QStringLiteral("english-101"), QStringLiteral("ENG"),
          QStringLiteral("Essay"), at(14, 23, 59, 30));
    model.load({category(QStringLiteral("eng-a"), QStringLiteral("Eng")),
                category(QStringLiteral("ENG-B"), QString())},
               {fileReminder(QStringLiteral("a"), QStringLiteral("eng-a"), QStringLiteral(" essay\t"), at(14, 23, 59)),
                fileReminder(QStringLiteral("b"), QStringLiteral("eng-a"), QStringLiteral("Essay"), at(14, 23, 58)),
                // An empty short name keys by the category id as written.
                fileReminder(QStringLiteral("c"), QStringLiteral("ENG-B"), QStringLiteral("Essay"), at(14, 23, 59)),
                // So does a category id that names no category.
                fileReminder(QStringLiteral("d"), QStringLiteral("eng"), QStringLiteral("essay"), at(14, 23, 59)),
                fileReminder(QStringLiteral("e"), QStringLiteral("eng-a"), QStringLiteral("Essay\n"), at(14, 23, 59))},
               existing, now);
    QList<bool> duplicates;
    for (const Row& row : model.rows())
        duplicates.append(row.duplicate);
    // Row a matches because case and the space and tab around the title are ignored. Row b is a
    // minute early. Row c has the key ENG-B, not ENG. Row d has the key eng, which equals ENG
    // without regard to case. Row e ends in a newline, which isn't trimmed as the tab is, so its
    // title differs.
    EXPECT_EQ(duplicates, (QList<bool>{true, false, false, true, false}));
    // Counts marked rows, not stored reminders: a and d both repeat the same stored one.
    EXPECT_EQ(model.duplicateCount(), 2);
    EXPECT_EQ(model.rows().first().title, QStringLiteral(" essay\t")); // kept as written
}

TEST_F(RemindersImportModelTest, StoredRemindersWithoutACategoryNeverMatchAndFileRowsNeverMatchEachOther) {
    auto* loose = new Reminder(QStringLiteral("x"), QStringLiteral("Essay"), at(14, 9, 0), ReminderKind::exam);
    context->insert(loose);
    context->save();
    // Agrees with the stored reminder in title and minute, so the missing category is the one
    // thing that keeps them apart. Loading it twice also gives two rows that are alike in every
    // field, and neither marks the other.
    const auto reminder = fileReminder(QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("Essay"), at(14, 9, 0));
    model.load({category(QStringLiteral("c"), QString())}, {reminder, reminder}, {loose}, now);
    EXPECT_EQ(model.duplicateCount(), 0);
}

TEST_F(RemindersImportModelTest, PastIsStrictlyBeforeTheReview) {
    // One row is due at 11:59:59 and the other at 12:00:00, the moment of the review itself, which
    // isn't past yet.
    model.load({category(QStringLiteral("c"), QStringLiteral("C"))},
               {fileReminder(QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("A"), now.addSecs(-1)),
                fileReminder(QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("B"), now)},
               {}, now);
    EXPECT_TRUE(model.rows().at(0).past);
    EXPECT_FALSE(model.rows().at(1).past);
    // Moving a date clears or sets the mark; the duplicate mark stays as loaded.
    model.setRowDue(QStringLiteral("a"), now.addDays(1));
    model.setRowDue(QStringLiteral("b"), now.addDays(-1));
    EXPECT_FALSE(model.rows().at(0).past);
    EXPECT_TRUE(model.rows().at(1).past);
}

TEST_F(RemindersImportModelTest, AddsARowDueAWeekAheadOnlyWhenThereAreCategories) {
    // Before load() there is no category a row could belong to, so the call does nothing.
    model.addRow();
    EXPECT_TRUE(model.rows().isEmpty());
    model.load({category(QStringLiteral("c"), QStringLiteral("C")), category(QStringLiteral("d"), QStringLiteral("D"))},
               {}, {}, now);
    model.addRow();
    ASSERT_EQ(model.rows().size(), 1);
    const Row& row = model.rows().first();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^reminder-[0-9a-f]{6}$")).match(row.id).hasMatch()) << row.id.toStdString();
    // A new row starts in the first category of the loaded list.
    EXPECT_EQ(row.categoryID, QStringLiteral("c"));
    // Seven days after 10 March is the 17th. The time is set to 23:59 and not carried over from
    // the 12:00 of the review.
    EXPECT_EQ(row.due, at(17, 23, 59));
    EXPECT_EQ(row.kind, ReminderKind::other);
    // The new row is opened for editing at once.
    EXPECT_EQ(model.editingRow(), row.id);
}

TEST_F(RemindersImportModelTest, ANewRowNeverTakesTheIdOfAStoredReminderOrAnotherRow) {
    store(QStringLiteral("reminder-aaaaaa"), QStringLiteral("c"), QStringLiteral("C"),
          QStringLiteral("Stored"), at(20, 9, 0));
    model.load({category(QStringLiteral("c"), QStringLiteral("C"))},
               {fileReminder(QStringLiteral("reminder-bbbbbb"), QStringLiteral("c"), QStringLiteral("B"), at(20, 9, 0))},
               existing, now);
    // The first id is stored and the second is in the file, so addRow() has to ask three times.
    // The list holds just enough ids for that, and takeFirst() needs a list that isn't empty.
    QStringList ids{QStringLiteral("reminder-aaaaaa"), QStringLiteral("reminder-bbbbbb"),
                    QStringLiteral("reminder-cccccc")};
    model.setRowIdSource([&ids] { return ids.takeFirst(); });
    model.addRow();
    EXPECT_EQ(model.rows().last().id, QStringLiteral("reminder-cccccc"));
}

TEST_F(RemindersImportModelTest, AddsACategoryFromTheTypedFields) {
    model.load({category(QStringLiteral("bio-101"), QStringLiteral("BIO"))}, {}, {}, now);
    model.setAddingCategory(true);
    // A short name of spaces alone counts as empty, and no category is added.
    model.setNewShort(QStringLiteral("   "));
    model.addCategory();
    EXPECT_EQ(model.categories().size(), 1);

    model.setNewShort(QStringLiteral("Bio 101")); // its id is taken
    model.addCategory();
    EXPECT_EQ(model.categories().size(), 1);
    // A refused category leaves the form open with its text in place, so the user can correct it
    // and needn't type it again.
    EXPECT_TRUE(model.addingCategory());
    EXPECT_EQ(model.newShort(), QStringLiteral("Bio 101"));

    // The spaces at the ends are dropped first. The id is then made from the rest in lower case
    // with a hyphen for the space, so "Chem 2" gives chem-2. In the same way "Bio 101" gave
    // bio-101, which was taken.
    model.setNewShort(QStringLiteral(" Chem 2 "));
    model.setNewColor(QStringLiteral("#38858A"));
    model.addCategory();
    ASSERT_EQ(model.categories().size(), 2);
    EXPECT_EQ(model.categories().last(),
              (RemindersFile::Category{QStringLiteral("chem-2"), QStringLiteral("Chem 2"),
                                       QStringLiteral("Chem 2"), QStringLiteral("#38858A")}));
    EXPECT_EQ(model.newShort(), QString());
    // Only the short name is cleared after a successful add; the chosen colour stays for the next
    // category.
    EXPECT_EQ(model.newColor(), QStringLiteral("#38858A"));
    EXPECT_FALSE(model.addingCategory());
}

TEST_F(RemindersImportModelTest, ExportsEveryCategoryAndTheRowsWorthImporting) {
    store(QStringLiteral("s"), QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("Dup"), at(20, 9, 0));
    model.load({category(QStringLiteral("c"), QStringLiteral("C")), category(QStringLiteral("unused"), QStringLiteral("U"))},
               {fileReminder(QStringLiteral("dup"), QStringLiteral("c"), QStringLiteral("Dup"), at(20, 9, 0)),
                fileReminder(QStringLiteral("blank"), QStringLiteral("c"), QStringLiteral("  "), at(20, 9, 0)),
                fileReminder(QStringLiteral("old"), QStringLiteral("c"), QStringLiteral("Old"), at(1, 9, 0))},
               existing, now);
    const RemindersFile file = model.exportFile();
    EXPECT_EQ(file.version, 1);
    // Categories are exported even when no row uses them.
    EXPECT_EQ(file.categories.size(), 2);
    ASSERT_EQ(file.reminders.size(), 1);
    // A past row is still exported. The duplicate and the row with a blank title are left out.
    EXPECT_EQ(file.reminders.first().id, QStringLiteral("old"));
    // The 2 reminders are the three rows less the duplicate, so the blank row is counted here
    // although it isn't exported.
    EXPECT_EQ(model.toolbarText(),
              QStringLiteral("Passed \u00B7 2 reminders \u00B7 2 categories \u00B7 1 duplicate skipped"));

    // With this row gone only the duplicate and the blank one remain, and neither is worth a
    // commit.
    model.removeRow(QStringLiteral("old"));
    EXPECT_FALSE(model.canCommit());
    // An id without a category is shown as it stands.
    EXPECT_EQ(model.shortName(QStringLiteral("nowhere")), QStringLiteral("nowhere"));
}

} // namespace
