#include "platform/media/MediaKind.h"
#include "platform/media/ContainerStreams.h"

#include <QMimeDatabase>
#include <QUrl>

namespace {

MediaKind kindOfType(const QString& name) {
    if (name.startsWith(QLatin1String("video/")))
        return MediaKind::video;
    if (name.startsWith(QLatin1String("audio/")))
        return MediaKind::audio;
    return MediaKind::unknown;
}

} // namespace

MediaKind mediaKindOf(const QString& address) {
    const QUrl url(address);
    if (address.trimmed().isEmpty() || !url.isValid())
        return MediaKind::unknown;
    // A local file in a container whose streams can be read is what it holds.
    if (url.isLocalFile()) {
        const MediaKind held = ContainerStreams::kindOfFile(url.toLocalFile());
        if (held != MediaKind::unknown)
            return held;
    }
    const QMimeDatabase mime;
    const QMimeType type = url.isLocalFile()
                               ? mime.mimeTypeForFile(url.toLocalFile())
                               : mime.mimeTypeForFile(url.path(), QMimeDatabase::MatchExtension);
    // A transport stream carries radio as well as television: its type says
    // nothing of what a file holds, only its streams do.
    if (type.inherits(QStringLiteral("video/mp2t")))
        return MediaKind::unknown;
    // Subtypes such as "audio/x-flac+ogg" name their kind themselves; others
    // only through a parent.
    const MediaKind own = kindOfType(type.name());
    if (own != MediaKind::unknown)
        return own;
    for (const QString& parent : type.allAncestors()) {
        const MediaKind inherited = kindOfType(parent);
        if (inherited != MediaKind::unknown)
            return inherited;
    }
    return MediaKind::unknown;
}
