/*
 * Turns the user's lines into host and path rules and tests addresses against them. Parsing lowers
 * the host and trims the slashes around the path, while matching lowers the address's host and
 * resolves its path, so both sides meet in one form. An address is allowed as soon as one rule
 * matches.
 */
#include "session/AllowList.h"

namespace AllowList {

namespace {

// The decoded path with its dot segments resolved, so neither "/docs/../admin"
// nor its percent-encoded form passes as a page under /docs; no trailing "/"
// unless it is the root, and "/" for an empty path.
QString comparablePath(const QString& decoded) {
    const QStringList parts = decoded.split(QLatin1Char('/'));
    QStringList kept;
    // Starts at 1 because the leading "/" yields an empty first part. "/docs/../admin" splits into
    // "", "docs", ".." and "admin": "docs" is kept, then removed, and "/admin" remains.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A ".." at the root has nothing to remove and is dropped.
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    QString path = QLatin1Char('/') + kept.join(QLatin1Char('/'));
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

std::optional<SiteRule> SiteRule::parse(const QString& line) {
    QString text = line.trimmed();
    // One after the other, so "https://http://x" loses both.
    if (text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        text.remove(0, 8);
    if (text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        text.remove(0, 7);
    if (text.isEmpty())
        return std::nullopt;

    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    SiteRule rule;
    rule.host = (slash < 0 ? text : text.left(slash)).toLower();
    if (rule.host.isEmpty())
        return std::nullopt;
    // "example.org/" means the whole site, just like "example.org".
    if (slash < 0 || slash == text.size() - 1)
        return rule;

    QString rest = text.mid(slash + 1);
    qsizetype first = 0;
    while (first < rest.size() && rest.at(first) == QLatin1Char('/'))
        ++first;
    qsizetype last = rest.size();
    while (last > first && rest.at(last - 1) == QLatin1Char('/'))
        --last;
    // Slashes at both ends are gone but inner ones stay, so "example.org//docs/intro/" gives
    // "/docs/intro".
    rule.pathPrefix = QLatin1Char('/') + rest.mid(first, last - first);
    return rule;
}

bool SiteRule::matches(const QUrl& address) const {
    const QString addressHost = address.host(QUrl::FullyDecoded).toLower();
    if (addressHost.isEmpty())
        return false;
    if (addressHost != host && !addressHost.endsWith(QLatin1Char('.') + host))
        return false;
    if (!pathPrefix)
        return true;

    const QString path = comparablePath(address.path(QUrl::FullyDecoded));
    // The added slash does the same for paths: "/docs" covers "/docs/intro" but not "/docsite".
    // Case counts here, unlike in the host.
    return path == *pathPrefix || path.startsWith(*pathPrefix + QLatin1Char('/'));
}

QList<SiteRule> rules(const QList<QString>& lines) {
    QList<SiteRule> result;
    for (const QString& line : lines) {
        if (auto rule = SiteRule::parse(line))
            result.append(*rule);
    }
    return result;
}

bool allows(const QUrl& address, const QList<QString>& lines) {
    for (const SiteRule& rule : rules(lines)) {
        if (rule.matches(address))
            return true;
    }
    return false;
}

QString siteOf(const QUrl& address) {
    const QString host = address.host(QUrl::FullyDecoded).toLower();
    if (host.isEmpty())
        return {};
    const QString path = comparablePath(address.path(QUrl::FullyDecoded));
    return path == QLatin1String("/") ? host : host + path;
}

} // namespace AllowList
