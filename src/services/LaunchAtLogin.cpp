/*
 * Caches the platform's login item status and answers both properties from that copy. The copy is
 * taken at construction and again by each refresh, which signals a change.
 */
#include "services/LaunchAtLogin.h"

namespace {

bool isRegistered(LoginItem::Status status) {
    return status == LoginItem::Status::enabled || status == LoginItem::Status::requiresApproval;
}

} // namespace

LaunchAtLogin::LaunchAtLogin(LoginItem& item, QObject* parent)
    : QObject(parent), item_(item), status_(item.status()) {}

bool LaunchAtLogin::isOn() const {
    return isRegistered(status_);
}

bool LaunchAtLogin::needsApproval() const {
    return status_ == LoginItem::Status::requiresApproval;
}

void LaunchAtLogin::setEnabled(bool on) {
    try {
        item_.setEnabled(on);
    } catch (...) {
        // Read again before rethrowing, so the properties show what the system really holds after
        // a refusal.
        refresh();
        throw;
    }
    refresh();
}

void LaunchAtLogin::refresh() {
    const LoginItem::Status now = item_.status();
    if (now == status_)
        return;
    status_ = now;
    emit statusChanged();
}
