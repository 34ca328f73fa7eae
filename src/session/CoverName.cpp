/*
 * Turns an address into the short text a cover shows, sorting it by scheme first. A browser's own
 * page is either recognised as a new tab or shown trimmed; anything else goes to
 * AllowList::siteOf, with the whole address as the last resort.
 */
#include "session/CoverName.h"

#include "session/AllowList.h"

#include <QSet>

namespace CoverName {

namespace {

// Schemes of the browsers' own pages (Firefox's about:, the Chromium family's).
bool isBrowserPage(const QString& scheme) {
    static const QSet<QString> schemes{
        QStringLiteral("about"),  QStringLiteral("chrome"),  QStringLiteral("chrome-search"),
        QStringLiteral("edge"),   QStringLiteral("brave"),   QStringLiteral("vivaldi"),
        QStringLiteral("opera"),  QStringLiteral("moz-extension"),
        QStringLiteral("chrome-extension")};
    return schemes.contains(scheme);
}

// The pages a new tab or a new window opens on, where the address bar stays empty.
bool isNewTab(const QUrl& address) {
    static const QSet<QString> chromium{QStringLiteral("newtab"), QStringLiteral("new-tab-page"),
                                        QStringLiteral("new-tab-page-third-party"),
                                        QStringLiteral("local-ntp")};
    static const QSet<QString> firefox{QStringLiteral("newtab"), QStringLiteral("home"),
                                       QStringLiteral("privatebrowsing")};
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("about"))
        return firefox.contains(address.path().toLower());
    return chromium.contains(address.host().toLower());
}

} // namespace

QString of(const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    if (isBrowserPage(scheme)) {
        if (isNewTab(address))
            return QStringLiteral("A new tab");
        QString shown = address.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveFragment);
        if (shown.endsWith(QLatin1Char('/')))
            shown.chop(1);
        return shown;
    }
    const QString site = AllowList::siteOf(address);
    return site.isEmpty() ? address.toString() : site;
}

} // namespace CoverName
