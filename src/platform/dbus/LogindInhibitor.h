#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

// Keeps logind from acting on the power, suspend and hibernate keys while a
// lock or a lockdown is in force: a "block" inhibitor, held as long as
// Tessilor keeps the file descriptor logind returns, and let go by closing it.
// The request is asynchronous, so the main thread never waits on the system bus.
// Where logind is missing or refuses, the reason is logged once and Tessilor
// goes on without it.
class LogindInhibitor : public QObject {
    Q_OBJECT

public:
    explicit LogindInhibitor(const QDBusConnection& bus = QDBusConnection::systemBus(),
                             QObject* parent = nullptr);
    ~LogindInhibitor() override;

    // Asks for the inhibitor unless it is held or asked for already.
    void acquire();
    // Closes the descriptor; one still on its way is closed when it arrives.
    void release();

    bool isWanted() const { return wanted_; }
    bool isHeld() const { return descriptor_.isValid(); }

signals:
    void heldChanged(bool held);

private:
    void received(const QDBusUnixFileDescriptor& descriptor);
    void failed(const QString& reason);

    QDBusConnection bus_;
    QDBusUnixFileDescriptor descriptor_;
    bool wanted_ = false;
    bool asking_ = false;
    bool warned_ = false;
};
