#include "formats/DeckValidator.h"

#include "formats/CanonicalText.h"
#include "formats/ImportText.h"
#include "formats/LenientRead.h"
#include "core/JsonRead.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>
#include <map>
#include <variant>

namespace DeckValidator {
namespace {

const QString& topLevel = ImportProblem::topLevel;

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString number(qint64 value) {
    return QString::number(value);
}

QString modeChoiceWords(AnswerMode mode) {
    return mode == AnswerMode::typed ? QStringLiteral("Type the answer")
                                     : QStringLiteral("Multiple choice");
}

// A string value fully trimmed, or nothing for any other value.
std::optional<QString> trimmedString(const std::optional<QJsonValue>& value) {
    if (!value || !value->isString())
        return std::nullopt;
    return value->toString().trimmed();
}

std::optional<QString> untrimmedString(const std::optional<QJsonValue>& value) {
    if (!value || !value->isString())
        return std::nullopt;
    return value->toString();
}

bool isListOfObjects(const std::optional<QJsonValue>& value) {
    if (!value || !value->isArray())
        return false;
    const QJsonArray list = value->toArray();
    return std::all_of(list.begin(), list.end(),
                       [](const QJsonValue& element) { return element.isObject(); });
}

// Fully trimmed string entries of a list, without the empty ones. (One pass:
// a 50 MB deck has hundreds of thousands of these lists.)
QStringList trimmedEntries(const QJsonArray& list) {
    QStringList result;
    result.reserve(list.size());
    for (const QJsonValue& element : list) {
        if (!element.isString())
            continue;
        QString text = element.toString().trimmed();
        if (!text.isEmpty())
            result.append(std::move(text));
    }
    return result;
}

struct DeclaredUnit {
    qint64 index = 0;
    std::optional<QString> label;
};

// One check of one text: the problems so far and what has been read.
class Check {
public:
    Check(const QJsonObject& root, const QString& title, const QString& unitLabel, AnswerMode mode)
        : root_(root), mode_(mode) {
        checkVersion();
        name_ = trimmedString(value(u"name")).value_or(title);
        if (name_.isEmpty())
            report(topLevel, QStringLiteral("\"name\" is empty · the deck needs a title"));
        unitLabel_ = trimmedString(value(u"unitLabel")).value_or(unitLabel);
        checkAnswerMode();
        readUnits();
    }

    Result finish(const QString& passedId) {
        Result result;
        const std::optional<QJsonValue> cards = value(u"cards");
        if (!cards || !cards->isArray()) {
            report(topLevel,
                   QStringLiteral("\"cards\" is missing · the deck needs a list of cards"));
            result.problems = problems_;
            result.unitCount = declared_ ? declared_->size() : 0;
            return result;
        }
        const QJsonArray list = cards->toArray();
        if (list.isEmpty())
            report(topLevel,
                   QStringLiteral("\"cards\" is empty · the deck needs at least one card"));
        cards_.reserve(list.size());
        cardIds_.reserve(list.size());
        prompts_.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i)
            readCard(list.at(i), i + 1);

        const QList<DeckFile::Unit> units = deckUnits();
        result.cardCount = list.size();
        result.unitCount = units.size();
        result.problems = problems_;
        if (problems_.isEmpty())
            result.file = makeFile(passedId, units);
        return result;
    }

private:
    std::optional<QJsonValue> value(QStringView key) const {
        return LenientRead::value(root_, key);
    }

    void report(const QString& location, const QString& message) {
        problems_.append({location, message});
    }

    void checkVersion() {
        const std::optional<QJsonValue> version = value(u"version");
        // Only the number 1 (or 1.0) will do; the text "1" is reported.
        if (version && !(version->isDouble() && version->toDouble() == 1.0))
            report(topLevel, QStringLiteral("\"version\": ") + LenientRead::describe(*version) +
                                 QStringLiteral(" · must be ") + number(DeckFile::currentVersion));
    }

    void checkAnswerMode() {
        const std::optional<QJsonValue> mode = value(u"answerMode");
        if (!mode)
            return;
        const std::optional<AnswerMode> named =
            mode->isString() ? enumFromRaw<AnswerMode>(mode->toString()) : std::nullopt;
        if (!named) {
            report(topLevel, QStringLiteral("\"answerMode\": ") + LenientRead::describe(*mode) +
                                 QStringLiteral(" · must be \"typed\" or \"multipleChoice\""));
            return;
        }
        if (*named != mode_)
            report(topLevel, QStringLiteral("\"answerMode\": ") + quoted(mode->toString()) +
                                 QStringLiteral(" · you chose ") + modeChoiceWords(mode_) +
                                 QStringLiteral(" in step 2; change one of them"));
        mode_ = *named; // the text's mode counts from here on
    }

    void readUnits() {
        const std::optional<QJsonValue> units = value(u"units");
        if (!units)
            return;
        if (!isListOfObjects(units)) {
            report(topLevel,
                   QStringLiteral("\"units\" must be a list of { \"index\", \"label\" }"));
            return;
        }
        declared_.emplace();
        const QJsonArray list = units->toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonObject entry = list.at(i).toObject();
            const QString location = QStringLiteral("Unit ") + number(i + 1);
            const std::optional<qint64> index =
                LenientRead::wholeNumber(LenientRead::value(entry, u"index"));
            if (!index) {
                report(location, QStringLiteral("\"index\" is missing or not a whole number"));
                continue;
            }
            if (declaredIndices_.contains(*index))
                report(location, QStringLiteral("\"index\": ") + number(*index) +
                                     QStringLiteral(" appears twice"));
            if (declaredIndices_.isEmpty()) {
                lowestDeclared_ = highestDeclared_ = *index;
            } else {
                lowestDeclared_ = std::min(lowestDeclared_, *index);
                highestDeclared_ = std::max(highestDeclared_, *index);
            }
            declaredIndices_.insert(*index);
            declared_->append({*index, untrimmedString(LenientRead::value(entry, u"label"))});
        }
    }

    // Where a card's unit is not among the declared ones: what the deck has.
    QString declaredRange() const {
        if (declaredIndices_.isEmpty())
            return QStringLiteral("none are listed");
        if (declaredIndices_.size() == 1)
            return QStringLiteral("only unit ") + number(*declaredIndices_.cbegin()) +
                   QStringLiteral(" exists");
        return QStringLiteral("units run ") + number(lowestDeclared_) + QStringLiteral(" to ") +
               number(highestDeclared_);
    }

    void readCard(const QJsonValue& entry, qsizetype n) {
        const QString location = QStringLiteral("Card ") + number(n);
        if (!entry.isObject()) {
            report(location, QStringLiteral("not an object"));
            return;
        }
        const QJsonObject card = entry.toObject();
        const auto field = [&card](QStringView key) { return LenientRead::value(card, key); };

        // The id as a message would quote it, without the quotes: a string
        // gives itself, a number its digits, no id the card's number.
        const std::optional<QJsonValue> rawId = field(u"id");
        QString id;
        if (rawId)
            id = rawId->isString() ? rawId->toString() : LenientRead::describe(*rawId);
        qsizetype begin = 0;
        qsizetype end = id.size();
        while (begin < end && id.at(begin) == QLatin1Char('"'))
            ++begin;
        while (end > begin && id.at(end - 1) == QLatin1Char('"'))
            --end;
        id = id.sliced(begin, end - begin);
        if (id.isEmpty())
            id = number(n);
        const QString idKey = canonicalText(id);
        if (cardIds_.contains(idKey))
            report(location, QStringLiteral("\"id\": ") + quoted(id) +
                                 QStringLiteral(" is already used by another card"));
        cardIds_.insert(idKey);

        std::optional<qint64> unit = LenientRead::wholeNumber(field(u"unit"));
        if (!unit)
            unit = LenientRead::wholeNumber(field(u"unitIndex"));
        if (!unit) {
            report(location,
                   QStringLiteral("\"unit\" is missing · every card needs a unit number"));
            return;
        }
        if (declared_ && !declaredIndices_.contains(*unit))
            report(location, QStringLiteral("\"unit\": ") + number(*unit) +
                                 QStringLiteral(" · no unit ") + number(*unit) +
                                 QStringLiteral(" exists, ") + declaredRange());

        const QString prompt = trimmedString(field(u"prompt")).value_or(QString());
        if (prompt.isEmpty()) {
            report(location, QStringLiteral("\"prompt\" is empty · every card needs a question"));
        } else {
            const QString promptKey = canonicalText(prompt);
            const auto first = prompts_.constFind(promptKey);
            if (first != prompts_.constEnd())
                report(location, QStringLiteral("\"prompt\" repeats card ") +
                                     number(first.value()) +
                                     QStringLiteral(" · merge them or make the prompts differ"));
            else
                prompts_.insert(promptKey, n);
        }

        const std::optional<QString> answer = trimmedString(field(u"answer"));
        const std::optional<QJsonValue> accepted = field(u"acceptedAnswers");
        const QStringList acceptedAnswers =
            accepted && accepted->isArray() ? trimmedEntries(accepted->toArray()) : QStringList();
        if (accepted && !accepted->isArray())
            report(location, QStringLiteral("\"acceptedAnswers\" must be a list of strings"));
        if (answer.value_or(QString()).isEmpty() && acceptedAnswers.isEmpty())
            report(location,
                   accepted
                       ? QStringLiteral(
                             "\"acceptedAnswers\" is empty · every card needs at least one answer")
                       : QStringLiteral("no \"answer\" · every card needs at least one answer"));

        std::optional<QStringList> distractors;
        if (const std::optional<QJsonValue> wrong = field(u"distractors");
            wrong && wrong->isArray()) {
            const QStringList entries = trimmedEntries(wrong->toArray());
            if (!entries.isEmpty())
                distractors = entries;
        }
        if (mode_ == AnswerMode::multipleChoice && distractors && distractors->size() != 3)
            report(location, QStringLiteral("\"distractors\" has ") + number(distractors->size()) +
                                 QStringLiteral(" · a multiple-choice card needs three wrong "
                                                "options, or none to let Tessilor pick"));

        DeckFile::Card built;
        built.id = id;
        built.unit = *unit;
        built.prompt = prompt;
        if (answer) {
            built.answer = *answer;
            if (!acceptedAnswers.isEmpty())
                built.acceptedAnswers = acceptedAnswers;
        } else if (!acceptedAnswers.isEmpty()) {
            built.answer = acceptedAnswers.first();
            if (acceptedAnswers.size() > 1)
                built.acceptedAnswers = acceptedAnswers.sliced(1);
        }
        built.distractors = distractors;
        built.hint = untrimmedString(field(u"hint"));
        if (const std::optional<QJsonValue> tags = field(u"tags"); tags && tags->isArray())
            built.tags = LenientRead::strings(tags->toArray());
        cards_.append(std::move(built));
    }

    // The declared units, or one for each unit the kept cards use.
    QList<DeckFile::Unit> deckUnits() const {
        if (declared_) {
            QList<DeckFile::Unit> units;
            units.reserve(declared_->size());
            for (const DeclaredUnit& unit : *declared_)
                units.append({unit.index, unit.label});
            return units;
        }
        std::map<qint64, bool> used;
        for (const DeckFile::Card& card : cards_)
            used.emplace(card.unit, true);
        QList<DeckFile::Unit> units;
        units.reserve(qsizetype(used.size()));
        for (const auto& entry : used)
            units.append({entry.first, unitLabel_ + QLatin1Char(' ') + number(entry.first)});
        return units;
    }

    std::optional<QList<DeckFile::Group>> readGroups() const {
        const std::optional<QJsonValue> groups = value(u"groups");
        if (!isListOfObjects(groups))
            return std::nullopt;
        QList<DeckFile::Group> kept;
        for (const QJsonValue& entry : groups->toArray()) {
            const QJsonObject group = entry.toObject();
            const std::optional<QString> label =
                untrimmedString(LenientRead::value(group, u"label"));
            const std::optional<QJsonValue> indices = LenientRead::value(group, u"unitIndices");
            if (!label || !indices || !indices->isArray())
                continue;
            DeckFile::Group made{*label, {}};
            for (const QJsonValue& index : indices->toArray()) {
                if (const std::optional<qint64> whole = LenientRead::wholeNumber(index))
                    made.unitIndices.append(*whole);
            }
            if (!made.unitIndices.isEmpty())
                kept.append(std::move(made));
        }
        if (kept.isEmpty())
            return std::nullopt;
        return kept;
    }

    DeckFile makeFile(const QString& passedId, QList<DeckFile::Unit> units) const {
        DeckFile file;
        file.version = DeckFile::currentVersion;
        const std::optional<QString> id = untrimmedString(value(u"id"));
        file.id = id && !id->isEmpty() ? *id : passedId;
        file.name = name_;
        file.kind = untrimmedString(value(u"kind"));
        file.unitLabel = unitLabel_;
        file.promptFont = untrimmedString(value(u"promptFont"));
        file.answerMode = mode_;
        std::stable_sort(
            units.begin(), units.end(),
            [](const DeckFile::Unit& a, const DeckFile::Unit& b) { return a.index < b.index; });
        if (!units.isEmpty())
            file.currentUnit = units.first().index;
        file.units = std::move(units);
        file.groups = readGroups();
        file.cards = cards_;
        return file;
    }

    const QJsonObject& root_;
    AnswerMode mode_;
    QString name_;
    QString unitLabel_;
    std::optional<QList<DeclaredUnit>> declared_; // absent: "units" declares nothing
    QSet<qint64> declaredIndices_;
    qint64 lowestDeclared_ = 0; // kept as the units are read, for the messages of many cards
    qint64 highestDeclared_ = 0;
    QSet<QString> cardIds_;
    QHash<QString, qsizetype> prompts_; // prompt to the number of its first card
    QList<DeckFile::Card> cards_;
    QList<Problem> problems_;
};

} // namespace

QJsonObject Problem::toJson() const {
    return {{QStringLiteral("location"), location}, {QStringLiteral("message"), message}};
}

Problem Problem::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    return {r.string(u"location"), r.string(u"message")};
}

Result validate(const QString& text, const QString& id, const QString& title,
                const QString& unitLabel, AnswerMode answerMode) {
    const ImportText::TopLevel parsed = ImportText::parseTopLevel(text);
    if (const auto* problem = std::get_if<ImportProblem>(&parsed)) {
        // The shared parse words a valid list the same for every kind of
        // file; a deck says what it needs instead.
        const QString cleaned = ImportText::cleanJSONText(text);
        QString message = problem->message;
        if (cleaned.startsWith(QLatin1Char('[')) && cleaned.isValidUtf16()) {
            QJsonParseError error{};
            QJsonDocument::fromJson(cleaned.toUtf8(), &error);
            if (error.error == QJsonParseError::NoError)
                message = QStringLiteral(
                    "The file must be one JSON object with \"cards\", not a list or a string");
        }
        return {{{topLevel, message}}, 0, 0, std::nullopt};
    }
    return Check(std::get<QJsonObject>(parsed), title, unitLabel, answerMode).finish(id);
}

} // namespace DeckValidator
