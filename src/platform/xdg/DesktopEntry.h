#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A desktop-entry id: the .desktop file name without the suffix, with '-' for
// each folder below applications/. Ids reach us from windows, stored settings
// and files handed in, so only this alphabet is ever looked up or launched.
bool isValidDesktopId(const QString& id);

// The [Desktop Entry] group of one .desktop file of type Application: only the
// keys Tessilor uses. Other groups (desktop actions carry their own Name and
// Exec) and unknown keys are ignored.
struct DesktopEntry {
    QString id;   // set by whoever knows where the file lies
    QString name; // localised when the file has the locale's Name[xx]
    QString icon; // theme icon name or absolute path
    QString exec; // unescaped, still quoted and with its field codes
    QString tryExec;
    QString startupWMClass;
    bool noDisplay = false;
    bool hidden = false;          // "deleted": masks entries of the same id in later folders
    bool autostartEnabled = true; // X-GNOME-Autostart-enabled, for autostart entries

    // `locale` is a POSIX locale name (lang_COUNTRY.ENCODING@MODIFIER, as in
    // LC_MESSAGES). None when the text is not an Application entry.
    static std::optional<DesktopEntry> parse(const QByteArray& text, const QString& locale);
    // None when the file cannot be read, is larger than any real entry, or does not parse.
    static std::optional<DesktopEntry> read(const QString& path, const QString& locale);

    // Exec split into arguments with the quoting undone and every field code
    // removed (never expanded): what to launch. Empty when Exec is malformed.
    QStringList execArguments() const;
    // The file name of the program Exec runs, looking through `env VAR=x prog`
    // and `interpreter script`; empty when it cannot be told (flatpak, sh -c).
    QString execProgram() const;
};

namespace DesktopEntryText {
// The general string escapes (\s \n \t \r \\); an unknown escape is kept as written.
QString unescape(const QString& value);
// Exec's quoting rules; none when a quote is left open.
std::optional<QStringList> splitExec(const QString& unescaped);
// Drops arguments that are only field codes and removes codes inside others; "%%" is "%".
QStringList removeFieldCodes(const QStringList& arguments);
// One argument as an Exec line must hold it (quoted when it needs to be), fully escaped.
QString quoteExecArgument(const QString& argument);
} // namespace DesktopEntryText
