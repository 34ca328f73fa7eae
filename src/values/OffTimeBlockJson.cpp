/*
 * Converts off-time blocks to and from JSON, singly or as a list in bytes. The list functions
 * build on the single-block ones: encodeList runs toJson on each block, and decodeListOrEmpty
 * hands fromJson to the list reader. A fault throws in fromJson, and the list decoder turns it
 * into an empty list.
 */
#include "values/OffTimeBlockJson.h"

#include "core/JSONCoding.h"
#include "core/JsonRead.h"

#include <QJsonArray>

namespace OffTimeBlockJson {

QJsonObject toJson(const SettingsFile::OffTimeBlock& block) {
    QJsonArray weekdays;
    for (const Weekday day : block.weekdays)
        weekdays.append(rawValue(day));
    return {
        {QStringLiteral("weekdays"), weekdays},
        {QStringLiteral("start"), block.start},
        {QStringLiteral("end"), block.end},
    };
}

SettingsFile::OffTimeBlock fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    SettingsFile::OffTimeBlock block;
    block.weekdays = r.list(u"weekdays", &JsonRead::enumeration<Weekday>);
    // The times stay text; their "HH:mm" shape is not checked here.
    block.start = r.string(u"start");
    block.end = r.string(u"end");
    return block;
}

QByteArray encodeList(const QList<SettingsFile::OffTimeBlock>& blocks) {
    QJsonArray array;
    for (const SettingsFile::OffTimeBlock& block : blocks)
        array.append(toJson(block));
    return JsonEncoder{.prettyPrinted = false}.encode(array);
}

QList<SettingsFile::OffTimeBlock> decodeListOrEmpty(const QByteArray& bytes) {
    try {
        return JsonRead::list(JSONCoding::decoder().parse(bytes), QString(), &fromJson);
    } catch (const DecodingError&) {
        // Other exception types pass through to the caller.
        return {};
    }
}

} // namespace OffTimeBlockJson
