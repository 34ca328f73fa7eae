/*
 * Checks how RemindersImporter applies a parsed RemindersFile to the store. Small helpers build
 * the files, the importer writes through the fixture's context, and tests of saved data look
 * through a second context opened on the same store, so an unsaved change cannot pass for a saved
 * one. An Outcome counts new categories, updated categories, new reminders and updated reminders,
 * in that order. The last test goes the other way and reads stored reminders back as ReminderItem
 * values.
 */
#include "ImportStore.h"

#include "formats/UnsupportedVersionError.h"
#include "import/RemindersImporter.h"
#include "model/Category.h"
#include "model/Reminder.h"

namespace {

using Outcome = RemindersImporter::Outcome;

// The short name is the id in capitals, so "m" is stored with "M"; the test of the items relies on
// this.
RemindersFile::Category category(const QString& id, const QString& name = QStringLiteral("Maths")) {
    return {id, id.toUpper(), name, QStringLiteral("#397097")};
}

RemindersFile::Reminder reminder(const QString& id, const QString& categoryId, const QDateTime& due,
                                 std::optional<QString> notes = std::nullopt,
                                 std::optional<qint64> lead = std::nullopt) {
    return {id, categoryId, QStringLiteral("Title ") + id, due, ReminderKind::exam, notes, lead};
}

class RemindersImporterTest : public ImportStore {
protected:
    // Shares the fixture's context, which the base class has already opened when this member is
    // initialised. Failures injected into that context therefore reach the importer.
    RemindersImporter importer{*context};

    // Searches whichever context it is given, live or reopened, and returns null when no id
    // matches.
    Reminder* storedReminder(ModelContext& c, const QString& id) {
        for (Reminder* r : c.fetch<Reminder>())
            if (r->id() == id)
                return r;
        return nullptr;
    }
};

TEST_F(RemindersImporterTest, AnUnsupportedVersionNamesItsFileAndChangesNothing) {
    // Zero and two lie on either side of the supported version. The file holds a category, so
    // writing before the version check would show in the checks after the loop.
    for (qint64 version : {0, 2}) {
        RemindersFile file{version, {category("m")}, {}};
        try {
            importer.apply(file);
            FAIL() << "version " << version << " was accepted";
        } catch (const UnsupportedVersionError& error) {
            EXPECT_EQ(error.errorDescription().toStdString(),
                      QStringLiteral("Unsupported reminders.json version %1; this app reads "
                                     "version 1.")
                          .arg(version)
                          .toStdString());
        }
    }
    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(reopened()->fetch<Category>().isEmpty());
}

TEST_F(RemindersImporterTest, CategoriesComeFirstSoARemindersMayNameOneOfTheSameFile) {
    // The second "m" updates the category the first one created: one new, one updated. "orphan"
    // names a category found nowhere, so it is skipped without an error and appears in no count.
    RemindersFile file{1,
                       {category("m"), category("m", QStringLiteral("Mathematics"))},
                       {reminder("r1", "m", t0), reminder("orphan", "nowhere", t0)}};
    EXPECT_EQ(importer.apply(file), (Outcome{1, 1, 1, 0}));

    auto stored = reopened();
    const QList<Category*> categories = stored->fetch<Category>();
    ASSERT_EQ(categories.size(), 1);
    EXPECT_EQ(categories[0]->name(), "Mathematics");
    ASSERT_EQ(categories[0]->reminders().size(), 1);
    EXPECT_EQ(categories[0]->reminders()[0]->id(), "r1");
    EXPECT_EQ(storedReminder(*stored, "orphan"), nullptr);
}

TEST_F(RemindersImporterTest, AnEmptyFileCountsNothingAndStillSaves) {
    // Inserted but not saved, and not in the file. It can reach the store only because apply saves
    // the context even when the file brings nothing.
    auto* pending = new Category("x", "X", "Pending", "#BA4949");
    context->insert(pending);
    EXPECT_EQ(importer.apply(RemindersFile{}), (Outcome{0, 0, 0, 0}));
    EXPECT_EQ(reopened()->fetch<Category>().size(), 1);
}

TEST_F(RemindersImporterTest, AnUpdateKeepsAcknowledgementsAndWhatTheFileLeavesOut) {
    importer.apply({1,
                    {category("m"), category("p")},
                    {reminder("r1", "m", t0, QStringLiteral("bring a calculator"), 48)}});
    Reminder* r = storedReminder(*context, "r1");
    r->setAcknowledged({t0.addDays(-2), t0.addDays(-1)});
    context->save();

    struct Case {
        const char* name;
        std::optional<QString> notes;
        std::optional<qint64> lead;
        QString expectedNotes;
        qint64 expectedLead;
    };
    // The order matters: the first case expects the notes and the lead of 48 from the initial
    // import, which the second case replaces.
    const Case cases[] = {
        {"left out", std::nullopt, std::nullopt, "bring a calculator", 48},
        {"given", QStringLiteral("room 4"), 12, "room 4", 12},
    };
    const QDateTime later = t0.addDays(3);
    for (const Case& c : cases) {
        // The file lists only "m" but moves the reminder to "p", so the category must also be
        // looked up among the stored ones.
        RemindersFile file{1, {category("m")}, {reminder("r1", "p", later, c.notes, c.lead)}};
        file.reminders[0].kind = ReminderKind::paper;
        EXPECT_EQ(importer.apply(file), (Outcome{0, 1, 0, 1})) << c.name;

        auto stored = reopened();
        const Reminder* s = storedReminder(*stored, "r1");
        EXPECT_EQ(s->due(), later) << c.name;
        EXPECT_EQ(s->kindRaw(), "paper") << c.name;
        EXPECT_EQ(s->category()->id(), "p") << c.name;
        EXPECT_EQ(s->notes(), c.expectedNotes) << c.name;
        EXPECT_EQ(s->lockLeadHours(), c.expectedLead) << c.name;
        EXPECT_EQ(s->acknowledged().size(), 2) << c.name;
    }
}

TEST_F(RemindersImporterTest, ARepeatedNewIdUpdatesTheFirstInsteadOfFailingTheWholeFile) {
    // Neither entry is in the store yet, so the second must find the reminder the first has just
    // inserted: one new, one updated, and the later title wins.
    RemindersFile file{1, {category("m")}, {reminder("r1", "m", t0), reminder("r1", "m", t0)}};
    file.reminders[1].title = QStringLiteral("Second");
    EXPECT_EQ(importer.apply(file), (Outcome{1, 0, 1, 1}));
    EXPECT_EQ(storedReminder(*reopened(), "r1")->title(), "Second");
}

TEST_F(RemindersImporterTest, AFailedSaveLeavesNothingBehind) {
    // The error must reach the caller and the inserts must be discarded too; left pending, they
    // would be written by the next save of this context.
    context->failNextSave(diskFull());
    EXPECT_THROW(importer.apply({1, {category("m")}, {reminder("r1", "m", t0)}}), StoreError);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(context->fetch<Category>().isEmpty());
    EXPECT_TRUE(context->fetch<Reminder>().isEmpty());
}

TEST_F(RemindersImporterTest, ItemsCarryTheirCategoryOrTheNeutralColour) {
    importer.apply({1, {category("m")}, {reminder("r1", "m", t0)}});
    context->insert(new Reminder("loose", "Loose", t0, ReminderKind::other));
    context->save();

    QList<ReminderItem> items = importer.loadReminderItems();
    // Sorted so that the indexes below do not depend on the order of the fetch: "loose" comes
    // before "r1".
    std::sort(items.begin(), items.end(),
              [](const ReminderItem& a, const ReminderItem& b) { return a.id < b.id; });
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, "loose");
    EXPECT_EQ(items[0].categoryName, "");
    EXPECT_EQ(items[0].shortName, "");
    EXPECT_EQ(items[0].categoryColour, "#6b7280");
    EXPECT_EQ(items[1].categoryName, "Maths");
    EXPECT_EQ(items[1].shortName, "M");
    EXPECT_EQ(items[1].categoryColour, "#397097");
}

} // namespace
