#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// A block's allowed sites: free-form lines typed or imported by the user, one
// site per line, with or without a scheme and with an optional path. Pure
// functions; the session's site check asks about the front tab's address.
namespace AllowList {

struct SiteRule {
    QString host;                      // lower case, never empty; covers its subdomains
    std::optional<QString> pathPrefix; // "/" alone or no "/" at its end; none: the whole site

    friend bool operator==(const SiteRule&, const SiteRule&) = default;

    // Nothing when the line names no site. Only http and https are stripped;
    // a port, a user name or a "*" stays in the host and then matches nothing.
    static std::optional<SiteRule> parse(const QString& line);
    bool matches(const QUrl& address) const;
};

QList<SiteRule> rules(const QList<QString>& lines);
// An empty list allows nothing; what that means for a block is the caller's call.
bool allows(const QUrl& address, const QList<QString>& lines);

// The address as a rule reads it: the host in lower case and the path the
// rules compare ("example.org/docs/intro"), the host alone for the root;
// empty for an address without a host.
QString siteOf(const QUrl& address);

} // namespace AllowList
