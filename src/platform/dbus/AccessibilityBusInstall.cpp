#include "platform/dbus/AccessibilityBusInstall.h"

#include "platform/xdg/DesktopCatalogue.h"

#include <QFile>
#include <QFileInfo>

namespace AccessibilityBusInstall {

namespace {

// Service files are a few lines; anything longer is no service file.
constexpr qint64 kMaxServiceFile = 16 * 1024;

// The program of an Exec line: its first word (the launcher takes no quoting).
QString programOf(const QByteArray& service) {
    for (const QByteArray& raw : service.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.startsWith("Exec="))
            continue;
        const QString command = QString::fromUtf8(line.mid(5)).trimmed();
        return command.section(u' ', 0, 0);
    }
    return {};
}

} // namespace

QString launcherIn(const QStringList& dataDirs) {
    for (const QString& dir : dataDirs) {
        QFile service(dir + QStringLiteral("/dbus-1/services/org.a11y.Bus.service"));
        if (!service.open(QIODevice::ReadOnly))
            continue;
        const QString program = programOf(service.read(kMaxServiceFile));
        // The first file found is the one the bus uses, whatever it names.
        const QFileInfo info(program);
        if (info.isAbsolute() && info.isFile() && info.isExecutable())
            return program;
        return {};
    }
    return {};
}

QString launcher() {
    QStringList dirs = DesktopCatalogue::dataDirsFromEnvironment();
    // The session bus looks there whatever the data folders say.
    if (!dirs.contains(QStringLiteral("/usr/share")))
        dirs.append(QStringLiteral("/usr/share"));
    return launcherIn(dirs);
}

} // namespace AccessibilityBusInstall

QString AccessibilityBusInstall::whatToDo(const QString& launcher, bool tried) {
    if (launcher.isEmpty())
        return QStringLiteral("This desktop runs no accessibility bus. Install at-spi2-core, then "
                              "log out and in again.");
    if (tried)
        return QStringLiteral("The desktop's accessibility bus is installed but did not start. "
                              "Have your desktop run %1 when you log in (in its autostart "
                              "settings), then log out and in again.")
            .arg(launcher);
    return QStringLiteral("The desktop's accessibility bus is installed but not started.");
}
