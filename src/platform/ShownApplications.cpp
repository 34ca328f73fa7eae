#include "platform/ShownApplications.h"

QList<ApplicationInfo> shownApplications(ApplicationCatalogue* catalogue, const QStringList& ids) {
    QList<ApplicationInfo> shown;
    for (const QString& id : ids) {
        if (!catalogue) {
            shown.append({id, fallbackApplicationName(id), QString()});
            continue;
        }
        if (catalogue->isAbsentDefault(id))
            continue;
        ApplicationInfo info = catalogue->nameAndIcon(id);
        info.id = id;
        shown.append(info);
    }
    return shown;
}
