#include "ui/calendar/SiteHost.h"

#include <QUrl>

namespace SiteHost {

QString normalised(const QString& typed) {
    QString text = typed.trimmed().toLower();
    const QString address = text.contains(QStringLiteral("://")) ? text : QStringLiteral("https://") + text;
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty())
        text = url.host();
    if (text.startsWith(QStringLiteral("www.")))
        text.remove(0, 4);
    if (text.isEmpty() || !text.contains(u'.'))
        return {};
    return text;
}

} // namespace SiteHost
