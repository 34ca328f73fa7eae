/*
 * Turns lists and maps of settings into JSON and back. The writers walk a container and hand
 * compound elements to their own converters. The optional readers ask r.has(key) first, which
 * keeps a missing key distinct from a present but empty list or map: the latter comes back as a
 * set optional with nothing in it.
 */
#include "values/SettingsJson.h"

#include "values/OffTimeBlockJson.h"

namespace SettingsJson {

QJsonArray integers(const QList<qint64>& values) {
    QJsonArray array;
    for (const qint64 value : values)
        array.append(value);
    return array;
}

QJsonArray offTimeBlocks(const QList<SettingsFile::OffTimeBlock>& blocks) {
    QJsonArray array;
    for (const SettingsFile::OffTimeBlock& block : blocks)
        array.append(OffTimeBlockJson::toJson(block));
    return array;
}

QJsonObject decks(const QMap<QString, SettingsFile::DeckSettings>& decks) {
    QJsonObject json;
    for (auto it = decks.begin(); it != decks.end(); ++it)
        json.insert(it.key(), it.value().toJson());
    return json;
}

std::optional<QList<qint64>> optionalIntegers(const JsonObjectReader& r, QStringView key) {
    if (!r.has(key))
        return std::nullopt;
    return r.list(key, JsonRead::int64);
}

std::optional<QStringList> optionalStrings(const JsonObjectReader& r, QStringView key) {
    if (!r.has(key))
        return std::nullopt;
    return r.stringList(key);
}

std::optional<QList<SettingsFile::OffTimeBlock>> optionalOffTimeBlocks(const JsonObjectReader& r,
                                                                       QStringView key) {
    if (!r.has(key))
        return std::nullopt;
    return r.list(key, &OffTimeBlockJson::fromJson);
}

std::optional<QMap<QString, SettingsFile::DeckSettings>> optionalDecks(const JsonObjectReader& r,
                                                                       QStringView key) {
    if (!r.has(key))
        return std::nullopt;
    const JsonObjectReader entries = r.object(key);
    QMap<QString, SettingsFile::DeckSettings> result;
    // Each deck is decoded with the path of its own key, not that of the whole map, so the two
    // must be passed on together.
    for (auto it = entries.json().begin(); it != entries.json().end(); ++it)
        result.insert(it.key(),
                      SettingsFile::DeckSettings::fromJson(it.value(), entries.pathOf(it.key())));
    return result;
}

std::optional<QDateTime> periodDate(const JsonObjectReader& r, QStringView key,
                                    QStringView formerKey) {
    // The former key is looked at only when the current one is missing. A file holding both yields
    // the current date, and a malformed current date fails the read instead of falling back.
    if (r.has(key))
        return r.date(key);
    return r.optionalDate(formerKey);
}

} // namespace SettingsJson
