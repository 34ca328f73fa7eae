#include "platform/xdg/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// No real entry comes near this; a larger file is not read whole.
constexpr qint64 maxEntryBytes = 1024 * 1024;

bool isIdCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
           u == '_' || u == '+' || u == '-';
}

// The locale's Name[xx] keys in the order the desktop-entry rules prefer them:
// lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang. The encoding never counts.
QStringList localeCandidates(const QString& locale) {
    QString rest = locale;
    QString modifier;
    if (const auto at = rest.indexOf(u'@'); at >= 0) {
        modifier = rest.mid(at + 1);
        rest.truncate(at);
    }
    if (const auto dot = rest.indexOf(u'.'); dot >= 0)
        rest.truncate(dot);
    QString lang = rest;
    QString country;
    if (const auto underscore = rest.indexOf(u'_'); underscore >= 0) {
        lang = rest.left(underscore);
        country = rest.mid(underscore + 1);
    }
    if (lang.isEmpty() || lang == u"C" || lang == u"POSIX")
        return {};
    QStringList candidates;
    if (!country.isEmpty() && !modifier.isEmpty())
        candidates << lang + u'_' + country + u'@' + modifier;
    if (!country.isEmpty())
        candidates << lang + u'_' + country;
    if (!modifier.isEmpty())
        candidates << lang + u'@' + modifier;
    candidates << lang;
    return candidates;
}

QString withoutEncoding(const QString& keyLocale) {
    const auto dot = keyLocale.indexOf(u'.');
    if (dot < 0)
        return keyLocale;
    const auto at = keyLocale.indexOf(u'@', dot);
    return keyLocale.left(dot) + (at >= 0 ? keyLocale.mid(at) : QString());
}

bool isTrue(const QString& value) {
    return value == u"true" || value == u"1";
}

bool isInterpreter(const QString& program) {
    static const QStringList names{
        QStringLiteral("sh"),   QStringLiteral("bash"), QStringLiteral("dash"),
        QStringLiteral("perl"), QStringLiteral("ruby"), QStringLiteral("node"),
        QStringLiteral("java"), QStringLiteral("gjs"),  QStringLiteral("mono"),
    };
    return names.contains(program) || program.startsWith(u"python");
}

QString fileName(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

bool isValidDesktopId(const QString& id) {
    if (id.isEmpty() || id == u"." || id == u"..")
        return false;
    return std::all_of(id.begin(), id.end(), isIdCharacter);
}

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray& text, const QString& locale) {
    const QStringList wanted = localeCandidates(locale);
    QHash<QString, QString> values;         // plain keys, first occurrence
    QHash<QString, QString> localisedNames; // Name[xx] by xx
    bool inEntryGroup = false;
    bool sawEntryGroup = false;

    for (QString line : QString::fromUtf8(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Only the first [Desktop Entry] group counts; a repeat would be malformed.
            inEntryGroup = !sawEntryGroup && line == u"[Desktop Entry]";
            sawEntryGroup = sawEntryGroup || inEntryGroup;
            continue;
        }
        if (!inEntryGroup)
            continue;
        const auto equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = DesktopEntryText::unescape(line.mid(equals + 1).trimmed());
        if (key.startsWith(u"Name[") && key.endsWith(u']')) {
            const QString keyLocale = withoutEncoding(key.mid(5, key.size() - 6));
            if (!localisedNames.contains(keyLocale))
                localisedNames.insert(keyLocale, value);
        } else if (!values.contains(key)) {
            values.insert(key, value);
        }
    }

    if (values.value(QStringLiteral("Type")) != u"Application")
        return std::nullopt;

    DesktopEntry entry;
    entry.name = values.value(QStringLiteral("Name"));
    for (const QString& candidate : wanted) {
        if (const auto found = localisedNames.constFind(candidate);
            found != localisedNames.cend()) {
            entry.name = *found;
            break;
        }
    }
    entry.icon = values.value(QStringLiteral("Icon"));
    entry.exec = values.value(QStringLiteral("Exec"));
    entry.tryExec = values.value(QStringLiteral("TryExec"));
    entry.startupWMClass = values.value(QStringLiteral("StartupWMClass"));
    entry.noDisplay = isTrue(values.value(QStringLiteral("NoDisplay")));
    entry.hidden = isTrue(values.value(QStringLiteral("Hidden")));
    entry.autostartEnabled =
        values.value(QStringLiteral("X-GNOME-Autostart-enabled")) != u"false" &&
        values.value(QStringLiteral("X-GNOME-Autostart-enabled")) != u"0";
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const QString& path, const QString& locale) {
    QFile file(path);
    if (file.size() > maxEntryBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto entry = parse(file.read(maxEntryBytes), locale);
    if (entry)
        entry->id = QFileInfo(path).completeBaseName();
    return entry;
}

QStringList DesktopEntry::execArguments() const {
    const auto split = DesktopEntryText::splitExec(exec);
    return split ? DesktopEntryText::removeFieldCodes(*split) : QStringList();
}

QString DesktopEntry::execProgram() const {
    const QStringList args = execArguments();
    qsizetype i = 0;
    if (i < args.size() && fileName(args[i]) == u"env") {
        // env [-i] [-u NAME] [NAME=value]... program
        for (++i; i < args.size(); ++i) {
            if (args[i] == u"-u" || args[i] == u"--unset")
                ++i;
            else if (!args[i].startsWith(u'-') && !args[i].contains(u'='))
                break;
        }
    }
    if (i >= args.size())
        return {};
    const QString program = fileName(args[i]);
    // Every flatpak entry runs the same launcher, which names no application.
    if (program == u"flatpak")
        return {};
    if (isInterpreter(program)) {
        // The script names the application; `sh -c` hands a command line we do not parse.
        for (++i; i < args.size(); ++i) {
            if (args[i] == u"-c")
                return {};
            if (!args[i].startsWith(u'-'))
                return fileName(args[i]);
        }
        return {};
    }
    return program;
}

namespace DesktopEntryText {

QString unescape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1].unicode()) {
        case 's':
            out += u' ';
            break;
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case '\\':
            out += u'\\';
            break;
        default:
            out += value[i];
            out += value[i + 1];
            break;
        }
        ++i;
    }
    return out;
}

std::optional<QStringList> splitExec(const QString& unescaped) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < unescaped.size()) {
                current += unescaped[++i];
            } else {
                current += c;
            }
        } else if (c == u'"') {
            quoted = true;
            inArgument = true;
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments << current;
    return arguments;
}

QStringList removeFieldCodes(const QStringList& arguments) {
    QStringList out;
    for (const QString& argument : arguments) {
        QString kept;
        bool hadCode = false;
        bool hadText = argument.isEmpty(); // an explicit "" stays an argument
        for (qsizetype i = 0; i < argument.size(); ++i) {
            if (argument[i] != u'%') {
                kept += argument[i];
                hadText = true;
            } else if (i + 1 < argument.size() && argument[i + 1] == u'%') {
                kept += u'%';
                hadText = true;
                ++i;
            } else {
                // %f %u %i %c %k and the rest: nothing from outside goes in their place.
                hadCode = true;
                if (i + 1 < argument.size())
                    ++i;
            }
        }
        if (hadText || !hadCode)
            out << kept;
    }
    return out;
}

QString quoteExecArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool needsQuotes =
        argument.isEmpty() ||
        std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); });
    QString quoted;
    for (const QChar c : argument) {
        if (needsQuotes && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    if (needsQuotes)
        quoted = u'"' + quoted + u'"';
    // The string escapes apply on top of the quoting.
    QString escaped;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

} // namespace DesktopEntryText
