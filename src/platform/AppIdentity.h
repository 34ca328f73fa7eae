#pragma once

#include <QString>

#include <optional>

// What a window says about its application.
struct WindowIdentity {
    qint64 pid = 0;                          // 0 when unknown
    std::optional<QString> gtkApplicationId; // _GTK_APPLICATION_ID
    QString wmClassInstance;                 // WM_CLASS, first part
    QString wmClassName;                     // WM_CLASS, second part
};

// Tessilor's own id: the name of its desktop entry.
inline QString tessilorAppId() {
    return QStringLiteral("tessilor");
}

// Applications are named by their desktop-entry id (the .desktop file name
// without the suffix: "firefox", "org.gnome.Terminal"). Stored lists keep any
// identifier; `sameApp` matches them through the alias table in both
// directions, so a default such as "com.google.Chrome" names google-chrome.
class AppIdentity {
public:
    AppIdentity() = default;
    AppIdentity(const AppIdentity&) = delete;
    AppIdentity& operator=(const AppIdentity&) = delete;
    virtual ~AppIdentity() = default;

    // _GTK_APPLICATION_ID, then WM_CLASS against installed entries'
    // StartupWMClass and file names, then the process's executable against Exec.
    virtual std::optional<QString> appIdOfWindow(const WindowIdentity& window) = 0;
    virtual std::optional<QString> appIdOfProcess(qint64 pid) = 0;
    // The entry's name, or the id itself when it has none.
    virtual QString displayName(const QString& appId) = 0;
    // Whether a stored identifier names this application.
    virtual bool sameApp(const QString& storedId, const QString& appId) const = 0;
};
