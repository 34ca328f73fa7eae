/*
 * Merges a reminders file into the store and reads stored reminders back for display. apply checks
 * the version, opens a unit of work, and handles categories and then reminders in the same way:
 * index the stored records by id, update on a match, else insert. The category index outlives its
 * own loop, because each reminder finds its category there. The commit comes last, so an error
 * thrown on the way saves nothing.
 */
#include "import/RemindersImporter.h"

#include "db/ModelContext.h"
#include "formats/UnsupportedVersionError.h"
#include "model/Category.h"
#include "model/Reminder.h"

#include <QHash>

RemindersImporter::Outcome RemindersImporter::apply(const RemindersFile& file) {
    if (file.version != RemindersFile::currentVersion)
        throw UnsupportedVersionError(QStringLiteral("reminders.json"), file.version,
                                      {RemindersFile::currentVersion});

    UnitOfWork unit(context_);
    Outcome outcome;

    QHash<QString, Category*> categories;
    for (Category* category : context_.fetch<Category>())
        categories.insert(category->id(), category);
    for (const RemindersFile::Category& entry : file.categories) {
        if (Category* category = categories.value(entry.id)) {
            category->setShortName(entry.shortName);
            category->setName(entry.name);
            category->setColor(entry.color);
            ++outcome.categoriesUpdated;
            continue;
        }
        auto* category = new Category(entry.id, entry.shortName, entry.name, entry.color);
        context_.insert(category);
        // Entered here as well, so that the reminders below can refer to a category this file has
        // just brought.
        categories.insert(entry.id, category);
        ++outcome.categoriesAdded;
    }

    QHash<QString, Reminder*> reminders;
    for (Reminder* reminder : context_.fetch<Reminder>())
        reminders.insert(reminder->id(), reminder);
    for (const RemindersFile::Reminder& entry : file.reminders) {
        Category* category = categories.value(entry.categoryId);
        // Checked before the lookup by id, so a stored reminder whose entry names an unknown
        // category keeps its old text too, and neither count moves.
        if (!category)
            continue;
        if (Reminder* reminder = reminders.value(entry.id)) {
            reminder->setTitle(entry.title);
            reminder->setDue(entry.due);
            reminder->setKindRaw(rawValue(entry.kind));
            // A field the file leaves out does not clear the stored one; a new reminder further
            // down has nothing to keep and takes both as they are.
            if (entry.notes)
                reminder->setNotes(entry.notes);
            if (entry.lockLeadHours)
                reminder->setLockLeadHours(entry.lockLeadHours);
            reminder->setCategory(category);
            ++outcome.remindersUpdated;
            continue;
        }
        auto* reminder = new Reminder(entry.id, entry.title, entry.due, entry.kind);
        reminder->setNotes(entry.notes);
        reminder->setLockLeadHours(entry.lockLeadHours);
        context_.insert(reminder);
        category->addReminder(reminder);
        // Two new reminders under one id could never both be saved.
        reminders.insert(entry.id, reminder);
        ++outcome.remindersAdded;
    }

    unit.commit();
    return outcome;
}

QList<ReminderItem> RemindersImporter::loadReminderItems() {
    QList<ReminderItem> items;
    for (const Reminder* reminder : context_.fetch<Reminder>())
        items.append(ReminderItem::fromReminder(*reminder));
    return items;
}
