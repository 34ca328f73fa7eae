#include "model/OccurrenceOverride.h"

#include "core/JSONCoding.h"
#include "core/JsonRead.h"

#include <QJsonArray>

const RecordSchema& OccurrenceOverride::schema() {
    static const RecordSchema entity{
        QStringLiteral("OccurrenceOverride"),
        {{QStringLiteral("id"), FieldType::text, false, {}, true},
         {QStringLiteral("sessionID"), FieldType::text},
         {QStringLiteral("originalStart"), FieldType::date},
         {QStringLiteral("newStart"), FieldType::date, true},
         {QStringLiteral("name"), FieldType::text, true},
         {QStringLiteral("blocksData"), FieldType::bytes, true},
         {QStringLiteral("removed"), FieldType::boolean}},
        false,
        [] { return new OccurrenceOverride; }};
    return entity;
}

OccurrenceOverride::OccurrenceOverride() : Record(schema()) {}

OccurrenceOverride::OccurrenceOverride(const QString& id, const QString& sessionID,
                                       const QDateTime& originalStart)
    : OccurrenceOverride() {
    setId(id);
    setSessionID(sessionID);
    setOriginalStart(originalStart);
    setRemoved(false);
}

std::optional<QList<SessionBlock>> OccurrenceOverride::blocks() const {
    const std::optional<QByteArray> data = blocksData();
    return data ? decodeBlocks(*data) : std::nullopt;
}

void OccurrenceOverride::setBlocks(const std::optional<QList<SessionBlock>>& blocks) {
    setBlocksData(blocks ? std::optional(encodeBlocks(*blocks)) : std::nullopt);
}

QByteArray OccurrenceOverride::encodeBlocks(const QList<SessionBlock>& blocks) {
    QJsonArray array;
    for (const SessionBlock& block : blocks)
        array.append(block.toJson());
    return JSONCoding::encoder().encode(array);
}

std::optional<QList<SessionBlock>> OccurrenceOverride::decodeBlocks(const QByteArray& data) {
    try {
        return JsonRead::list(JSONCoding::decoder().parse(data), QString(),
                              &SessionBlock::fromJson);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}
