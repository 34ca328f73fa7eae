/*
 * Shows a failed store opening in a QML window and turns the view's signals into calls on
 * callbacks the owner supplied. The constructor creates the window, passes the failure in as
 * initial properties and connects the root item's signals to the slots here. After a restore that
 * left notes, the same root item gets new properties, so one window serves both stages. An event
 * filter on the window tells a close by the user from one asked for through close().
 */
#include "app/StoreFailureWindow.h"

#include "app/MainWindowController.h"
#include "app/QmlModule.h"
#include "backup/BackupWriter.h"
#include "services/ImportExport.h"

#include <QEvent>
#include <QQuickItem>

StoreFailureWindow::StoreFailureWindow(QQmlEngine& engine, const QString& detail,
                                       const QString& backupPath, bool copySaved,
                                       std::function<void(const QString&)> onRestore,
                                       std::function<void()> onStartFresh,
                                       BackupChooser chooseBackup)
    : onRestore_(std::move(onRestore)), onStartFresh_(std::move(onStartFresh)),
      chooseBackup_(std::move(chooseBackup)) {
    window_ = MainWindowController::makeWindow(
        engine, QmlModule::fileUrl(QStringLiteral("ui/shell/StoreErrorView.qml")),
        QStringLiteral("Tessilor"),
        WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Miniaturizable |
            WindowStyle::Resizable,
        860, 560,
        {{QStringLiteral("detail"), detail},
         {QStringLiteral("backupPath"), backupPath},
         {QStringLiteral("copySaved"), copySaved}});
    window_->setMinimumSize(QSize(860, 560));
    window_->setFlag(Qt::WindowStaysOnTopHint);
    window_->installEventFilter(this);
    // The signals are declared in QML, so they are connected by name at run time: a renamed signal
    // or slot still compiles, and the connection just fails.
    const QList<QQuickItem*> roots = window_->contentItem()->childItems();
    if (!roots.isEmpty()) {
        connect(roots.front(), SIGNAL(restoreRequested()), this, SLOT(restoreRequested()));
        connect(roots.front(), SIGNAL(startFreshConfirmed()), this, SLOT(startFreshConfirmed()));
        connect(roots.front(), SIGNAL(continueRequested()), this, SLOT(continueRequested()));
    }
}

StoreFailureWindow::~StoreFailureWindow() = default;

void StoreFailureWindow::show() {
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void StoreFailureWindow::showRestoreNotes(const QString& recovered, const QStringList& notes,
                                          std::function<void()> onContinue) {
    onContinue_ = std::move(onContinue);
    // The store is restored by now: closing the window goes on too.
    onClosedByUser_ = onContinue_;
    const QList<QQuickItem*> roots = window_->contentItem()->childItems();
    if (!roots.isEmpty()) {
        // The notes reach the view as one string, one note per line; an empty list gives an empty
        // string.
        roots.front()->setProperty("restoredMessage", recovered);
        roots.front()->setProperty("notes", notes.join(QLatin1Char('\n')));
    }
    show();
}

void StoreFailureWindow::continueRequested() {
    if (onContinue_)
        onContinue_();
}

bool StoreFailureWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter runs before the window handles the event, so the callback is called while the
    // window is still open. The base class returns false, which lets the close go ahead.
    if (event->type() == QEvent::Close && !closingByOwner_ && onClosedByUser_)
        onClosedByUser_();
    return QObject::eventFilter(watched, event);
}

void StoreFailureWindow::close() {
    // The flag has to span the call, because the filter sees the close event while
    // window_->close() runs.
    closingByOwner_ = true;
    window_->close();
    closingByOwner_ = false;
}

std::optional<QString> StoreFailureWindow::chooseBackup() {
    return ImportExport::openJSON(QStringLiteral("Choose a Tessilor backup.json"), backupsFolder());
}

QString StoreFailureWindow::backupsFolder() {
    try {
        return BackupWriter::backupsDirectory();
    } catch (const std::exception&) {
        return {}; // the dialog opens where the platform chooses
    }
}

void StoreFailureWindow::restoreRequested() {
    // The chooser is an ordinary window: above one kept on top it would never
    // be seen, and the window would look frozen.
    window_->setFlag(Qt::WindowStaysOnTopHint, false);
    const std::optional<QString> file = chooseBackup_();
    window_->setFlag(Qt::WindowStaysOnTopHint, true);
    // On cancel nothing is called, and the window stays up for another choice.
    if (file)
        onRestore_(*file);
}

void StoreFailureWindow::startFreshConfirmed() {
    onStartFresh_();
}
