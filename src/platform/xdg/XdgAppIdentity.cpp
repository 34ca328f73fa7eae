#include "platform/xdg/XdgAppIdentity.h"

#include "platform/xdg/AliasTable.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString fileName(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

XdgAppIdentity::XdgAppIdentity(DesktopCatalogue& catalogue, QString procRoot)
    : catalogue_(catalogue), procRoot_(std::move(procRoot)) {}

std::optional<QString> XdgAppIdentity::appIdOfWindow(const WindowIdentity& window) {
    std::optional<QString> stated;
    if (window.gtkApplicationId && isValidDesktopId(*window.gtkApplicationId)) {
        if (catalogue_.entry(*window.gtkApplicationId))
            return window.gtkApplicationId;
        stated = window.gtkApplicationId;
    }
    // The class names the application; the instance often names the binary or a role.
    const QString classes[] = {window.wmClassName, window.wmClassInstance};
    for (const QString& wmClass : classes) {
        if (const DesktopEntry* e = catalogue_.byStartupWMClass(wmClass))
            return e->id;
    }
    for (const QString& wmClass : classes) {
        if (const DesktopEntry* e = catalogue_.byFileName(wmClass))
            return e->id;
    }
    if (auto byProcess = appIdOfProcess(window.pid))
        return byProcess;
    return stated;
}

std::optional<QString> XdgAppIdentity::appIdOfProcess(qint64 pid) {
    for (const QString& name : executableNames(pid)) {
        if (const DesktopEntry* e = catalogue_.byExecutable(name))
            return e->id;
    }
    return std::nullopt;
}

QString XdgAppIdentity::displayName(const QString& appId) {
    const DesktopEntry* e = catalogue_.entry(appId);
    return e && !e->name.isEmpty() ? e->name : appId;
}

bool XdgAppIdentity::sameApp(const QString& storedId, const QString& appId) const {
    return storedId == appId || AliasTable::related(storedId, appId);
}

QStringList XdgAppIdentity::executableNames(qint64 pid) const {
    if (pid <= 0)
        return {};
    const QString dir = procRoot_ + u'/' + QString::number(pid);
    QStringList names;
    QString exe = fileName(QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget());
    // A program replaced by an upgrade while running still names itself.
    if (exe.endsWith(QStringLiteral(" (deleted)")))
        exe.chop(10);
    if (!exe.isEmpty())
        names << exe;
    QFile cmdline(dir + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray text = cmdline.read(64 * 1024);
        const QString argv0 = fileName(QString::fromLocal8Bit(text.left(text.indexOf('\0'))));
        if (!argv0.isEmpty() && !names.contains(argv0))
            names << argv0;
    }
    return names;
}
