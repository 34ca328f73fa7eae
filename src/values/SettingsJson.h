#pragma once

#include "values/SettingsFile.h"
#include "core/JsonRead.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QStringView>

#include <optional>

// The parts of settings.json that the whole settings value and the partial
// one read and write alike. Each optional reader gives nothing for an absent
// or null key and throws DecodingError for a value of the wrong type.
namespace SettingsJson {

QJsonArray integers(const QList<qint64>& values);
QJsonArray offTimeBlocks(const QList<SettingsFile::OffTimeBlock>& blocks);
QJsonObject decks(const QMap<QString, SettingsFile::DeckSettings>& decks);

std::optional<QList<qint64>> optionalIntegers(const JsonObjectReader& r, QStringView key);
std::optional<QStringList> optionalStrings(const JsonObjectReader& r, QStringView key);
std::optional<QList<SettingsFile::OffTimeBlock>> optionalOffTimeBlocks(const JsonObjectReader& r,
                                                                       QStringView key);
std::optional<QMap<QString, SettingsFile::DeckSettings>> optionalDecks(const JsonObjectReader& r,
                                                                       QStringView key);

// An active-period date: the current key, or when that is absent or null the
// former key it replaced.
std::optional<QDateTime> periodDate(const JsonObjectReader& r, QStringView key,
                                    QStringView formerKey);

} // namespace SettingsJson
