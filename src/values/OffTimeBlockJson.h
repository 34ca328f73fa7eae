#pragma once

#include "values/SettingsFile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// The JSON form of one weekly off-time block:
// {"end": "HH:mm", "start": "HH:mm", "weekdays": [1, 7]} (weekdays as numbers,
// 1 = Sunday). All three keys are required.
namespace OffTimeBlockJson {

QJsonObject toJson(const SettingsFile::OffTimeBlock& block);
// Throws DecodingError for a missing key, a value of the wrong type or a
// weekday number outside 1…7.
SettingsFile::OffTimeBlock fromJson(const QJsonValue& value, const QString& path = {});

// A list as compact JSON, the form the settings record stores.
QByteArray encodeList(const QList<SettingsFile::OffTimeBlock>& blocks);
// Bytes that are not such a list (none, empty, not JSON, one bad block) give
// an empty list.
QList<SettingsFile::OffTimeBlock> decodeListOrEmpty(const QByteArray& bytes);

} // namespace OffTimeBlockJson
