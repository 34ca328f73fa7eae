#include "platform/xdg/XdgApplicationCatalogue.h"

#include "platform/xdg/AliasTable.h"

#include <QCollator>
#include <QProcess>

#include <algorithm>

namespace {

ApplicationInfo infoOf(const DesktopEntry& e) {
    return {e.id, e.name.isEmpty() ? e.id : e.name, e.icon};
}

} // namespace

XdgApplicationCatalogue::XdgApplicationCatalogue(DesktopCatalogue& catalogue, Starter starter)
    : catalogue_(catalogue), starter_(std::move(starter)) {
    if (!starter_) {
        starter_ = [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        };
    }
}

QList<ApplicationInfo> XdgApplicationCatalogue::applications() {
    QList<ApplicationInfo> list;
    for (const DesktopEntry& e : catalogue_.entries()) {
        if (!e.noDisplay)
            list << infoOf(e);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.id < b.id;
    });
    return list;
}

ApplicationInfo XdgApplicationCatalogue::nameAndIcon(const QString& id) {
    if (const DesktopEntry* e = resolve(id))
        return infoOf(*e);
    return {id, fallbackApplicationName(id), QString()};
}

bool XdgApplicationCatalogue::isAbsentDefault(const QString& id) {
    return AliasTable::isPortable(id) && resolve(id) == nullptr;
}

bool XdgApplicationCatalogue::launch(const QString& id) {
    const DesktopEntry* e = resolve(id);
    if (!e)
        return false;
    QStringList arguments = e->execArguments();
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    return starter_(program, arguments);
}

const DesktopEntry* XdgApplicationCatalogue::resolve(const QString& id) {
    if (const DesktopEntry* e = catalogue_.entry(id))
        return e;
    if (AliasTable::isPortable(id)) {
        for (const QString& desktopId : AliasTable::desktopIdsFor(id)) {
            if (const DesktopEntry* e = catalogue_.entry(desktopId))
                return e;
        }
        return nullptr;
    }
    // Another packaging's spelling of an installed application, matched as a
    // window's class is: "org.videolan.VLC" is vlc.desktop by its last piece,
    // and "vlc" is org.videolan.VLC.desktop by its StartupWMClass.
    const QString name = fallbackApplicationName(id);
    if (const DesktopEntry* e = catalogue_.byStartupWMClass(name))
        return e;
    return catalogue_.byFileName(name);
}
