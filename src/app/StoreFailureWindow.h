#pragma once

#include "app/TessilorWindow.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

// The window shown alone when the store cannot be opened: the failure, the
// copy of the unopened store, and the two ways out, which it hands to its
// owner. It touches no file and never closes itself. It stays above other
// windows so it is not lost behind them, except while the backup chooser is
// open, which must come to the front. Main thread only.
class StoreFailureWindow final : public QObject {
    Q_OBJECT

public:
    // Asks for the backup file to restore; none when the user cancels.
    using BackupChooser = std::function<std::optional<QString>()>;

    // `detail` is shown verbatim; `backupPath` is the copy's path, or "none",
    // and `copySaved` whether there is one. `onRestore` gets the chosen backup
    // file, `onStartFresh` runs after the confirming press; each may run more
    // than once.
    StoreFailureWindow(QQmlEngine& engine, const QString& detail, const QString& backupPath,
                       bool copySaved, std::function<void(const QString& backupFile)> onRestore,
                       std::function<void()> onStartFresh,
                       BackupChooser chooseBackup = StoreFailureWindow::chooseBackup);
    ~StoreFailureWindow() override;

    // Shows the window in front and asks for the focus.
    void show();
    // After a restore that left notes: the window shows them, with what was
    // recovered, in place of the failure, and one way on. `onContinue` runs
    // when the user goes on, by the button or by closing the window.
    void showRestoreNotes(const QString& recovered, const QStringList& notes,
                          std::function<void()> onContinue);
    // Closes the window; onClosedByUser does not run.
    void close();
    // Runs when the user closes the window (its close button, the window manager).
    void setOnClosedByUser(std::function<void()> onClosed) { onClosedByUser_ = std::move(onClosed); }
    TessilorWindow& window() const { return *window_; }

    // The file dialog: JSON files only, opening in the backups folder when it
    // can be made, else in the platform's choice.
    static std::optional<QString> chooseBackup();
    // The folder backups are written to (BackupWriter's); empty when it
    // cannot be made.
    static QString backupsFolder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void restoreRequested();
    void startFreshConfirmed();
    void continueRequested();

private:
    std::function<void(const QString&)> onRestore_;
    std::function<void()> onStartFresh_;
    std::function<void()> onClosedByUser_;
    std::function<void()> onContinue_;
    BackupChooser chooseBackup_;
    bool closingByOwner_ = false;
    std::unique_ptr<TessilorWindow> window_;
};
