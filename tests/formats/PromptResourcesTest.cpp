// The shipped prompt resources: compiled in, consistent with the file formats.
#include "formats/DeckFile.h"
#include "formats/ImportKind.h"
#include "formats/PromptTemplates.h"
#include "formats/QtPrinters.h"
#include "formats/RemindersFile.h"
#include "formats/RemindersValidator.h"
#include "values/ScheduleFile.h"
#include "formats/ScheduleValidator.h"
#include "core/Calendar.h"
#include "core/DecodingError.h"
#include "core/JSONCoding.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

namespace {

using KeySet = QSet<QString>;

// The keys of one kind of object in a file: the path names it from the root,
// "[]" stepping into the elements of a list ("templates[].blocks[]").
struct ObjectKeys {
    QString path;
    KeySet keys;     // every key the reader takes
    KeySet required; // the keys a new file must have
};

QJsonObject parseObject(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

QJsonObject resourceObject(const QString& name) {
    const std::optional<QString> text = PromptTemplates::bundleText(name, QStringLiteral("json"));
    EXPECT_TRUE(text) << name.toStdString();
    return parseObject(text.value_or(QString()));
}

KeySet keysOf(const QJsonObject& object) {
    const QStringList keys = object.keys();
    return {keys.begin(), keys.end()};
}

KeySet stringsOf(const QJsonValue& list) {
    KeySet result;
    for (const QJsonValue& value : list.toArray())
        result.insert(value.toString());
    return result;
}

// An older key name that a reader still takes in place of the current one.
struct FormerName {
    QString path;
    QString current;
    QString former;
};

// The object at `path` of `value` (the first element of each list on the
// way) changed by `change`.
QJsonValue changedAt(const QJsonValue& value, QStringView path,
                     const std::function<void(QJsonObject&)>& change) {
    QJsonObject object = value.toObject();
    if (path.isEmpty()) {
        change(object);
        return object;
    }
    const qsizetype dot = path.indexOf(u'.');
    QString step = (dot < 0 ? path : path.first(dot)).toString();
    const QStringView rest = dot < 0 ? QStringView() : path.sliced(dot + 1);
    if (step.endsWith(QStringLiteral("[]"))) {
        step.chop(2);
        QJsonArray list = object.value(step).toArray();
        list.replace(0, changedAt(list.at(0), rest, change));
        object.insert(step, list);
    } else {
        object.insert(step, changedAt(object.value(step), rest, change));
    }
    return object;
}

// The paths of the objects in a written value, each list through its first element.
void objectPaths(const QJsonValue& value, const QString& path, QStringList& paths) {
    if (value.isArray()) {
        if (!value.toArray().isEmpty())
            objectPaths(value.toArray().at(0), path + QStringLiteral("[]"), paths);
        return;
    }
    if (!value.isObject())
        return;
    paths.append(path);
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        objectPaths(it.value(), path.isEmpty() ? it.key() : path + u'.' + it.key(), paths);
}

// The keys a reader takes at each path, asked of the reader itself: those of
// the written form of `full` (a value with every optional present), each
// required when the reader fails without it, and the former names, each shown
// to read like the current key.
template <typename File>
QList<ObjectKeys> readerKeys(const File& full, const QList<FormerName>& formerNames = {}) {
    const QJsonObject written = full.toJson();
    EXPECT_EQ(File::fromJson(written), full);
    QStringList paths;
    objectPaths(written, QString(), paths);
    QList<ObjectKeys> result;
    for (const QString& path : paths) {
        QJsonValue node = written;
        changedAt(written, path, [&node](QJsonObject& object) { node = object; });
        ObjectKeys keys{path, keysOf(node.toObject()), {}};
        for (const QString& key : keys.keys) {
            try {
                File::fromJson(changedAt(written, path, [&key](QJsonObject& o) { o.remove(key); }));
            } catch (const DecodingError&) {
                keys.required.insert(key);
            }
        }
        for (const FormerName& name : formerNames) {
            if (name.path != path)
                continue;
            const QJsonValue renamed = changedAt(written, path, [&name](QJsonObject& o) {
                o.insert(name.former, o.take(name.current));
            });
            EXPECT_EQ(File::fromJson(renamed), full) << name.former.toStdString();
            keys.keys.insert(name.former);
        }
        result.append(keys);
    }
    return result;
}

QDateTime utc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

QList<ObjectKeys> scheduleReaderKeys() {
    ScheduleFile file;
    file.templates = {{"t",
                       "T",
                       {{"L", "A", BlockKind::work, 5, QStringLiteral("n"), QStringList{"app"},
                         QStringList{"site"}}}}};
    file.sessions = {
        {"s", "t", utc(2026, 10, 2, 19, 0),
         ScheduleFile::Recurrence{RecurrenceFrequency::weekly, QList<Weekday>{Weekday::monday},
                                  utc(2026, 10, 2, 0, 0), utc(2026, 12, 1, 0, 0)}}};
    return readerKeys(file);
}

QList<ObjectKeys> remindersReaderKeys() {
    RemindersFile file;
    file.categories = {{"bio", "BIO", "Biology", "#397097"}};
    file.reminders = {
        {"r", "bio", "Quiz", utc(2026, 10, 5, 12, 0), ReminderKind::quiz, QStringLiteral("n"), 24}};
    QList<ObjectKeys> keys = readerKeys(
        file, {{QString(), "categories", "courses"}, {"reminders[]", "categoryId", "courseId"}});
    // A new file is asked for its categories, though the reader takes a file
    // without them (as one with none).
    keys[0].required.insert(QStringLiteral("categories"));
    return keys;
}

// The schedule and reminders readers' keys. (The deck's are asked of
// DeckFile below.)
const QMap<QString, QList<ObjectKeys>>& formatKeys() {
    static const QMap<QString, QList<ObjectKeys>> table{
        {QStringLiteral("schedule"), scheduleReaderKeys()},
        {QStringLiteral("reminders"), remindersReaderKeys()},
    };
    return table;
}

// The schema of the objects at `path`.
QJsonObject schemaAt(QJsonObject schema, const QString& path) {
    if (path.isEmpty())
        return schema;
    for (QString step : path.split(QLatin1Char('.'))) {
        const bool list = step.endsWith(QStringLiteral("[]"));
        if (list)
            step.chop(2);
        schema = schema.value(QStringLiteral("properties")).toObject().value(step).toObject();
        if (list)
            schema = schema.value(QStringLiteral("items")).toObject();
    }
    return schema;
}

void expectSchemaNames(const QString& schemaName, const QList<ObjectKeys>& objects) {
    const QJsonObject schema = resourceObject(schemaName + QStringLiteral(".schema"));
    for (const ObjectKeys& object : objects) {
        const QJsonObject node = schemaAt(schema, object.path);
        const std::string where = (schemaName + QLatin1Char(' ') + object.path).toStdString();
        EXPECT_EQ(keysOf(node.value(QStringLiteral("properties")).toObject()), object.keys)
            << where;
        EXPECT_EQ(stringsOf(node.value(QStringLiteral("required"))), object.required) << where;
        EXPECT_EQ(node.value(QStringLiteral("additionalProperties")), QJsonValue(false)) << where;
    }
}

// A deck with every optional value present, so its written form has every key.
DeckFile fullDeck() {
    DeckFile::Card card;
    card.id = QStringLiteral("c");
    card.unit = 1;
    card.prompt = QStringLiteral("Q");
    card.answer = QStringLiteral("A");
    card.acceptedAnswers = card.distractors = card.tags = QStringList{QStringLiteral("x")};
    card.hint = QStringLiteral("h");
    DeckFile deck;
    deck.id = deck.name = deck.unitLabel = QStringLiteral("d");
    deck.kind = deck.promptFont = QStringLiteral("k");
    deck.answerMode = AnswerMode::typed;
    deck.units = QList<DeckFile::Unit>{{1, QStringLiteral("u")}};
    deck.currentUnit = 1;
    deck.groups = QList<DeckFile::Group>{{QStringLiteral("g"), {1}}};
    deck.cards = {card};
    return deck;
}

// The deck reader's keys at each path: those of the written full deck, each
// required when the reader fails without it.
QList<ObjectKeys> deckReaderKeys() {
    const QJsonObject written = fullDeck().toJson();
    ObjectKeys root{QString(), keysOf(written), {}};
    QList<ObjectKeys> result;
    for (const QString& list :
         {QStringLiteral("units"), QStringLiteral("groups"), QStringLiteral("cards")}) {
        const QJsonObject element = written.value(list).toArray().at(0).toObject();
        ObjectKeys keys{list + QStringLiteral("[]"), keysOf(element), {}};
        for (const QString& key : keys.keys) {
            QJsonObject without = element;
            without.remove(key);
            QJsonObject file = written;
            file.insert(list, QJsonArray{without});
            try {
                DeckFile::fromJson(file);
            } catch (const DecodingError&) {
                keys.required.insert(key);
            }
        }
        result.append(keys);
    }
    for (const QString& key : root.keys) {
        QJsonObject without = written;
        without.remove(key);
        try {
            DeckFile::fromJson(without);
        } catch (const DecodingError&) {
            root.required.insert(key);
        }
    }
    // Reading back the written deck shows that the reader takes every key.
    EXPECT_EQ(DeckFile::fromJson(written), fullDeck());
    result.prepend(root);
    return result;
}

// Every object of an example file has only keys its reader takes, and the
// required ones.
void expectExampleKeys(const QJsonValue& value, const QString& path,
                       const QList<ObjectKeys>& objects, const std::string& example) {
    if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            expectExampleKeys(element, path + QStringLiteral("[]"), objects, example);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    const auto rule = std::find_if(objects.begin(), objects.end(),
                                   [&](const ObjectKeys& keys) { return keys.path == path; });
    ASSERT_NE(rule, objects.end()) << example << " has an object at " << path.toStdString();
    const KeySet keys = keysOf(object);
    EXPECT_TRUE(rule->keys.contains(keys)) << example << ' ' << path.toStdString();
    EXPECT_TRUE(keys.contains(rule->required)) << example << ' ' << path.toStdString();
    for (auto it = object.begin(); it != object.end(); ++it)
        expectExampleKeys(it.value(), path.isEmpty() ? it.key() : path + u'.' + it.key(), objects,
                          example);
}

} // namespace

TEST(PromptResourcesTest, EveryResourceIsCompiledInAsWritten) {
    const QDir source(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../resources"));
    const std::pair<const char*, const char*> resources[] = {
        {"deck-build", "prompts"},      {"deck-fixup", "prompts"},
        {"schedule-build", "prompts"},  {"schedule-fixup", "prompts"},
        {"reminders-build", "prompts"}, {"reminders-fixup", "prompts"},
        {"settings-fixup", "prompts"},  {"deck.schema", "schemas"},
        {"schedule.schema", "schemas"}, {"reminders.schema", "schemas"},
        {"schedule", "examples"},       {"reminders", "examples"},
    };
    for (const auto& [name, folder] : resources) {
        const QString fileName = QString::fromUtf8(name);
        const QString extension =
            QLatin1StringView(folder) == "prompts" ? QStringLiteral("md") : QStringLiteral("json");
        QFile file(source.filePath(QString::fromUtf8(folder) + u'/' + fileName + u'.' + extension));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(PromptTemplates::bundleText(fileName, extension),
                  QString::fromUtf8(file.readAll()))
            << name;
    }
    EXPECT_EQ(PromptTemplates::deck(),
              PromptTemplates::deckTemplates(PromptTemplates::resourceDirectory()));
    EXPECT_TRUE(PromptTemplates::deck().build.contains(QStringLiteral("{{schema}}")));
    EXPECT_EQ(PromptTemplates::deckSchema(),
              *PromptTemplates::bundleText(QStringLiteral("deck.schema"), QStringLiteral("json")));
    // The build templates place the schema and the example.
    for (const char* kind : {"schedule", "reminders"}) {
        const QString build = *PromptTemplates::bundleText(
            QString::fromUtf8(kind) + QStringLiteral("-build"), QStringLiteral("md"));
        EXPECT_TRUE(build.contains(QStringLiteral("{{schema}}"))) << kind;
        EXPECT_TRUE(build.contains(QStringLiteral("{{example}}"))) << kind;
    }
}

TEST(PromptResourcesTest, EachSchemaNamesExactlyTheKeysItsReaderTakes) {
    expectSchemaNames(QStringLiteral("deck"), deckReaderKeys());
    for (auto it = formatKeys().begin(); it != formatKeys().end(); ++it)
        expectSchemaNames(it.key(), it.value());
}

TEST(PromptResourcesTest, EachExampleIsAFileOfItsKind) {
    const std::pair<QString, ImportKind> examples[] = {
        {QStringLiteral("schedule"), ImportKind::schedule},
        {QStringLiteral("reminders"), ImportKind::reminders},
    };
    for (const auto& [name, kind] : examples) {
        const QString text = *PromptTemplates::bundleText(name, QStringLiteral("json"));
        EXPECT_EQ(detectImportKind(text), kind) << name.toStdString();
        const QJsonObject example = parseObject(text);
        EXPECT_EQ(example.value(QStringLiteral("version")), QJsonValue(1));
        expectExampleKeys(example, QString(), formatKeys().value(name), name.toStdString());
    }
}

// Each example passes its own check, with Sabbath mode on too, and is the
// same value for the check and the strict reader; that value reads back
// unchanged from what the shared encoder writes.
TEST(PromptResourcesTest, EachExamplePassesItsCheckAndReadsBackUnchanged) {
    const QString schedule = *PromptTemplates::bundleText("schedule", "json");
    const ScheduleFile scheduleFile =
        ScheduleFile::fromJson(JSONCoding::decoder().parse(schedule.toUtf8()));
    for (const bool sabbathMode : {false, true}) {
        const ImportValidation<ScheduleFile> validation = ScheduleValidator::validate(
            schedule, sabbathMode, Calendar(QTimeZone("America/New_York")), utc(2026, 8, 1, 0, 0));
        EXPECT_EQ(validation.problems, QList<ImportProblem>{});
        EXPECT_EQ(validation.file, scheduleFile);
    }
    EXPECT_EQ(ScheduleFile::fromJson(
                  JSONCoding::decoder().parse(JSONCoding::encoder().encode(scheduleFile.toJson()))),
              scheduleFile);

    const QString reminders = *PromptTemplates::bundleText("reminders", "json");
    const RemindersFile remindersFile =
        RemindersFile::fromJson(JSONCoding::decoder().parse(reminders.toUtf8()));
    const ImportValidation<RemindersFile> validation = RemindersValidator::validate(reminders);
    EXPECT_EQ(validation.problems, QList<ImportProblem>{});
    EXPECT_EQ(validation.file, remindersFile);
    EXPECT_EQ(RemindersFile::fromJson(JSONCoding::decoder().parse(
                  JSONCoding::encoder().encode(remindersFile.toJson()))),
              remindersFile);
}
