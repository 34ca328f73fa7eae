#pragma once

#include "formats/RemindersFile.h"
#include "reminders/ReminderItem.h"

#include <QList>

class ModelContext;

// Brings a reminders file into the store by id (categories first, so a
// reminder may name a category the same file brings) and reads the stored
// reminders back as display items. It adds and updates, never deletes, and
// keeps what only the store knows: a reminder's acknowledgements, and its
// notes and lead hours when the file leaves them out. It writes no event and
// leaves notifications to the caller.
class RemindersImporter {
public:
    struct Outcome {
        qint64 categoriesAdded = 0;
        qint64 categoriesUpdated = 0;
        qint64 remindersAdded = 0;
        qint64 remindersUpdated = 0;

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    explicit RemindersImporter(ModelContext& context) : context_(context) {}

    // One unit of work: all of the file lands, or nothing does. Throws
    // UnsupportedVersionError for a version other than 1 (before touching the
    // store), and the store's fetch or save error. A reminder whose category
    // is neither in the file nor stored is skipped without a word (only a
    // hand-made backup can bring one). An id repeated within the file updates
    // the record its first entry made.
    Outcome apply(const RemindersFile& file);

    // Every stored reminder as an item, in the store's order. Throws the fetch error.
    QList<ReminderItem> loadReminderItems();

private:
    ModelContext& context_;
};
