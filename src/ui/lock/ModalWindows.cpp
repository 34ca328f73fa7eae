#include "ui/lock/ModalWindows.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QWindow>

namespace ModalWindows {

void cancelAll() {
    // Each window is tried once, so one that stays cannot hold the loop.
    QList<QWindow*> tried;
    while (QWindow* modal = QGuiApplication::modalWindow()) {
        if (tried.contains(modal))
            return;
        tried.append(modal);
        // A dialog is rejected, as its Cancel button does; any other window is hidden.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->windowHandle() == modal)
            dialog->reject();
        else
            modal->hide();
    }
}

} // namespace ModalWindows
