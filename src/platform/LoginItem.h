#pragma once

#include <QString>

#include <stdexcept>

// Why the system refused to register or unregister the login item: where
// (a file or a service) and the system's own reason.
class LoginItemError : public std::runtime_error {
public:
    LoginItemError(QString location, QString reason)
        : std::runtime_error((location + QStringLiteral(": ") + reason).toStdString()),
          location_(std::move(location)), reason_(std::move(reason)) {}

    const QString& location() const { return location_; }
    const QString& reason() const { return reason_; }
    // "location: reason", for the user.
    QString message() const { return location_ + QStringLiteral(": ") + reason_; }

private:
    QString location_;
    QString reason_;
};

// Launching Tessilor when the user logs in. The system keeps the state and
// Tessilor keeps no flag of its own: every question reads the status afresh.
// On Linux: an XDG autostart entry.
class LoginItem {
public:
    enum class Status {
        notRegistered,
        enabled,
        requiresApproval, // registered, but waiting for the user to allow it
        notFound,         // registered for a Tessilor that is no longer there
    };

    LoginItem() = default;
    LoginItem(const LoginItem&) = delete;
    LoginItem& operator=(const LoginItem&) = delete;
    virtual ~LoginItem() = default;

    virtual Status status() const = 0;

    bool isOn() const {
        const Status s = status();
        return s == Status::enabled || s == Status::requiresApproval;
    }
    bool needsApproval() const { return status() == Status::requiresApproval; }

    // Calls the system only when the status differs from the wish, so asking
    // twice for the same state is harmless. Throws LoginItemError, unchanged,
    // when the system refuses: the caller decides how to tell the user.
    void setEnabled(bool on) {
        const Status s = status();
        const bool registered = s == Status::enabled || s == Status::requiresApproval;
        if (on && !registered)
            registerItem();
        else if (!on && registered)
            unregisterItem();
    }

protected:
    virtual void registerItem() = 0;
    virtual void unregisterItem() = 0;
};
