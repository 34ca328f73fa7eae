/*
 * Looks up an application's name and icon by id and drops one trailing ".app", matched in lower
 * case, from the name.
 */
#include "session/AppNames.h"

namespace AppNames {

QString withoutAppSuffix(const QString& name) {
    static const QString suffix = QStringLiteral(".app");
    return name.endsWith(suffix) ? name.chopped(suffix.size()) : name;
}

ApplicationInfo nameAndIcon(ApplicationCatalogue& catalogue, const QString& id) {
    ApplicationInfo info = catalogue.nameAndIcon(id);
    info.name = withoutAppSuffix(info.name);
    return info;
}

} // namespace AppNames
