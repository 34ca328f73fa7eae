/*
 * Reads and writes one session block as a JSON object. Unlike a template block in the schedule
 * file, it carries its own index, and its two allow lists are plain lists: they are written even
 * when empty and must be present when read.
 */
#include "values/SessionBlock.h"

#include "core/JsonRead.h"

#include <QJsonArray>

QJsonObject SessionBlock::toJson() const {
    QJsonObject json{
        {QStringLiteral("index"), index},
        {QStringLiteral("label"), label},
        {QStringLiteral("activity"), activity},
        {QStringLiteral("kind"), rawValue(kind)},
        {QStringLiteral("minutes"), minutes},
        {QStringLiteral("allowedApps"), QJsonArray::fromStringList(allowedApps)},
        {QStringLiteral("allowedSites"), QJsonArray::fromStringList(allowedSites)},
    };
    // A present but empty note is still written.
    if (notes)
        json.insert(QStringLiteral("notes"), *notes);
    return json;
}

SessionBlock SessionBlock::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    SessionBlock block;
    // Taken as stored, not worked out from the block's place in an enclosing array.
    block.index = r.int64(u"index");
    block.label = r.string(u"label");
    block.activity = r.string(u"activity");
    block.kind = r.enumeration<BlockKind>(u"kind");
    block.minutes = r.int64(u"minutes");
    block.notes = r.optionalString(u"notes");
    block.allowedApps = r.stringList(u"allowedApps");
    block.allowedSites = r.stringList(u"allowedSites");
    return block;
}
