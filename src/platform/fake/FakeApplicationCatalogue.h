#pragma once

#include "platform/ApplicationCatalogue.h"
#include "platform/xdg/AliasTable.h"

#include <QStringList>

// Installed applications the test lists by hand, in the order given; a
// built-in default names the first installed application the alias table
// gives for it, as on Linux. Launches are recorded, and succeed for listed
// ids unless `launchFails`.
class FakeApplicationCatalogue final : public ApplicationCatalogue {
public:
    QList<ApplicationInfo> applications() override { return installed; }
    ApplicationInfo nameAndIcon(const QString& id) override {
        if (const ApplicationInfo* app = resolve(id))
            return *app;
        return {id, fallbackApplicationName(id), QString()};
    }
    bool isAbsentDefault(const QString& id) override {
        return AliasTable::isPortable(id) && resolve(id) == nullptr;
    }
    bool launch(const QString& id) override {
        launched << id;
        if (launchFails)
            return false;
        for (const ApplicationInfo& app : installed) {
            if (app.id == id)
                return true;
        }
        return false;
    }
    void refresh() override { ++refreshes; }

    QList<ApplicationInfo> installed;
    bool launchFails = false;
    QStringList launched;
    int refreshes = 0;

private:
    const ApplicationInfo* find(const QString& id) const {
        for (const ApplicationInfo& app : installed) {
            if (app.id == id)
                return &app;
        }
        return nullptr;
    }
    const ApplicationInfo* resolve(const QString& id) const {
        if (const ApplicationInfo* app = find(id))
            return app;
        for (const QString& desktopId : AliasTable::desktopIdsFor(id)) {
            if (const ApplicationInfo* app = find(desktopId))
                return app;
        }
        return nullptr;
    }
};
