#pragma once

#include "platform/LoginItem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The login item as an XDG autostart entry, $XDG_CONFIG_HOME/autostart/tessilor.desktop.
//
// Status, read from the files every time:
// - the user's entry decides when it exists: enabled when it would start a
//   program that is there; not found when its program is gone (Tessilor was
//   moved or removed), so switching on writes it anew; not registered when it
//   is Hidden, switched off by the desktop's start-up settings
//   (X-GNOME-Autostart-enabled=false) or not an entry at all;
// - otherwise an entry of the same name in $XDG_CONFIG_DIRS/autostart (a
//   system-wide one) decides the same way; otherwise not registered.
// Autostart has no approval step, so the status is never "requires approval".
//
// Switching on writes the user's entry atomically, starting the running
// executable. Switching off removes it, unless a system-wide entry would then
// start Tessilor anyway: then the user's entry stays, Hidden, which the
// autostart rules honour as "deleted".
class AutostartLoginItem final : public LoginItem {
public:
    // `configDirs` as $XDG_CONFIG_DIRS in order; `executable` is what the entry starts.
    AutostartLoginItem(QString configHome, QStringList configDirs, QString executable);
    // From the environment and the running process.
    AutostartLoginItem();

    // $XDG_CONFIG_HOME, default ~/.config.
    static QString configHomeFromEnvironment();
    // $XDG_CONFIG_DIRS, default /etc/xdg.
    static QStringList configDirsFromEnvironment();
    // The file the user started: $APPIMAGE inside an AppImage (the running
    // binary lies in a mount that is gone after log-out), else the running executable.
    static QString runningExecutable();

    QString entryPath() const;
    Status status() const override;

    // The entry written when switching on.
    QByteArray entryText(bool hidden = false) const;

protected:
    void registerItem() override;
    void unregisterItem() override;

private:
    bool systemEntryWouldStart() const;
    void write(const QByteArray& text) const;

    QString configHome_;
    QStringList configDirs_;
    QString executable_;
};
