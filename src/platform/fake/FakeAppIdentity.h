#pragma once

#include "platform/AppIdentity.h"

#include <QHash>
#include <QSet>

// Identities the test scripts: windows by pid, processes, names and aliases.
class FakeAppIdentity final : public AppIdentity {
public:
    std::optional<QString> appIdOfWindow(const WindowIdentity& window) override {
        ++windowLookups;
        if (window.gtkApplicationId)
            return window.gtkApplicationId;
        return appIdOfProcess(window.pid);
    }
    std::optional<QString> appIdOfProcess(qint64 pid) override {
        const auto found = processes.constFind(pid);
        return found == processes.cend() ? std::nullopt : std::optional<QString>(*found);
    }
    QString displayName(const QString& appId) override { return names.value(appId, appId); }
    bool sameApp(const QString& storedId, const QString& appId) const override {
        return storedId == appId || aliases.contains({storedId, appId}) ||
               aliases.contains({appId, storedId});
    }

    // Adds a pair of ids that name the same application, either way round.
    void addAlias(const QString& a, const QString& b) { aliases.insert({a, b}); }

    QHash<qint64, QString> processes; // pid → app id
    QHash<QString, QString> names;    // app id → display name
    QSet<QPair<QString, QString>> aliases;
    int windowLookups = 0;
};
