#include "app/StoreFailureWindow.h"

#include "app/ImportExport.h"
#include "app/MainWindowController.h"
#include "app/QmlModule.h"

#include <QDir>
#include <QQuickItem>
#include <QStandardPaths>

StoreFailureWindow::StoreFailureWindow(QQmlEngine& engine, const QString& detail,
                                       const QString& backupPath,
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
        {{QStringLiteral("detail"), detail}, {QStringLiteral("backupPath"), backupPath}});
    window_->setMinimumSize(QSize(860, 560));
    window_->setFlag(Qt::WindowStaysOnTopHint);
    const QList<QQuickItem*> roots = window_->contentItem()->childItems();
    if (!roots.isEmpty()) {
        connect(roots.front(), SIGNAL(restoreRequested()), this, SLOT(restoreRequested()));
        connect(roots.front(), SIGNAL(startFreshConfirmed()), this, SLOT(startFreshConfirmed()));
    }
}

StoreFailureWindow::~StoreFailureWindow() = default;

void StoreFailureWindow::show() {
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void StoreFailureWindow::close() {
    window_->close();
}

std::optional<QString> StoreFailureWindow::chooseBackup() {
    return ImportExport::openJSON(QStringLiteral("Choose a Tessilor backup.json"), backupsFolder());
}

QString StoreFailureWindow::backupsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return {};
    const QString folder = QDir(documents).filePath(QStringLiteral("Tessilor/Backups"));
    return QDir().mkpath(folder) ? folder : QString();
}

void StoreFailureWindow::restoreRequested() {
    if (const std::optional<QString> file = chooseBackup_())
        onRestore_(*file);
}

void StoreFailureWindow::startFreshConfirmed() {
    onStartFresh_();
}
