#pragma once

#include "services/MainSection.h"
#include "services/MenuBarIcon.h"
#include "services/TrayText.h"
#include "core/Calendar.h"
#include "formats/ImportKind.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AccessibilityPermission;
class AccessibilitySwitch;
class AppIdentity;
class ApplicationCatalogue;
class BackupWriting;
class BrowserURLWatcher;
class Clock;
class EventLog;
class Heartbeat;
class FrontTabReading;
class HandedFileQueue;
class KeyboardCapture;
class LockController;
class LoginItem;
class ModelContext;
class NotificationSchedule;
class NotificationService;
class OverlayPresenting;
class PresentationOptions;
class PresentationRequests;
class ReminderNotifier;
class SabbathEngine;
class SessionEngine;
class SessionPresenting;
class SystemProbing;
class SystemSignals;

// The root of the object graph: the store's one context, the event log and
// every engine, wired to one another when it is built, plus the state the
// tray item, the main window and its screens share. Built once a store is
// open and kept for the life of the process; the engines are built stopped.
// Main thread only. Every callback it installs is owned by it, so none runs
// once it is gone.
class AppServices final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int tier READ tier NOTIFY tierChanged)
    Q_PROPERTY(QDateTime nextInterruptAt READ nextInterruptAtValue NOTIFY nextInterruptAtChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(QString lastMessage READ lastMessageText NOTIFY lastMessageChanged)
    Q_PROPERTY(int requestedSection READ requestedSectionValue NOTIFY requestedSectionChanged)
    Q_PROPERTY(int navigationToken READ navigationToken NOTIFY navigationTokenChanged)
    Q_PROPERTY(QString deckBuilderEditing READ deckBuilderEditingText NOTIFY deckBuilderEditingChanged)
    Q_PROPERTY(QDateTime calendarAnchor READ calendarAnchorValue NOTIFY calendarAnchorChanged)

public:
    // What the desktop and the screens built around the container supply.
    struct Desktop {
        Clock& clock;
        std::function<Calendar()> calendar;
        SystemSignals& systemSignals;
        AccessibilityPermission& permission;
        SystemProbing& probes;
        KeyboardCapture& keyboard;
        PresentationRequests& presentation;
        AppIdentity& identity;
        NotificationService& notifications;
        LoginItem& loginItem;
        FrontTabReading& frontTab;
        // The lock screen and the session windows.
        OverlayPresenting& overlay;
        SessionPresenting& sessionPresenter;
        // Makes what a lock's weekly backup step writes with, over the store.
        std::function<std::unique_ptr<BackupWriting>(ModelContext&, EventLog&)> makeBackupWriter;
        // The "treat today as Sunday" switch of the rest-day engine.
        std::function<bool()> debugSunday = [] { return false; };
        // The installed applications, for the choosers; none lists nothing.
        ApplicationCatalogue* applications = nullptr;
        // The desktop's accessibility switch the tab reading needs; none
        // leaves it out of the permissions window and Settings.
        AccessibilitySwitch* accessibilitySwitch = nullptr;
    };

    // A JSON text waiting for its import screen; no text opens it empty.
    struct PendingImport {
        ImportKind kind = ImportKind::deck;
        std::optional<QString> text;
        friend bool operator==(const PendingImport&, const PendingImport&) = default;
    };

    // The reason prompt the long press asks for when it skips a question.
    struct ReasonPromptRequest {
        QString title;
        QString prompt;
        QString confirmLabel;
        std::function<void(const QString& reason)> onConfirm;
    };

    AppServices(std::unique_ptr<ModelContext> context, Desktop desktop, QObject* parent = nullptr);
    ~AppServices() override;

    ModelContext& context() { return *context_; }
    EventLog& events() { return *events_; }
    Heartbeat& heartbeat() { return *heartbeat_; }
    LockController& lock() { return *lock_; }
    SessionEngine& sessions() { return *sessions_; }
    SabbathEngine& sabbath() { return *sabbath_; }
    ReminderNotifier& reminders() { return *reminders_; }
    NotificationSchedule& notificationSchedule() { return *notificationSchedule_; }
    LoginItem& loginItem() { return desktop_.loginItem; }
    AccessibilityPermission& permission() { return desktop_.permission; }
    AccessibilitySwitch* accessibilitySwitch() { return desktop_.accessibilitySwitch; }
    SessionPresenting& sessionPresenter() { return desktop_.sessionPresenter; }
    OverlayPresenting& overlay() { return desktop_.overlay; }
    const Desktop& desktop() const { return desktop_; }

    // Question locks are held back: a session is open, or it is a rest day
    // not taken as an exception.
    bool interruptsSuppressed() const;

    // Starts the heartbeat and the engines, once, at launch. The engines that
    // hold question locks back take up what the last run left in the store
    // before the lock controller judges its first lock.
    void startEngines();

    // Copies the state record's rung and next interrupt time for the views.
    Q_INVOKABLE void reloadState();
    Q_INVOKABLE void clearLastError() { setLastError(std::nullopt); }

    // --- Commands ---

    // Queues the text for its import screen and opens the main window there.
    void queueImport(ImportKind kind, const std::optional<QString>& text);
    // A JSON file dropped on the main window or handed to the application:
    // read off the main thread, then queued or explained in `lastError`, in
    // the order the files came.
    Q_INVOKABLE void importFile(const QString& path);
    // A handed file is still being read.
    bool importsPending() const;
    // The tray's hold: the end-early dialog of a session, or the skip prompt
    // of an engaged lock.
    Q_INVOKABLE bool canLongPress() const;
    Q_INVOKABLE void longPress();
    void confirmSkip(const QString& reason);
    TrayText::NextLineInputs nextQuestionInputs(const QDateTime& now);
    MenuBarIcon::Inputs menuBarInputs(const QDateTime& now) const;
    MenuBarIcon::State menuBarState(const QDateTime& now) const {
        return MenuBarIcon::state(menuBarInputs(now));
    }
    // When the next question comes, as the tray's menu and tooltip say it.
    TrayText::NextLine nextQuestionLine(const QDateTime& now);
    // The same, as the sidebar's well says it.
    QString nextLockText(const QDateTime& now);

    // --- Shared state ---

    qint64 tierIndex() const { return tier_; }
    int tier() const { return int(tier_); }
    const std::optional<QDateTime>& nextInterruptAt() const { return nextInterruptAt_; }
    const std::optional<QString>& lastError() const { return lastError_; }
    void setLastError(const std::optional<QString>& text);
    const std::optional<QString>& lastMessage() const { return lastMessage_; }
    void setLastMessage(const std::optional<QString>& text);
    const std::optional<MainSection>& requestedSection() const { return requestedSection_; }
    void setRequestedSection(const std::optional<MainSection>& section);
    int navigationToken() const { return navigationToken_; }
    // Asking twice for one section is still seen.
    void advanceNavigation();
    const std::optional<QString>& deckBuilderEditing() const { return deckBuilderEditing_; }
    void setDeckBuilderEditing(const std::optional<QString>& deckID);
    const std::optional<PendingImport>& pendingImport() const { return pendingImport_; }
    void setPendingImport(const std::optional<PendingImport>& pending); // always notifies
    const std::optional<QDateTime>& calendarAnchor() const { return calendarAnchor_; }
    void setCalendarAnchor(const std::optional<QDateTime>& anchor);

    // Set by the application: show the permissions window, the main window,
    // a session's end-early and pause dialogs, the reason prompt over a lock.
    void setShowPermissions(std::function<void()> show);
    void setOpenMainWindow(std::function<void()> open);
    void setShowOverrideDialog(std::function<void()> show) { showOverrideDialog_ = std::move(show); }
    void setShowPauseDialog(std::function<void()> show) { showPauseDialog_ = std::move(show); }
    void setPresentReasonPrompt(std::function<void(const ReasonPromptRequest&)> present) {
        presentReasonPrompt_ = std::move(present);
    }
    // Opens the event viewer's window (or brings it to the front).
    void setShowEvents(std::function<void()> show) { showEvents_ = std::move(show); }
    Q_INVOKABLE void showEvents() { showEvents_(); }
    // Closes the tray's dropdown, when it is open.
    void setCloseDropdown(std::function<void()> close) { closeDropdown_ = std::move(close); }
    // Shows or hides the tray item at once (the menu-bar icon setting, switched or imported).
    void setShowTrayItem(std::function<void(bool)> show) { showTrayItem_ = std::move(show); }
    void showTrayItem(bool shown) { showTrayItem_(shown); }
    Q_INVOKABLE void showPermissions() { showPermissions_(); }
    Q_INVOKABLE void openMainWindow() { openMainWindow_(); }
    Q_INVOKABLE void showPauseDialog() { showPauseDialog_(); }

signals:
    void tierChanged();
    void nextInterruptAtChanged();
    void lastErrorChanged();
    void lastMessageChanged();
    void requestedSectionChanged();
    void navigationTokenChanged();
    void deckBuilderEditingChanged();
    void pendingImportChanged();
    void calendarAnchorChanged();
    void showPermissionsChanged();
    void openMainWindowChanged();

private:
    QDateTime nextInterruptAtValue() const { return nextInterruptAt_.value_or(QDateTime()); }
    QString lastErrorText() const { return lastError_.value_or(QString()); }
    QString lastMessageText() const { return lastMessage_.value_or(QString()); }
    int requestedSectionValue() const { return requestedSection_ ? int(*requestedSection_) : -1; }
    QString deckBuilderEditingText() const { return deckBuilderEditing_.value_or(QString()); }
    QDateTime calendarAnchorValue() const { return calendarAnchor_.value_or(QDateTime()); }

    Desktop desktop_;
    std::unique_ptr<ModelContext> context_;
    std::unique_ptr<EventLog> events_;
    std::unique_ptr<Heartbeat> heartbeat_;
    std::unique_ptr<PresentationOptions> presentationOptions_;
    std::unique_ptr<BackupWriting> backupWriter_;
    std::unique_ptr<LockController> lock_;
    std::unique_ptr<BrowserURLWatcher> browser_;
    std::unique_ptr<SessionEngine> sessions_;
    std::unique_ptr<SabbathEngine> sabbath_;
    std::unique_ptr<NotificationSchedule> notificationSchedule_;
    std::unique_ptr<ReminderNotifier> reminders_;
    std::unique_ptr<HandedFileQueue> handedFiles_;

    qint64 tier_ = 0;
    std::optional<QDateTime> nextInterruptAt_;
    std::optional<QString> lastError_;
    std::optional<QString> lastMessage_;
    std::optional<MainSection> requestedSection_;
    int navigationToken_ = 0;
    std::optional<QString> deckBuilderEditing_;
    std::optional<PendingImport> pendingImport_;
    std::optional<QDateTime> calendarAnchor_;

    std::function<void()> showPermissions_ = [] {};
    std::function<void()> openMainWindow_ = [] {};
    std::function<void()> showOverrideDialog_ = [] {};
    std::function<void()> showPauseDialog_ = [] {};
    std::function<void(const ReasonPromptRequest&)> presentReasonPrompt_ = [](const ReasonPromptRequest&) {};
    std::function<void()> closeDropdown_ = [] {};
    std::function<void(bool)> showTrayItem_ = [](bool) {};
    std::function<void()> showEvents_ = [] {};
};
