#pragma once

#include "platform/LoginItem.h"

#include <QObject>

// The login item as the settings screen and the first-launch window see it:
// whether Tessilor starts at login (or waits for the user's approval to), read
// from the platform each time and announced only when it changes. Tessilor
// keeps no flag of its own.
class LaunchAtLogin : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool on READ isOn NOTIFY statusChanged)
    Q_PROPERTY(bool needsApproval READ needsApproval NOTIFY statusChanged)

public:
    explicit LaunchAtLogin(LoginItem& item, QObject* parent = nullptr);

    bool isOn() const;
    bool needsApproval() const;

    // Registers or unregisters when the status differs from the wish. Throws
    // LoginItemError unchanged when the system refuses; the status is read
    // again either way.
    void setEnabled(bool on);
    // Reads the status again (the user may have changed it outside Tessilor).
    Q_INVOKABLE void refresh();

signals:
    void statusChanged();

private:
    LoginItem& item_;
    LoginItem::Status status_;
};
