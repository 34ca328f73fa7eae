#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One application as people see it. `iconName` is a theme icon name or an
// absolute image path (QIcon::fromTheme or a file, as the screen sees fit);
// empty when there is none.
struct ApplicationInfo {
    QString id;
    QString name;
    QString iconName;

    friend bool operator==(const ApplicationInfo&, const ApplicationInfo&) = default;
};

// The installed applications, for the application choosers and for naming
// the applications stored settings list. On Linux: the desktop entries of the
// XDG data folders.
class ApplicationCatalogue {
public:
    ApplicationCatalogue() = default;
    ApplicationCatalogue(const ApplicationCatalogue&) = delete;
    ApplicationCatalogue& operator=(const ApplicationCatalogue&) = delete;
    virtual ~ApplicationCatalogue() = default;

    // The applications a chooser offers (those hidden from menus left out),
    // sorted by name for the user's language.
    virtual QList<ApplicationInfo> applications() = 0;
    // The name and icon to show for an identifier. An identifier of an
    // installed application (directly, through the platform's aliases or as
    // another packaging spells it) gives its name and icon; any other gives no
    // icon and the last piece of the identifier split at dots, empty pieces
    // dropped, or the identifier itself when no piece remains
    // ("com.example.Notes" gives "Notes", "" gives ""). `id` in the answer is
    // the installed application's, else the one asked for.
    virtual ApplicationInfo nameAndIcon(const QString& id) = 0;
    // Whether `id` is a built-in default that names nothing installed here:
    // a default with no counterpart on this system, or whose counterparts are
    // all missing. Screens leave such an id out of the lists they show; the
    // stored lists keep it.
    virtual bool isAbsentDefault(const QString& id) = 0;
    // Starts the application; false when the id names no installed application
    // or it could not be started.
    virtual bool launch(const QString& id) = 0;
    // Reads the installed applications again (after the user installed one).
    virtual void refresh() = 0;
};

// The name of an identifier that names no installed application.
inline QString fallbackApplicationName(const QString& id) {
    const auto pieces = id.split(u'.', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? id : pieces.last();
}
