// The question session's reminders (the acknowledgement gate) and its backup step.
#include "quiz/QuizSession.h"

#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Reminder.h"
#include "quiz/BackupWriting.h"
#include "reminders/ReminderWindow.h"
#include "store/EventLog.h"
#include "db/ModelContext.h"
#include "store/StoreContainer.h"

#include <QSet>

#include <algorithm>

namespace {

constexpr double secondsPerDay = 86'400.0;

} // namespace

// Called at construction and again after each saved acknowledgement. The list is built aside and
// assigned whole, so remindersChanged is raised at most once per load.
void QuizSession::loadReminders() {
    QList<ReminderItem> items;
    try {
        for (const Reminder* reminder : context_.fetch<Reminder>())
            items.append(ReminderItem::fromReminder(*reminder));
    } catch (const std::exception&) {
        // A failure partway would otherwise leave some reminders in the list and silently drop the
        // rest.
        items.clear(); // no reminders on this lock
    }
    const QDateTime now = clock_.now();
    qint64 days = defaultUpcomingDays;
    try {
        // Read from the settings on each load, not from upcomingDays_, which holds the value the
        // session started with.
        days = TessilorStore::settings(context_)->reminderUpcomingDays();
    } catch (const std::exception&) {
        // The default horizon.
    }
    assign(reminders_, ReminderWindow::upcoming(items, now, static_cast<double>(days)),
           &QuizSession::remindersChanged);
}

// Also false in every phase but answering, even with no reminder due, so a false result does not
// by itself mean that one is waiting.
bool QuizSession::remindersAcknowledged() const {
    if (phase_.kind != PhaseKind::answering)
        return false;
    // Worked out from the clock on each call, so a reminder that enters the window while the lock
    // is up closes the gate again.
    const QList<ReminderItem> due =
        ReminderWindow::dueForAcknowledgement(reminders_, clock_.now(), reminderWindowHours_);
    // With nothing due, all_of over an empty list is true and answers are taken. Measuring from
    // lockStart_ keeps an acknowledgement made on an earlier lock from counting here.
    return std::all_of(due.cbegin(), due.cend(), [this](const ReminderItem& item) {
        return ReminderWindow::isAcknowledged(item, lockStart_);
    });
}

QList<ReminderItem> QuizSession::comingUpReminders() const {
    QSet<QString> dueIDs;
    for (const ReminderItem& item :
         ReminderWindow::dueForAcknowledgement(reminders_, clock_.now(), reminderWindowHours_))
        dueIDs.insert(item.id);
    QList<ReminderItem> comingUp;
    // Walks reminders_ itself rather than the set, which has no order, so the result keeps the
    // order of the shown list.
    for (const ReminderItem& item : reminders_) {
        if (!dueIDs.contains(item.id))
            comingUp.append(item);
    }
    return comingUp;
}

void QuizSession::acknowledge(const QString& reminderID) {
    const auto shown =
        std::find_if(reminders_.cbegin(), reminders_.cend(),
                     [&](const ReminderItem& item) { return item.id == reminderID; });
    // A second tap on the same reminder adds no further date or event. An id that is not on the
    // shown list goes on to the store lookup.
    if (shown != reminders_.cend() && ReminderWindow::isAcknowledged(*shown, lockStart_))
        return;

    QList<Reminder*> found;
    try {
        found = context_.fetch<Reminder>(FetchRequest().where(QStringLiteral("id"), reminderID));
    } catch (const std::exception& error) {
        setLastError(describe(error));
        return;
    }
    // The record may have gone since the list was loaded; that is passed over without an error.
    if (found.isEmpty())
        return;

    // One reading serves both the date and the event, so the two carry the same time.
    const QDateTime now = clock_.now();
    try {
        // The date and its event are saved together; on failure both are
        // undone, so a retry does not store the acknowledgement twice.
        UnitOfWork unit(context_);
        Reminder* reminder = found.front();
        reminder->setAcknowledged(reminder->acknowledged() << now);
        events_.append(EventKind::reminderAcknowledged, std::nullopt,
                       EventPayload::reminder(reminderID), now);
        unit.commit();
    } catch (const std::exception& error) {
        setLastError(describe(error));
        return;
    }
    // The gate tests the copies in reminders_, not the records. Without this reload it would stay
    // shut after the acknowledgement was saved.
    loadReminders();
}

void QuizSession::refreshBackup() {
    const AppState* state = nullptr;
    const AppSettings* settings = nullptr;
    try {
        state = TessilorStore::appState(context_);
    } catch (const std::exception&) {
        // No last backup: one is due.
    }
    try {
        settings = TessilorStore::settings(context_);
    } catch (const std::exception&) {
        // The default interval.
    }
    const qint64 intervalDays =
        settings ? settings->backupReminderDays() : defaultBackupIntervalDays;
    const std::optional<QDateTime> last = state ? state->lastBackupAt() : std::nullopt;
    const QDateTime now = clock_.now();
    // Due unless a known last backup proves otherwise, so a missing state record and a missing
    // date both ask for one.
    bool due = true;
    if (last) {
        // In doubles: no interval, however many days, overflows.
        const double elapsed = static_cast<double>(last->msecsTo(now)) / 1000.0;
        // The limit itself counts as due: with 7 days it is 604,800 s, so 604,799 s is not yet due
        // and 604,800 s is. A last backup dated in the future gives a negative elapsed time, which
        // is not due for any interval of zero or more.
        due = elapsed >= static_cast<double>(intervalDays) * secondsPerDay;
    }
    assign(backupDue_, due, &QuizSession::backupDueChanged);
    assign(backupAgeDays_, BackupWriting::backupAgeDays(last, clock_.now()),
           &QuizSession::backupAgeDaysChanged);
}

void QuizSession::backUpNow() {
    const QDateTime now = clock_.now();
    try {
        backupWriter_.write(now);
    } catch (const std::exception& error) {
        setLastError(QStringLiteral("Backup failed: ") + describe(error));
        // The phase is left alone, so a lock in awaitingBackup stays there and the backup can be
        // tried again.
        return;
    }
    refreshBackup();
    // The successful write is enough to go on; backupDue_ is not consulted. In other phases a
    // backup only refreshes the two values.
    if (phase_.kind == PhaseKind::awaitingBackup) {
        // The phase has to pass through correct, because the delayed clear does nothing when it
        // finds any other.
        setPhase(Phase::of(PhaseKind::correct));
        startDelayedClear();
    }
}
