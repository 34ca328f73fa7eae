#include "platform/ShownApplications.h"

#include <QHash>

QList<ShownApplication> shownApplications(ApplicationCatalogue* catalogue, const QStringList& ids) {
    QList<ShownApplication> shown;
    // The place in `shown` of each application, by the id the catalogue
    // answers with (the installed entry's, else the id asked for).
    QHash<QString, qsizetype> places;
    for (const QString& id : ids) {
        ApplicationInfo info;
        if (!catalogue) {
            info = {id, fallbackApplicationName(id), QString()};
        } else if (catalogue->isAbsentDefault(id)) {
            continue;
        } else {
            info = catalogue->nameAndIcon(id);
        }
        const auto place = places.constFind(info.id);
        if (place != places.cend()) {
            shown[*place].storedIds.append(id);
            continue;
        }
        places.insert(info.id, shown.size());
        info.id = id;
        shown.append({info, {id}});
    }
    return shown;
}
