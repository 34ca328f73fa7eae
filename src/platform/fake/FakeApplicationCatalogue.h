#pragma once

#include "platform/ApplicationCatalogue.h"

#include <QStringList>

// Installed applications the test lists by hand, in the order given; launches
// are recorded, and succeed for listed ids unless `launchFails`.
class FakeApplicationCatalogue final : public ApplicationCatalogue {
public:
    QList<ApplicationInfo> applications() override { return installed; }
    ApplicationInfo nameAndIcon(const QString& id) override {
        for (const ApplicationInfo& app : installed) {
            if (app.id == id)
                return app;
        }
        return {id, fallbackApplicationName(id), QString()};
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
};
