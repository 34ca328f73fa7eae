/*
 * Switches starting at login on and off through an autostart desktop entry, and derives the
 * current state from the files on disk. The user's file is looked at first, then the system
 * directories in order, and the first file found decides. Switching off asks the same question of
 * the system directories alone to choose between deleting the user's file and overwriting it with
 * a hidden one. Nothing is cached, so edits by other programs show at the next call, and failed
 * writes or removals throw LoginItemError.
 */
#include "platform/xdg/AutostartLoginItem.h"

#include "platform/xdg/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

// The user's and the system's entry must share this name, since that is what lets the one override
// the other.
const QString entryFileName = QStringLiteral("tessilor.desktop");

bool programExists(const QString& program) {
    if (program.isEmpty())
        return false;
    // A value with a slash is taken as a path, a bare name is searched for in PATH. The isFile()
    // test matters because directories usually have the execute bit too.
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// None when there is no file at `path`.
std::optional<LoginItem::Status> statusOfFile(const QString& path) {
    // A missing file and an unusable one differ: none lets the caller try the next directory,
    // while a file that cannot be read as an entry gives notRegistered and ends the search.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const auto entry = DesktopEntry::read(path, QStringLiteral("C"));
    // Tested before the program, so an entry that is switched off reports notRegistered even when
    // its program is gone too.
    if (!entry || entry->hidden || !entry->autostartEnabled)
        return LoginItem::Status::notRegistered;
    const QStringList arguments = entry->execArguments();
    if (arguments.isEmpty() || !programExists(arguments.first()))
        return LoginItem::Status::notFound;
    return LoginItem::Status::enabled;
}

} // namespace

AutostartLoginItem::AutostartLoginItem(QString configHome, QStringList configDirs,
                                       QString executable)
    : configHome_(std::move(configHome)), configDirs_(std::move(configDirs)),
      executable_(std::move(executable)) {}

AutostartLoginItem::AutostartLoginItem()
    : AutostartLoginItem(configHomeFromEnvironment(), configDirsFromEnvironment(),
                         runningExecutable()) {}

QString AutostartLoginItem::configHomeFromEnvironment() {
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Relative values are invalid and ignored.
    return home.startsWith(u'/') ? home : QDir::homePath() + QStringLiteral("/.config");
}

QStringList AutostartLoginItem::configDirsFromEnvironment() {
    QStringList dirs;
    // Order is kept, as earlier directories take precedence. "etc:/opt/xdg" leaves only
    // "/opt/xdg"; when no absolute path remains, the default applies.
    for (const QString& dir :
         qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts)) {
        if (dir.startsWith(u'/'))
            dirs << dir;
    }
    return dirs.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")} : dirs;
}

QString AutostartLoginItem::runningExecutable() {
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    return appImage.startsWith(u'/') ? appImage : QCoreApplication::applicationFilePath();
}

QString AutostartLoginItem::entryPath() const {
    return configHome_ + QStringLiteral("/autostart/") + entryFileName;
}

LoginItem::Status AutostartLoginItem::status() const {
    // This tests whether a file was found, not what it says: a Hidden user entry ends the search
    // here and masks an enabled system one.
    if (const auto own = statusOfFile(entryPath()))
        return *own;
    for (const QString& dir : configDirs_) {
        if (const auto system = statusOfFile(dir + QStringLiteral("/autostart/") + entryFileName))
            return *system;
    }
    return Status::notRegistered;
}

QByteArray AutostartLoginItem::entryText(bool hidden) const {
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Tessilor\n"
                                  "Comment=Starts Tessilor when you log in\n"
                                  "Icon=tessilor\n"
                                  "Terminal=false\n");
    // Exec is parsed as a command line with quoting rules of its own, so the path cannot go in
    // raw.
    text += QStringLiteral("Exec=") + DesktopEntryText::quoteExecArgument(executable_) + u'\n';
    text += hidden ? QStringLiteral("Hidden=true\n")
                   : QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

void AutostartLoginItem::registerItem() {
    // Replaces whatever is there, including a Hidden entry left by an earlier switch-off.
    write(entryText());
}

void AutostartLoginItem::unregisterItem() {
    if (systemEntryWouldStart()) {
        write(entryText(true));
        return;
    }
    QFile file(entryPath());
    // remove() also fails when there is no file; the second test lets that pass, so switching off
    // twice does no harm.
    if (!file.remove() && file.exists())
        throw LoginItemError(entryPath(), file.errorString());
}

bool AutostartLoginItem::systemEntryWouldStart() const {
    // The user's own file is left out on purpose, as the question is what would happen without it.
    // The first directory holding the entry settles it: if that one is disabled, an enabled entry
    // in a later directory is not considered.
    for (const QString& dir : configDirs_) {
        if (const auto system = statusOfFile(dir + QStringLiteral("/autostart/") + entryFileName))
            return *system == Status::enabled;
    }
    return false;
}

void AutostartLoginItem::write(const QByteArray& text) const {
    const QString dir = QFileInfo(entryPath()).path();
    std::error_code error;
    // A fresh account may have no autostart folder yet; one that already exists is not an error.
    std::filesystem::create_directories(dir.toStdString(), error);
    if (error)
        throw LoginItemError(dir, QString::fromStdString(error.message()));
    // The text goes to a temporary file that commit() renames into place, so a reader sees the old
    // entry or the complete new one. After a failure before that, the old entry stays.
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw LoginItemError(entryPath(), file.errorString());
}
