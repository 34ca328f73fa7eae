#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppServices;
class AppSettings;

// The reminder settings of the lock screen, as the reminders screen shows
// them: how long before its due time a reminder is asked, how far ahead a
// lock lists reminders, and whether reminders are also notifications. Each
// change is saved (or rolled back and shown), the shared state reloaded and
// the reminder notifications rescheduled. Main thread only.
class LockScreenSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY changed)
    Q_PROPERTY(QVariantList windowChoices READ windowChoices CONSTANT)
    Q_PROPERTY(QVariantList upcomingChoices READ upcomingChoices CONSTANT)
    Q_PROPERTY(qint64 windowHours READ windowHours NOTIFY changed)
    Q_PROPERTY(qint64 upcomingDays READ upcomingDays NOTIFY changed)
    Q_PROPERTY(bool notifications READ notifications NOTIFY changed)

public:
    explicit LockScreenSettingsModel(QObject* parent = nullptr);
    explicit LockScreenSettingsModel(AppServices& services, QObject* parent = nullptr);

    static QVariantList windowChoices();
    static QVariantList upcomingChoices();
    // 36, 10 and off when the settings cannot be read.
    qint64 windowHours() const;
    qint64 upcomingDays() const;
    bool notifications() const;

    Q_INVOKABLE void setWindowHours(qint64 hours);
    Q_INVOKABLE void setUpcomingDays(qint64 days);
    // Switching on also checks that notifications can show, and opens the
    // permissions window when they cannot.
    Q_INVOKABLE void setNotifications(bool on);

signals:
    void changed();

private:
    QObject* servicesObject() const;
    void setServicesObject(QObject* services);
    AppSettings* settings() const;
    void write(const std::function<void(AppSettings&)>& change);

    QPointer<AppServices> services_;
};
