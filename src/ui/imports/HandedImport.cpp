/*
 * Decides whether a pending import of one kind is taken, held behind a question or dropped. Each
 * pendingImportChanged from the followed services runs offer(), which shares settle() with load();
 * they differ only in whether work under way makes it ask first.
 */
#include "ui/imports/HandedImport.h"

#include "services/AppServices.h"

HandedImport::HandedImport(ImportKind kind, HoldsWork holdsWork, Take take, QObject* parent)
    : QObject(parent), kind_(kind), holdsWork_(std::move(holdsWork)), take_(std::move(take)) {}

HandedImport::~HandedImport() {
    disconnect(following_);
}

void HandedImport::setServices(AppServices* services) {
    // Setting the same services again adds no second connection, but still looks at what is
    // waiting.
    if (services_ != services) {
        disconnect(following_);
        services_ = services;
        if (services_)
            following_ = connect(services_, &AppServices::pendingImportChanged, this,
                                 &HandedImport::offer);
    }
    offer();
}

QString HandedImport::title() const {
    return QStringLiteral("Another %1 file was opened").arg(rawValue(kind_));
}

std::optional<QString> HandedImport::waiting(bool* found) const {
    const bool mine = services_ && services_->pendingImport() && services_->pendingImport()->kind == kind_;
    if (found)
        *found = mine;
    return mine ? services_->pendingImport()->text : std::nullopt;
}

// Callers check waiting() first; it finds something only while services_ is set.
void HandedImport::withdraw() {
    setAsking(false);
    // Notifies again: the call that follows finds nothing waiting.
    services_->setPendingImport(std::nullopt);
}

void HandedImport::offer() {
    settle(true);
}

void HandedImport::load() {
    settle(false);
}

void HandedImport::settle(bool askOverWork) {
    bool found = false;
    const std::optional<QString> text = waiting(&found);
    if (!found) {
        setAsking(false);
        return;
    }
    // An import without text has nothing to replace the work with, so it is withdrawn without a
    // question.
    if (askOverWork && text && holdsWork_()) {
        setAsking(true);
        return;
    }
    // Taken before the question goes, so nothing it covered comes back first.
    if (text)
        take_(*text);
    withdraw();
}

void HandedImport::keep() {
    bool found = false;
    waiting(&found);
    // A pending import of another kind is left where it is.
    if (found)
        withdraw();
}

void HandedImport::setAsking(bool asking) {
    if (asking_ == asking)
        return;
    asking_ = asking;
    emit askingChanged();
}
