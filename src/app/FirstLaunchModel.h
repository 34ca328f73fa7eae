#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AppServices;
class LaunchAtLogin;

// What the first-launch and permissions window shows and does: whether
// Tessilor can lock (an X11 session), may post notifications and starts at
// login, the buttons that ask for each, and the footer that hands control back
// to the window's owner once onboarding is recorded as done. The states are read again by refresh(), which the
// view runs every second while it is shown. Main thread only.
class FirstLaunchModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool trusted READ trusted NOTIFY statesChanged)
    Q_PROPERTY(QString trustMissingReason READ trustMissingReason NOTIFY statesChanged)
    Q_PROPERTY(bool tabsOffered READ tabsOffered CONSTANT)
    Q_PROPERTY(bool tabsOn READ tabsOn NOTIFY statesChanged)
    Q_PROPERTY(bool tabsAvailable READ tabsAvailable NOTIFY statesChanged)
    Q_PROPERTY(QString tabsError READ tabsError NOTIFY statesChanged)
    Q_PROPERTY(QString tabsAction READ tabsAction NOTIFY statesChanged)
    Q_PROPERTY(bool notifications READ notifications NOTIFY statesChanged)
    Q_PROPERTY(bool login READ login NOTIFY statesChanged)
    Q_PROPERTY(bool highlightAccessibility READ highlightAccessibility NOTIFY highlightChanged)
    Q_PROPERTY(bool firstRun READ firstRun NOTIFY statesChanged)
    Q_PROPERTY(int reminderWindowHours READ reminderWindowHours NOTIFY statesChanged)
    Q_PROPERTY(QString loginError READ loginError NOTIFY loginErrorChanged)
    Q_PROPERTY(QString notificationsError READ notificationsError NOTIFY notificationsErrorChanged)
    Q_PROPERTY(QString enterError READ enterError NOTIFY enterErrorChanged)

public:
    // The states start false until the first refresh.
    FirstLaunchModel(AppServices& services, bool highlightAccessibility,
                     std::function<void()> onEnter, QObject* parent = nullptr);
    ~FirstLaunchModel() override;

    bool trusted() const { return trusted_; }
    QString trustMissingReason() const { return trustMissingReason_; }
    // Reading browser tabs: offered where the desktop's accessibility switch
    // is known; on while the switch is; available unless the desktop has no
    // accessibility bus; the error of the last "Turn on".
    bool tabsOffered() const;
    bool tabsOn() const;
    bool tabsAvailable() const;
    QString tabsError() const;
    // The card's button: "Turn on" while the switch is off, or off with a
    // bus that switching on may start; "Start" for that bus while the
    // desktop's setting is already on; none when it can do nothing.
    QString tabsAction() const;
    bool notifications() const { return notifications_; }
    bool login() const { return login_; }
    bool highlightAccessibility() const { return highlight_; }
    // No settings yet, or onboarding not done.
    bool firstRun() const { return firstRun_; }
    // 36 when the settings cannot be read.
    int reminderWindowHours() const { return reminderWindowHours_; }
    QString loginError() const { return loginError_; }
    // What "Allow" found missing; empty before it is pressed and once granted.
    QString notificationsError() const { return notificationsError_; }
    // Why the footer button could not record onboarding; empty otherwise.
    QString enterError() const { return enterError_; }

    void setHighlightAccessibility(bool on);
    void setOnEnter(std::function<void()> onEnter) { onEnter_ = std::move(onEnter); }

    // Reads every state afresh.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void checkAgain();
    Q_INVOKABLE void allowNotifications();
    // Turns the desktop's accessibility on, or starts its bus; the state
    // follows when it answers.
    Q_INVOKABLE void turnOnTabReading();
    // Registers the login item and records the wish in the settings; a
    // failure goes to the container's last error and shows on the card.
    Q_INVOKABLE void turnOnLogin();
    // The footer button: records onboarding as done, then runs the owner's
    // callback. A failed save is rolled back and shown in enterError, and the
    // window stays as it is.
    Q_INVOKABLE void enter();

signals:
    void statesChanged();
    void highlightChanged();
    void loginErrorChanged();
    void notificationsErrorChanged();
    void enterErrorChanged();

private:
    void setLoginError(const QString& text);
    void setNotificationsError(const QString& text);
    void setEnterError(const QString& text);

    AppServices& services_;
    std::unique_ptr<LaunchAtLogin> launchAtLogin_;
    bool highlight_;
    std::function<void()> onEnter_;
    bool trusted_ = false;
    QString trustMissingReason_;
    bool notifications_ = false;
    bool login_ = false;
    bool firstRun_ = true;
    int reminderWindowHours_ = 36;
    QString loginError_;
    QString notificationsError_;
    QString enterError_;
};
