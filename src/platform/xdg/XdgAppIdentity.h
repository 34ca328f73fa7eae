#pragma once

#include "platform/AppIdentity.h"
#include "platform/xdg/DesktopCatalogue.h"

#include <QStringList>

// Resolves windows and processes to desktop-entry ids through the installed
// entries.
//
// A window's _GTK_APPLICATION_ID is the application's own statement of its id.
// When it names an installed entry it is taken at once; when it names none, the
// WM_CLASS and executable rules get their chance first (some applications'
// GApplication id differs from their entry's name), and the id is the answer
// only when they find nothing. An id outside the desktop-id alphabet is ignored.
class XdgAppIdentity final : public AppIdentity {
public:
    // `catalogue` must outlive this object; `procRoot` is where /proc lies.
    explicit XdgAppIdentity(DesktopCatalogue& catalogue,
                            QString procRoot = QStringLiteral("/proc"));

    std::optional<QString> appIdOfWindow(const WindowIdentity& window) override;
    std::optional<QString> appIdOfProcess(qint64 pid) override;
    QString displayName(const QString& appId) override;
    // Equal, or one is a portable id standing for the other in the alias table.
    bool sameApp(const QString& storedId, const QString& appId) const override;

    // The file names the process runs as: its executable, then its argv[0]
    // when that differs. Empty when the process is gone or unreadable.
    QStringList executableNames(qint64 pid) const;

private:
    DesktopCatalogue& catalogue_;
    QString procRoot_;
};
