#pragma once

#include "model/AppSettings.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppServices;

class LaunchAtLogin;
class QSettings;

// The settings screen: every setting of the one settings record, each
// control's change stored at once through update(). A change is one unit of
// work: saved, or rolled back with the failure in the container's last error,
// so what the screen shows is always what is stored. Every value is read again
// after each change (`reloaded`). Main thread only.
class SettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY servicesChanged)
    Q_PROPERTY(int reloadToken READ reloadToken NOTIFY reloaded)
    Q_PROPERTY(bool loaded READ loaded NOTIFY reloaded)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    // Buffer ladder
    Q_PROPERTY(QVariantList rungMinutes READ rungMinutes NOTIFY reloaded)
    Q_PROPERTY(QStringList rungColours READ rungColours CONSTANT)
    Q_PROPERTY(bool penaltyMode READ penaltyMode NOTIFY reloaded)
    Q_PROPERTY(QString penaltyDetail READ penaltyDetail NOTIFY reloaded)
    Q_PROPERTY(QString ladderMessage READ ladderMessage NOTIFY ladderMessageChanged)
    // When not to interrupt
    Q_PROPERTY(QVariantList typingChoices READ typingChoices CONSTANT)
    Q_PROPERTY(qint64 typingSeconds READ typingSeconds NOTIFY reloaded)
    Q_PROPERTY(int videoChoice READ videoChoice NOTIFY reloaded)
    Q_PROPERTY(bool waitDuringCalls READ waitDuringCalls NOTIFY reloaded)
    Q_PROPERTY(QVariantList offTimeBlocks READ offTimeBlocks NOTIFY reloaded)
    // The stored blocks that can hold a lock back (a new, empty one cannot).
    Q_PROPERTY(int activeOffTimeCount READ activeOffTimeCount NOTIFY reloaded)
    Q_PROPERTY(bool manageOffTime READ manageOffTime WRITE setManageOffTime NOTIFY manageOffTimeChanged)
    // Applications: each {id, name, icon}; a default this system has nothing
    // for is left out (it stays stored).
    Q_PROPERTY(QVariantList callApps READ callApps NOTIFY reloaded)
    Q_PROPERTY(QVariantList allowedApps READ allowedApps NOTIFY reloaded)
    // Decks: each {id, name, detail, share, enabled}
    Q_PROPERTY(QVariantList decks READ decks NOTIFY decksChanged)
    Q_PROPERTY(bool sharesAdjustable READ sharesAdjustable NOTIFY decksChanged)
    Q_PROPERTY(QVariantList questionGapChoices READ questionGapChoices CONSTANT)
    Q_PROPERTY(qint64 questionGap READ questionGap NOTIFY reloaded)
    // Sabbath, calendar and data
    Q_PROPERTY(bool sabbathMode READ sabbathMode NOTIFY reloaded)
    Q_PROPERTY(QVariantList calendarStartHours READ calendarStartHours CONSTANT)
    Q_PROPERTY(qint64 calendarStartHour READ calendarStartHour NOTIFY reloaded)
    Q_PROPERTY(QDateTime activeStart READ activeStart NOTIFY reloaded)
    Q_PROPERTY(QDateTime activeEnd READ activeEnd NOTIFY reloaded)
    // Follows the state record wherever a backup is written (the lock too).
    Q_PROPERTY(QString backupStatus READ backupStatus NOTIFY backupStatusChanged)
    // System
    Q_PROPERTY(QString accessibilityDetail READ accessibilityDetail NOTIFY reloaded)
    Q_PROPERTY(bool tabsOffered READ tabsOffered NOTIFY servicesChanged)
    Q_PROPERTY(bool tabsOn READ tabsOn NOTIFY tabsChanged)
    Q_PROPERTY(bool tabsSwitchable READ tabsSwitchable NOTIFY tabsChanged)
    Q_PROPERTY(QString tabsDetail READ tabsDetail NOTIFY tabsChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY reloaded)
    Q_PROPERTY(QVariant loginDetail READ loginDetail NOTIFY reloaded)
    Q_PROPERTY(bool menuBarIcon READ menuBarIcon NOTIFY reloaded)
    // Debug
    Q_PROPERTY(bool debugVisible READ debugVisible NOTIFY reloaded)
    Q_PROPERTY(bool debugSunday READ debugSunday NOTIFY reloaded)

public:
    // For QML: set `services` before load().
    explicit SettingsModel(QObject* parent = nullptr);
    // `settings` (the user defaults of the debug keys) must outlive the model;
    // none uses the application's own.
    SettingsModel(AppServices& services, QSettings* settings = nullptr, QObject* parent = nullptr);
    ~SettingsModel() override;

    // Reads the settings record, the login item and the permission afresh, as
    // the screen comes into view.
    Q_INVOKABLE void load();

    // The update rule: get the record, apply the change, save (a failure is
    // rolled back and shown), reload the shared state, raise reloadToken.
    void update(const std::function<void(AppSettings&)>& change);

    // Buffer ladder. editRungMinutes reads what was typed on a rung when the
    // edit ends: stores a new number, or refuses with ladderMessage.
    Q_INVOKABLE void editRungMinutes(int position, const QString& text);
    Q_INVOKABLE void setRungMinutes(int position, qint64 minutes);
    Q_INVOKABLE void setPenaltyMode(bool on);

    // When not to interrupt.
    Q_INVOKABLE void setTypingSeconds(qint64 seconds);
    Q_INVOKABLE void setVideoChoice(int position);
    Q_INVOKABLE void setWaitDuringCalls(bool on);
    // The whole list, each {weekdays: [1…7], start, end}.
    Q_INVOKABLE void setOffTimeBlocks(const QVariantList& blocks);

    // Applications.
    Q_INVOKABLE void addCallApp(const QString& id);
    Q_INVOKABLE void removeCallApp(const QString& id);
    Q_INVOKABLE void addAllowedApp(const QString& id);
    Q_INVOKABLE void removeAllowedApp(const QString& id);

    // Decks.
    Q_INVOKABLE void setDeckShare(const QString& deckID, int percent);
    Q_INVOKABLE void setQuestionGap(qint64 percent);

    // Sabbath, calendar and data.
    Q_INVOKABLE void setSabbathMode(bool on);
    Q_INVOKABLE void setCalendarStartHour(qint64 hour);
    Q_INVOKABLE void setActiveStart(const QDateTime& date);
    Q_INVOKABLE void setActiveEnd(const QDateTime& date);
    Q_INVOKABLE void backUpNow();
    // Writes the full backup into `folder`; asks for one when empty.
    Q_INVOKABLE void writeFullBackup(const QString& folder = {});
    // 0 deck, 1 schedule, 2 reminders, 3 settings.
    Q_INVOKABLE void queueImport(int kind);

    // System.
    Q_INVOKABLE void showPermissions();
    // Turns the desktop's accessibility on or off, for reading browser tabs.
    Q_INVOKABLE void setTabReading(bool on);
    Q_INVOKABLE void setLaunchAtLogin(bool on);
    Q_INVOKABLE void setMenuBarIcon(bool on);

    // Debug.
    Q_INVOKABLE void setDebugSunday(bool on);
    Q_INVOKABLE void lockNow();
    // Opens the event viewer (one window for the process).
    Q_INVOKABLE void showRecentEvents();
    Q_INVOKABLE void exportSettings();

    int reloadToken() const { return reloadToken_; }
    bool loaded() const { return record_ != nullptr; }
    QString message() const { return message_; }
    QString lastError() const;
    QVariantList rungMinutes() const;
    QStringList rungColours() const;
    bool penaltyMode() const;
    QString penaltyDetail() const;
    QString ladderMessage() const { return ladderMessage_; }
    static QVariantList typingChoices();
    qint64 typingSeconds() const;
    int videoChoice() const;
    bool waitDuringCalls() const;
    QVariantList offTimeBlocks() const;
    int activeOffTimeCount() const;
    bool manageOffTime() const { return manageOffTime_; }
    void setManageOffTime(bool open);
    QVariantList callApps() const;
    QVariantList allowedApps() const;
    QVariantList decks() const { return decks_; }
    bool sharesAdjustable() const { return activeDecks_ > 1; }
    static QVariantList questionGapChoices();
    qint64 questionGap() const;
    bool sabbathMode() const;
    static QVariantList calendarStartHours();
    qint64 calendarStartHour() const;
    QDateTime activeStart() const;
    QDateTime activeEnd() const;
    QString backupStatus() const;
    QString accessibilityDetail() const;
    // The desktop's accessibility switch, as it stands now.
    bool tabsOffered() const;
    bool tabsOn() const;
    // Not while the desktop is being asked.
    bool tabsSwitchable() const;
    QString tabsDetail() const;
    bool launchAtLogin() const { return launchAtLogin_; }
    QVariant loginDetail() const;
    bool menuBarIcon() const;
    bool debugVisible() const;
    bool debugSunday() const;

signals:
    void servicesChanged();
    void reloaded();
    void messageChanged();
    void lastErrorChanged();
    void ladderMessageChanged();
    void manageOffTimeChanged();
    void decksChanged();
    void tabsChanged();
    void backupStatusChanged();

private:
    QObject* servicesObject() const;
    void setServicesObject(QObject* services);
    void attach(AppServices* services);
    void raise();
    void setMessage(const QString& text);
    void setLadderMessage(const QString& text);
    void setError(const QString& text);
    void reloadDecks();
    QVariantList appRows(const QStringList& ids) const;
    // `ids` without `id` and every other id that shows in the same chip.
    QStringList removingApp(const QStringList& ids, const QString& id) const;
    QDateTime now() const;

    QPointer<AppServices> services_;
    std::unique_ptr<QSettings> ownSettings_;
    QSettings* settings_ = nullptr;
    std::unique_ptr<LaunchAtLogin> login_;
    QPointer<AppSettings> record_;
    int reloadToken_ = 0;
    QString message_;
    QString ladderMessage_;
    bool manageOffTime_ = false;
    bool launchAtLogin_ = false;
    bool accessibilityTrusted_ = false;
    QVariantList decks_;
    int activeDecks_ = 0;
    QHash<QString, double> weights_;
    QSet<QString> active_;
};
