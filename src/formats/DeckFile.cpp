#include "formats/DeckFile.h"

#include "formats/BackupDeckText.h"
#include "formats/CanonicalText.h"
#include "core/JSONCoding.h"
#include "core/JsonRead.h"

#include <QJsonArray>
#include <QSet>

namespace {

QJsonArray stringArray(const QStringList& texts) {
    return QJsonArray::fromStringList(texts);
}

// An optional list: absent or null reads as absent.
template <typename Read>
auto optionalList(const JsonObjectReader& r, QStringView key, Read read)
    -> std::optional<decltype(r.list(key, read))> {
    if (!r.has(key))
        return std::nullopt;
    return r.list(key, read);
}

template <typename T>
void putIfPresent(QJsonObject& object, const QString& key, const std::optional<T>& value) {
    if (value)
        object.insert(key, *value);
}

void putIfPresent(QJsonObject& object, const QString& key,
                  const std::optional<QStringList>& value) {
    if (value)
        object.insert(key, stringArray(*value));
}

} // namespace

QJsonObject DeckFile::Unit::toJson() const {
    QJsonObject object{{QStringLiteral("index"), index}};
    putIfPresent(object, QStringLiteral("label"), label);
    return object;
}

DeckFile::Unit DeckFile::Unit::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    Unit unit;
    unit.index = r.int64(u"index");
    unit.label = r.optionalString(u"label");
    return unit;
}

QStringList DeckFile::Card::allAnswers() const {
    QStringList result;
    QSet<QString> seen;
    const auto take = [&](const QString& text) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return;
        if (!seen.contains(canonicalText(trimmed))) {
            seen.insert(canonicalText(trimmed));
            result.append(trimmed);
        }
    };
    if (answer)
        take(*answer);
    if (acceptedAnswers) {
        for (const QString& text : *acceptedAnswers)
            take(text);
    }
    return result;
}

QJsonObject DeckFile::Card::toJson() const {
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("unit"), unit},
        {QStringLiteral("prompt"), prompt},
    };
    putIfPresent(object, QStringLiteral("answer"), answer);
    putIfPresent(object, QStringLiteral("acceptedAnswers"), acceptedAnswers);
    putIfPresent(object, QStringLiteral("distractors"), distractors);
    putIfPresent(object, QStringLiteral("hint"), hint);
    putIfPresent(object, QStringLiteral("tags"), tags);
    return object;
}

DeckFile::Card DeckFile::Card::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    Card card;
    card.id = r.string(u"id");
    card.unit = r.int64(u"unit");
    card.prompt = r.string(u"prompt");
    card.answer = r.optionalString(u"answer");
    card.acceptedAnswers = optionalList(r, u"acceptedAnswers", JsonRead::string);
    card.distractors = optionalList(r, u"distractors", JsonRead::string);
    card.hint = r.optionalString(u"hint");
    card.tags = optionalList(r, u"tags", JsonRead::string);
    return card;
}

QJsonObject DeckFile::toJson() const {
    QJsonArray cardArray;
    for (const Card& card : cards)
        cardArray.append(card.toJson());
    QJsonObject object{
        {QStringLiteral("version"), version}, {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},       {QStringLiteral("unitLabel"), unitLabel},
        {QStringLiteral("cards"), cardArray},
    };
    putIfPresent(object, QStringLiteral("kind"), kind);
    putIfPresent(object, QStringLiteral("promptFont"), promptFont);
    if (answerMode)
        object.insert(QStringLiteral("answerMode"), rawValue(*answerMode));
    if (units) {
        QJsonArray unitArray;
        for (const Unit& unit : *units)
            unitArray.append(unit.toJson());
        object.insert(QStringLiteral("units"), unitArray);
    }
    putIfPresent(object, QStringLiteral("currentUnit"), currentUnit);
    if (groups) {
        QJsonArray groupArray;
        for (const Group& group : *groups)
            groupArray.append(group.toJson());
        object.insert(QStringLiteral("groups"), groupArray);
    }
    return object;
}

DeckFile DeckFile::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    DeckFile file;
    file.version = r.int64(u"version");
    file.id = r.string(u"id");
    file.name = r.string(u"name");
    file.kind = r.optionalString(u"kind");
    file.unitLabel = r.string(u"unitLabel");
    file.promptFont = r.optionalString(u"promptFont");
    file.answerMode = r.optionalEnumeration<AnswerMode>(u"answerMode");
    file.units = optionalList(r, u"units", &Unit::fromJson);
    file.currentUnit = r.optionalInt64(u"currentUnit");
    file.groups = optionalList(r, u"groups", &Group::fromJson);
    file.cards = r.list(u"cards", &Card::fromJson);
    return file;
}

DeckFile DeckFile::read(const QByteArray& data) {
    return fromJson(JSONCoding::decoder().parse(data));
}

QByteArray DeckFile::write() const {
    // The shared encoder's bytes, printed without a JSON value per card.
    QByteArray out;
    BackupDeckText::appendDeckFile(out, *this, 0);
    return out;
}
