#pragma once

#include "platform/xdg/DesktopEntry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The installed applications: every Application entry under the applications/
// folder of each XDG data folder. Read once, on first use, and again after
// `refresh()`.
//
// - An id is the path below applications/ with '/' turned into '-'
//   (kde4/konsole.desktop is "kde4-konsole"); the first folder that has an id
//   wins, so the user's own entries override the system's.
// - A Hidden entry deletes its id: later folders do not bring it back. An entry
//   that does not load (not an Application, TryExec missing) does not count, and
//   a later folder's entry of the same id is used instead.
// - Only files that really lie inside their applications/ folder are read: a
//   symbolic link leading out of it is skipped, as is a name outside the id
//   alphabet.
//
// Matching rules: ids are file names and compared exactly; WM_CLASS is compared
// without regard to case (toolkits capitalise it: "Firefox" for firefox.desktop);
// executables are file names and compared exactly. When several entries match,
// the one whose id is the matched name wins, then one shown in menus, then the
// earlier in folder and id order.
class DesktopCatalogue {
public:
    // `dataDirs` in order of precedence, $XDG_DATA_HOME first; `locale` as in LC_MESSAGES.
    DesktopCatalogue(QStringList dataDirs, QString locale);

    // $XDG_DATA_HOME (default ~/.local/share), then $XDG_DATA_DIRS (default
    // /usr/local/share:/usr/share).
    static QStringList dataDirsFromEnvironment();
    // LC_ALL, else LC_MESSAGES, else LANG.
    static QString localeFromEnvironment();

    // The next lookup reads the folders again. Entries handed out before are invalid then.
    void refresh() { loaded_ = false; }

    // Every installed entry, in folder then id order.
    const QList<DesktopEntry>& entries();
    // Lookups give null when nothing matches (and for an invalid id).
    const DesktopEntry* entry(const QString& id);
    const DesktopEntry* byStartupWMClass(const QString& wmClass);
    const DesktopEntry* byFileName(const QString& wmClass);
    const DesktopEntry* byExecutable(const QString& programFileName);

private:
    void load();
    void scan(const QString& root, const QString& dir, const QString& prefix, int depth);
    const DesktopEntry* best(const QHash<QString, QList<qsizetype>>& index, const QString& key);

    QStringList dataDirs_;
    QString locale_;
    bool loaded_ = false;
    QList<DesktopEntry> entries_;
    QHash<QString, qsizetype> byId_;
    QHash<QString, QList<qsizetype>> byWmClass_; // case-folded StartupWMClass
    QHash<QString, QList<qsizetype>> byFoldedId_;
    QHash<QString, QList<qsizetype>> byProgram_;
    QSet<QString> claimedIds_;  // ids already decided while loading, Hidden ones included
    QSet<QString> visitedDirs_; // canonical folders, against symlink loops
};
