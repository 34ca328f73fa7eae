#include "app/FirstLaunchModel.h"

#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "platform/AccessibilityPermission.h"
#include "platform/AccessibilitySwitch.h"
#include "reminders/ReminderNotifier.h"
#include "services/AppServices.h"
#include "services/LaunchAtLogin.h"
#include "store/StoreContainer.h"

#include <exception>

FirstLaunchModel::FirstLaunchModel(AppServices& services, bool highlightAccessibility,
                                   std::function<void()> onEnter, QObject* parent)
    : QObject(parent), services_(services),
      launchAtLogin_(std::make_unique<LaunchAtLogin>(services.loginItem())),
      highlight_(highlightAccessibility), onEnter_(std::move(onEnter)) {
    if (AccessibilitySwitch* tabs = services_.accessibilitySwitch())
        connect(tabs, &AccessibilitySwitch::changed, this, &FirstLaunchModel::statesChanged);
}

bool FirstLaunchModel::tabsOffered() const {
    return services_.accessibilitySwitch() != nullptr;
}

bool FirstLaunchModel::tabsOn() const {
    const AccessibilitySwitch* tabs = services_.accessibilitySwitch();
    return tabs && tabs->state() == AccessibilitySwitch::State::on;
}

bool FirstLaunchModel::tabsAvailable() const {
    const AccessibilitySwitch* tabs = services_.accessibilitySwitch();
    return tabs && tabs->state() != AccessibilitySwitch::State::missing;
}

QString FirstLaunchModel::tabsError() const {
    const AccessibilitySwitch* tabs = services_.accessibilitySwitch();
    return tabs ? tabs->error() : QString();
}

QString FirstLaunchModel::tabsAction() const {
    const AccessibilitySwitch* tabs = services_.accessibilitySwitch();
    if (!tabs)
        return {};
    switch (tabs->state()) {
    case AccessibilitySwitch::State::off:
        return QStringLiteral("Turn on");
    case AccessibilitySwitch::State::missing:
        if (!tabs->canStart())
            return {};
        return tabs->settingOn() ? QStringLiteral("Start") : QStringLiteral("Turn on");
    case AccessibilitySwitch::State::on:
    case AccessibilitySwitch::State::unknown:
        break;
    }
    return {};
}

void FirstLaunchModel::turnOnTabReading() {
    if (AccessibilitySwitch* tabs = services_.accessibilitySwitch())
        tabs->turnOn();
}

FirstLaunchModel::~FirstLaunchModel() = default;

void FirstLaunchModel::setHighlightAccessibility(bool on) {
    if (highlight_ == on)
        return;
    highlight_ = on;
    emit highlightChanged();
}

void FirstLaunchModel::refresh() {
    if (AccessibilitySwitch* tabs = services_.accessibilitySwitch())
        tabs->refresh(); // its answer comes through changed()
    AccessibilityPermission& permission = services_.permission();
    const bool trusted = permission.isTrusted();
    const QString reason = trusted ? QString() : permission.missingReason();
    launchAtLogin_->refresh();
    const bool login = launchAtLogin_->isOn();
    const bool notifications =
        services_.reminders().notificationSettings() == NotificationAuthorization::authorized;
    bool firstRun = true;
    int hours = 36;
    try {
        const AppSettings* settings = TessilorStore::settings(services_.context());
        firstRun = !settings->onboardingDone();
        hours = int(settings->reminderWindowHours());
    } catch (const std::exception&) {
        // Read as a first run with the default window.
    }
    if (notifications)
        setNotificationsError({});
    if (trusted == trusted_ && reason == trustMissingReason_ && login == login_ &&
        notifications == notifications_ && firstRun == firstRun_ && hours == reminderWindowHours_)
        return;
    trusted_ = trusted;
    trustMissingReason_ = reason;
    login_ = login;
    notifications_ = notifications;
    firstRun_ = firstRun;
    reminderWindowHours_ = hours;
    emit statesChanged();
}

void FirstLaunchModel::checkAgain() {
    refresh();
}

void FirstLaunchModel::allowNotifications() {
    const bool granted = services_.reminders().requestAuthorization();
    if (granted) {
        setNotificationsError({});
    } else {
        const QString reason = services_.reminders().unavailableReason();
        setNotificationsError(
            (reason.isEmpty() ? QStringLiteral("Notifications cannot be shown.") : reason) +
            QStringLiteral(" Start your desktop's notification service (or install one, such as "
                           "notification-daemon or dunst), then press Allow again."));
    }
    if (granted == notifications_)
        return;
    notifications_ = granted;
    emit statesChanged();
}

void FirstLaunchModel::turnOnLogin() {
    try {
        launchAtLogin_->setEnabled(true);
    } catch (const LoginItemError& error) {
        services_.setLastError(error.message());
        setLoginError(error.message());
        refresh();
        return;
    }
    try {
        TessilorStore::settings(services_.context())->setLaunchAtLogin(true);
        services_.context().save();
        setLoginError({});
    } catch (const std::exception& error) {
        // Tessilor does start at login; only the record of the wish failed,
        // and a change that cannot be saved is not left pending.
        services_.context().rollback();
        const QString text = QString::fromUtf8(error.what());
        services_.setLastError(text);
        setLoginError(text);
    }
    refresh();
}

void FirstLaunchModel::enter() {
    ModelContext& context = services_.context();
    try {
        AppSettings* settings = TessilorStore::settings(context);
        settings->setOnboardingDone(true);
        settings->setAccessibilityExplained(true);
        context.save();
    } catch (const std::exception& error) {
        context.rollback();
        setEnterError(QStringLiteral("Could not record that setup is done: ") +
                      QString::fromUtf8(error.what()));
        return;
    }
    setEnterError({});
    if (onEnter_)
        onEnter_();
}

void FirstLaunchModel::setEnterError(const QString& text) {
    if (enterError_ == text)
        return;
    enterError_ = text;
    emit enterErrorChanged();
}

void FirstLaunchModel::setNotificationsError(const QString& text) {
    if (notificationsError_ == text)
        return;
    notificationsError_ = text;
    emit notificationsErrorChanged();
}

void FirstLaunchModel::setLoginError(const QString& text) {
    if (loginError_ == text)
        return;
    loginError_ = text;
    emit loginErrorChanged();
}
