#pragma once

#include "formats/ImportKind.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppServices;

// A file of one import page's kind handed to Tessilor (opened with it, or
// dropped on the main window) as the page comes into view or while it is
// shown. A page with nothing of the user's on it takes the file at once; a
// page with an import under way (a review, or text changed by hand) asks
// first, and the file waits in AppServices' pending import until the answer.
// Main thread only.
class HandedImport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by its import page")
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    using HoldsWork = std::function<bool()>;
    using Take = std::function<void(const QString& text)>;

    HandedImport(ImportKind kind, HoldsWork holdsWork, Take take, QObject* parent);
    ~HandedImport() override;

    // Follows the pending import of these services from now on, starting
    // with the one waiting now.
    void setServices(AppServices* services);
    // Looks at the pending import: takes a file of this kind, asks about it,
    // or withdraws a question whose file is no longer waiting.
    void offer();

    bool asking() const { return asking_; }
    QString title() const;

    // The answers: the waiting file replaces the import under way, or is
    // dropped and the import under way stays.
    Q_INVOKABLE void load();
    Q_INVOKABLE void keep();

signals:
    void askingChanged();

private:
    // The waiting text of this kind, or none; `found` tells an import of this
    // kind without text (an import button) from none at all.
    std::optional<QString> waiting(bool* found = nullptr) const;
    void withdraw();
    // Takes the waiting file, or with `askOverWork` asks first over work.
    void settle(bool askOverWork);
    void setAsking(bool asking);

    ImportKind kind_;
    HoldsWork holdsWork_;
    Take take_;
    QPointer<AppServices> services_;
    QMetaObject::Connection following_;
    bool asking_ = false;
};
