/*
 * Finds fonts by name and loads font files into Qt's process-wide font database.
 * registerBundledFonts() passes the files of each installed folder to registerFontFiles(), which
 * notes the outcome of each path in a shared table. font() only queries the database, so a bundled
 * face can be found by name only after that registration. The table has no lock, so keep
 * registration on one thread.
 */
#include "start/FontFaces.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QStandardPaths>

namespace FontFaces {

namespace {

enum class Registration { Registered, Failed };

// Process-wide, like the font database itself: files already tried.
QHash<QString, Registration>& registrations() {
    static QHash<QString, Registration> tried;
    return tried;
}

bool familyInstalled(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QFont sized(QFont font, qreal pixelSize) {
    // Qt takes a whole pixel size above zero, so 0.3 rounds to 0 and is raised to 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    return font;
}

} // namespace

QStringList fontFilesIn(const QString& folder) {
    QStringList files;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        files << info.absoluteFilePath();
    return files;
}

int registerFontFiles(const QStringList& files) {
    int registered = 0;
    for (const QString& file : files) {
        // The absolute path is the key, so a relative and a full spelling of one file count as the
        // same file.
        const QString path = QFileInfo(file).absoluteFilePath();
        if (registrations().contains(path))
            continue;
        if (QFontDatabase::addApplicationFont(path) >= 0) {
            registrations().insert(path, Registration::Registered);
            ++registered;
        } else {
            // Failures are remembered too, which is what keeps a second call from trying and
            // logging the file again.
            registrations().insert(path, Registration::Failed);
            qWarning().noquote() << QStringLiteral("Font registration failed for %1: not a readable font file")
                                        .arg(QFileInfo(path).fileName());
        }
    }
    return registered;
}

void registerBundledFonts() {
    // Installed where fontconfig looks, the faces are known already; reading
    // the files again would only slow the start.
    if (familyInstalled(QStringLiteral("Gentium Plus")))
        return;
    const QStringList folders = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("fonts/truetype/gentiumplus"),
        QStandardPaths::LocateDirectory);
    for (const QString& folder : folders)
        registerFontFiles(fontFilesIn(folder));
}

QFont font(const QString& name, qreal pixelSize) {
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty()) {
        if (familyInstalled(trimmed))
            return sized(QFont(trimmed), pixelSize);
        // A face named "FamilyWithoutSpaces-Style", such as "GentiumPlus-Bold".
        const qsizetype dash = trimmed.lastIndexOf(u'-');
        // Splitting at the last dash lets the family part contain dashes itself; a name that
        // starts with its only dash has no family and falls through to the system font.
        if (dash > 0) {
            const QString compact = trimmed.left(dash);
            const QString style = trimmed.mid(dash + 1);
            for (const QString& family : QFontDatabase::families()) {
                // "GentiumPlus-Bold" gives "GentiumPlus" and "Bold"; the installed "Gentium Plus"
                // matches once its spaces are removed. The copy is needed because remove() changes
                // the string it is called on.
                if (QString(family).remove(u' ').compare(compact, Qt::CaseInsensitive) != 0)
                    continue;
                if (QFontDatabase::styles(family).contains(style, Qt::CaseInsensitive)) {
                    // The 12 is only a point size the call requires; sized() replaces it.
                    QFont face = QFontDatabase::font(family, style, 12);
                    return sized(face, pixelSize);
                }
            }
        }
    }
    return sized(QGuiApplication::font(), pixelSize);
}

QFont rounded(qreal pixelSize) {
    QFont bold = sized(QGuiApplication::font(), pixelSize);
    bold.setWeight(QFont::Bold);
    return bold;
}

} // namespace FontFaces
