#pragma once

#include "core/Calendar.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class Clock;
class ModelContext;
class NotificationSchedule;
class NotificationService;
struct NotificationRequest;

// What the screens show about Tessilor's right to post notifications. The
// numbers are the ones the permission screens compare with (2: allowed).
enum class NotificationAuthorization {
    denied = 1,
    authorized = 2,
};

// One desktop notification per reminder, at the moment locks start asking for
// it (its due time minus its lead time, or minus the window hours without
// one). The notifier never edits a single notification: every reschedule()
// rebuilds the whole set from the store and replaces every pending request of
// the reminder family, so the pending set always follows the reminders,
// categories and reminder settings as they were at the last rebuild.
//
// The pending requests live only in memory (NotificationSchedule), so the
// shell calls reschedule() once when the store opens and after a restore, as
// well as after every change to a reminder, a category or the reminder
// settings, and after an import. Everything runs on the main thread.
class ReminderNotifier {
public:
    // The identifiers of reminder notifications begin with this.
    static inline const QString family = QStringLiteral("tessilor.reminder.");

    // `calendar` gives the calendar as it is now, asked at every rebuild so
    // that a change of time zone reaches the next one: it writes the due time
    // in the bodies and decides what "the same minute" means for the fire
    // time. The application passes the machine's (Calendar::system).
    ReminderNotifier(ModelContext& context, Clock& clock, NotificationSchedule& schedule,
                     NotificationService& service,
                     std::function<Calendar()> calendar = &Calendar::system);
    ReminderNotifier(const ReminderNotifier&) = delete;
    ReminderNotifier& operator=(const ReminderNotifier&) = delete;

    // Rebuilds every reminder notification from the store. Notifications
    // switched off, or settings that cannot be read, leave none pending.
    void reschedule();

    // The desktop asks nobody for permission: posting is allowed whenever a
    // notification server runs or can be started.
    bool requestAuthorization();
    // What keeps notifications from showing; empty when nothing does.
    QString unavailableReason();
    NotificationAuthorization notificationSettings();

private:
    QList<NotificationRequest> requests();

    ModelContext& context_;
    Clock& clock_;
    NotificationSchedule& schedule_;
    NotificationService& service_;
    std::function<Calendar()> calendar_;
    // Raised at the start of every rebuild. A rebuild can start inside another
    // (settings made on first use are saved, and the shell may reschedule on
    // a save); the outer one then leaves the replacing to the newer one.
    std::uint64_t generation_ = 0;
};
