/*
 * Collects the desktop entries found under the data directories and looks them up by id, window
 * class, file name or program. The first lookup that needs them runs load(), which scans the
 * directories in order of precedence and then builds hash indexes holding positions in entries_.
 * An id claimed by an earlier directory is not taken from a later one. Where several entries share
 * a key, best() picks one by rank. Returned pointers lead into entries_ and hold only until load()
 * runs again.
 */
#include "platform/xdg/DesktopCatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Deeper than any real menu layout; stops a pathological tree.
constexpr int maxDepth = 8;

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

bool isInside(const QString& canonicalPath, const QString& canonicalRoot) {
    // The added slash keeps "/usr/share/applications-old" from passing as inside
    // "/usr/share/applications". Both paths must be canonical for a plain prefix test to work.
    return canonicalPath.startsWith(canonicalRoot + u'/');
}

// TryExec names a program that must be installed for the entry to count.
bool tryExecFound(const QString& tryExec) {
    if (tryExec.isEmpty())
        return true;
    if (tryExec.startsWith(u'/')) {
        const QFileInfo info(tryExec);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

} // namespace

DesktopCatalogue::DesktopCatalogue(QStringList dataDirs, QString locale)
    : dataDirs_(std::move(dataDirs)), locale_(std::move(locale)) {}

QStringList DesktopCatalogue::dataDirsFromEnvironment() {
    QString home = env("XDG_DATA_HOME");
    if (!home.startsWith(u'/')) // relative values are invalid and ignored
        home = QDir::homePath() + QStringLiteral("/.local/share");
    // The user's directory comes first, so its entries win over system ones with the same id.
    QStringList dirs{home};
    QString system = env("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : system.split(u':', Qt::SkipEmptyParts)) {
        if (dir.startsWith(u'/') && !dirs.contains(dir))
            dirs << dir;
    }
    return dirs;
}

QString DesktopCatalogue::localeFromEnvironment() {
    // The usual locale precedence, with an empty variable treated as unset: an empty LC_ALL and
    // LANG=de_DE.UTF-8 give "de_DE.UTF-8".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = env(name);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("C");
}

const QList<DesktopEntry>& DesktopCatalogue::entries() {
    if (!loaded_)
        load();
    return entries_;
}

const DesktopEntry* DesktopCatalogue::entry(const QString& id) {
    if (!isValidDesktopId(id))
        return nullptr;
    if (!loaded_)
        load();
    const auto found = byId_.constFind(id);
    return found == byId_.cend() ? nullptr : &entries_[*found];
}

const DesktopEntry* DesktopCatalogue::byStartupWMClass(const QString& wmClass) {
    return best(byWmClass_, wmClass.toCaseFolded());
}

const DesktopEntry* DesktopCatalogue::byFileName(const QString& wmClass) {
    return best(byFoldedId_, wmClass.toCaseFolded());
}

const DesktopEntry* DesktopCatalogue::byExecutable(const QString& programFileName) {
    // The key is not case-folded, unlike the two lookups above, since program file names are
    // case-sensitive on Linux.
    return best(byProgram_, programFileName);
}

const DesktopEntry* DesktopCatalogue::best(const QHash<QString, QList<qsizetype>>& index,
                                           const QString& key) {
    if (key.isEmpty())
        return nullptr;
    // `index` refers to one of the members load() fills, so it has its contents afterwards even if
    // it was empty when passed in.
    if (!loaded_)
        load();
    const auto found = index.constFind(key);
    if (found == index.cend())
        return nullptr;
    // Candidates are in folder and id order already.
    const DesktopEntry* chosen = nullptr;
    int chosenRank = -1;
    const QString foldedKey = key.toCaseFolded();
    for (const qsizetype i : *found) {
        const DesktopEntry& candidate = entries_[i];
        // A matching id outweighs visibility: 3 for a visible entry whose id is the key, 2 for the
        // same with NoDisplay, 1 for another visible entry, 0 for the rest. For the key "firefox",
        // a NoDisplay "firefox" (2) beats a visible "firefox-esr" (1).
        const int rank =
            (candidate.id.toCaseFolded() == foldedKey ? 2 : 0) + (candidate.noDisplay ? 0 : 1);
        // Strictly greater, so on a tie the earlier candidate stays; starting from -1 lets even a
        // rank of 0 be chosen.
        if (rank > chosenRank) {
            chosen = &candidate;
            chosenRank = rank;
        }
    }
    return chosen;
}

void DesktopCatalogue::load() {
    entries_.clear();
    byId_.clear();
    byWmClass_.clear();
    byFoldedId_.clear();
    byProgram_.clear();
    claimedIds_.clear();
    visitedDirs_.clear();
    for (const QString& dataDir : dataDirs_) {
        const QString root =
            QFileInfo(dataDir + QStringLiteral("/applications")).canonicalFilePath();
        if (!root.isEmpty() && QFileInfo(root).isDir())
            scan(root, root, QString(), 0);
    }
    // Positions are added in rising order, which keeps each candidate list in the scan order that
    // best() relies on for ties.
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const DesktopEntry& e = entries_[i];
        byId_.insert(e.id, i);
        byFoldedId_[e.id.toCaseFolded()] << i;
        if (!e.startupWMClass.isEmpty())
            byWmClass_[e.startupWMClass.toCaseFolded()] << i;
        if (const QString program = e.execProgram(); !program.isEmpty())
            byProgram_[program] << i;
    }
    // Set even when nothing was found, so an empty catalogue is not scanned again at each lookup.
    loaded_ = true;
}

void DesktopCatalogue::scan(const QString& root, const QString& dir, const QString& prefix,
                            int depth) {
    // `dir` is canonical in each call, so a link back to a parent ends here, and a folder reached
    // from two data directories is read once.
    if (depth > maxDepth || visitedDirs_.contains(dir))
        return;
    visitedDirs_.insert(dir);
    // Files come before folders, so "kde-foo.desktop" claims the id "kde-foo" ahead of
    // "kde/foo.desktop", which maps to the same id.
    const QFileInfoList items =
        QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                QDir::Name | QDir::DirsLast);
    for (const QFileInfo& item : items) {
        // A link may point anywhere; only what resolves inside this applications/ counts.
        const QString target = item.canonicalFilePath();
        if (target.isEmpty() || !isInside(target, root))
            continue;
        if (item.isDir()) {
            // The prefix takes the name as listed, not the link's target: "kde/games/foo.desktop"
            // becomes "kde-games-foo".
            scan(root, target, prefix + item.fileName() + u'-', depth + 1);
            continue;
        }
        if (item.suffix() != u"desktop")
            continue;
        // completeBaseName() drops only the last suffix, so "org.gnome.Terminal.desktop" keeps its
        // inner dots.
        const QString id = prefix + item.completeBaseName();
        if (!isValidDesktopId(id) || claimedIds_.contains(id))
            continue;
        auto entry = DesktopEntry::read(target, locale_);
        if (!entry)
            continue;
        // A hidden entry claims its id without being listed, which is how a user's file removes a
        // system entry of the same id.
        if (entry->hidden) {
            claimedIds_.insert(id);
            continue;
        }
        // Skipped without claiming the id, so a later directory can still supply a working entry
        // for it; unreadable files above are treated the same way.
        if (!tryExecFound(entry->tryExec))
            continue;
        entry->id = id;
        claimedIds_.insert(id);
        entries_ << *entry;
    }
}
