#pragma once

#include "platform/ApplicationCatalogue.h"
#include "platform/xdg/DesktopCatalogue.h"

#include <QStringList>

#include <functional>

// The chooser's view of the desktop entries, and launching by id. A launch runs
// the entry's Exec as an argument list with its field codes removed: no shell
// ever sees it, and nothing from outside is put in place of a code.
class XdgApplicationCatalogue final : public ApplicationCatalogue {
public:
    // Starts a program detached; QProcess::startDetached unless a test replaces it.
    using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;

    // `catalogue` must outlive this object.
    explicit XdgApplicationCatalogue(DesktopCatalogue& catalogue, Starter starter = {});

    QList<ApplicationInfo> applications() override;
    ApplicationInfo nameAndIcon(const QString& id) override;
    bool isAbsentDefault(const QString& id) override;
    bool launch(const QString& id) override;
    void refresh() override { catalogue_.refresh(); }

private:
    // The installed entry for an id: its own; for a built-in default the first
    // installed one the alias table gives for it; for any other id the entry
    // whose StartupWMClass or file name is the id's last piece, case ignored.
    const DesktopEntry* resolve(const QString& id);

    DesktopCatalogue& catalogue_;
    Starter starter_;
};
