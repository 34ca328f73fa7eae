#include "reminders/ReminderNotifier.h"

#include "core/FixedFormat.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/Category.h"
#include "model/Reminder.h"
#include "platform/Clock.h"
#include "platform/NotificationSchedule.h"
#include "platform/NotificationService.h"
#include "reminders/ReminderItem.h"
#include "store/StoreContainer.h"

#include <exception>
#include <utility>

namespace {

QString title(const Reminder& reminder) {
    if (const Category* category = reminder.category())
        return category->shortName() + QStringLiteral(" \u00B7 ") + reminder.title();
    return reminder.title();
}

// Written as the lock writes dates ("Mon, Jan 6 · 9:00 AM"); the lock's own
// helper sits in a layer above this one.
QString body(const QDateTime& due, const Calendar& calendar) {
    return QStringLiteral("Due ") + FixedFormat::format(due, calendar, u"EEE, MMM d") +
           QStringLiteral(" \u00B7 ") + FixedFormat::format(due, calendar, u"h:mm a") +
           QStringLiteral(". Tessilor will ask you to acknowledge it on every lock until then.");
}

// Notifications go out on the minute, seconds dropped. The minute is taken
// off the instant rather than rebuilt from the wall time, so in an hour that
// the clocks repeat it stays the right occurrence. When that minute has
// already begun the notification goes out at the fire time itself instead of
// being lost.
QDateTime postingTime(const QDateTime& fireTime, const QDateTime& now, const Calendar& calendar) {
    const Calendar::Components local = calendar.components(fireTime);
    const QDateTime minute =
        fireTime.addMSecs(-(qint64(local.second) * 1000 + fireTime.time().msec()));
    return minute > now ? minute : fireTime;
}

} // namespace

ReminderNotifier::ReminderNotifier(ModelContext& context, Clock& clock,
                                   NotificationSchedule& schedule, NotificationService& service,
                                   std::function<Calendar()> calendar)
    : context_(context), clock_(clock), schedule_(schedule), service_(service),
      calendar_(calendar ? std::move(calendar) : std::function<Calendar()>(&Calendar::system)) {}

void ReminderNotifier::reschedule() {
    const std::uint64_t generation = ++generation_;
    const QList<NotificationRequest> built = requests();
    if (generation != generation_)
        return; // a rebuild started meanwhile has replaced the set already
    schedule_.replace(family, built);
}

QList<NotificationRequest> ReminderNotifier::requests() {
    qint64 windowHours = 0;
    try {
        const AppSettings* settings = TessilorStore::settings(context_);
        if (!settings->reminderNotifications())
            return {};
        windowHours = settings->reminderWindowHours();
    } catch (const std::exception&) {
        return {}; // unknown settings: nothing pending rather than stale requests
    }

    QList<Reminder*> reminders;
    try {
        reminders = context_.fetch<Reminder>();
    } catch (const std::exception&) {
        return {};
    }

    const QDateTime now = clock_.now();
    const Calendar calendar = calendar_();
    QList<NotificationRequest> result;
    for (const Reminder* reminder : reminders) {
        // The moment locks start asking for it; acknowledgements play no part.
        const QDateTime fireTime = ReminderItem::fromReminder(*reminder).visibleFrom(windowHours);
        if (!fireTime.isValid() || fireTime <= now)
            continue;
        result.append({family + reminder->id(), postingTime(fireTime, now, calendar),
                       title(*reminder), body(reminder->due(), calendar)});
    }
    return result;
}

bool ReminderNotifier::requestAuthorization() {
    return service_.isAvailable();
}

QString ReminderNotifier::unavailableReason() {
    return service_.unavailableReason();
}

NotificationAuthorization ReminderNotifier::notificationSettings() {
    return service_.isAvailable() ? NotificationAuthorization::authorized
                                  : NotificationAuthorization::denied;
}
