/*
 * Reads and writes the reminder settings straight through the services' context, with no copy kept
 * here. Getters fetch the record each time through settings(); setters hand a change to write,
 * which saves it, reloads the shared state, reschedules the reminders and emits changed.
 */
#include "ui/settings/LockScreenSettingsModel.h"

#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "reminders/ReminderNotifier.h"
#include "services/AppServices.h"
#include "store/StoreContainer.h"

LockScreenSettingsModel::LockScreenSettingsModel(QObject* parent) : QObject(parent) {}

LockScreenSettingsModel::LockScreenSettingsModel(AppServices& services, QObject* parent)
    : QObject(parent), services_(&services) {}

QObject* LockScreenSettingsModel::servicesObject() const {
    return services_.data();
}

void LockScreenSettingsModel::setServicesObject(QObject* services) {
    services_ = qobject_cast<AppServices*>(services);
    emit changed();
}

QVariantList LockScreenSettingsModel::windowChoices() {
    return {12, 24, 36, 48, 72};
}

QVariantList LockScreenSettingsModel::upcomingChoices() {
    return {3, 5, 7, 10, 14, 21, 30};
}

AppSettings* LockScreenSettingsModel::settings() const {
    if (!services_)
        return nullptr;
    // A failed fetch is rolled back and read as no record, so getters fall back to their defaults
    // and write does nothing.
    try {
        return TessilorStore::settings(services_->context());
    } catch (const std::exception&) {
        services_->context().rollback();
        return nullptr;
    }
}

qint64 LockScreenSettingsModel::windowHours() const {
    const AppSettings* s = settings();
    return s ? s->reminderWindowHours() : 36;
}

qint64 LockScreenSettingsModel::upcomingDays() const {
    const AppSettings* s = settings();
    return s ? s->reminderUpcomingDays() : 10;
}

bool LockScreenSettingsModel::notifications() const {
    const AppSettings* s = settings();
    return s && s->reminderNotifications();
}

void LockScreenSettingsModel::write(const std::function<void(AppSettings&)>& change) {
    AppSettings* s = settings();
    if (!s)
        return;
    change(*s);
    try {
        services_->context().save();
    } catch (const std::exception& error) {
        // Rolled back before reloadState below, so the unsaved change is gone from the context
        // when the shared state is read again.
        services_->context().rollback();
        services_->setLastError(QStringLiteral("Could not save the setting: ") +
                                QString::fromUtf8(error.what()));
    }
    services_->reloadState();
    services_->reminders().reschedule();
    // Emitted after a failed save as well, so QML reads the value again and doesn't keep showing
    // the rejected one.
    emit changed();
}

void LockScreenSettingsModel::setWindowHours(qint64 hours) {
    write([&](AppSettings& s) { s.setReminderWindowHours(hours); });
}

void LockScreenSettingsModel::setUpcomingDays(qint64 days) {
    write([&](AppSettings& s) { s.setReminderUpcomingDays(days); });
}

void LockScreenSettingsModel::setNotifications(bool on) {
    // write would return quietly without services, but the lines after it use them directly.
    if (!services_)
        return;
    write([&](AppSettings& s) { s.setReminderNotifications(on); });
    if (!on)
        return;
    if (services_->reminders().notificationSettings() != NotificationAuthorization::authorized)
        services_->showPermissions();
    // write has rescheduled once already, before the authorization was looked at; this second pass
    // comes after that check and the permissions window.
    services_->reminders().reschedule();
}
