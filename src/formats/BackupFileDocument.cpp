#include "formats/BackupFile.h"

#include "core/DecodingError.h"
#include "core/JSONCoding.h"
#include "core/JsonRead.h"
#include "formats/UnsupportedVersionError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

namespace {

using JSONCoding::arrayOf;

template <typename T>
QList<T> listOf(const JsonObjectReader& r, QStringView key) {
    return r.list(key, [](const QJsonValue& v, const QString& p) { return T::fromJson(v, p); });
}

template <typename T>
std::optional<QList<T>> optionalListOf(const JsonObjectReader& r, QStringView key) {
    if (!r.has(key))
        return std::nullopt;
    return listOf<T>(r, key);
}

// Writes the pretty-printed document one top-level member (and one element of
// a top-level list) at a time. Each piece is encoded by the shared encoder on
// its own and indented to its depth, which gives the bytes the encoder gives
// for the whole document: strings never hold a raw line break, so indenting
// every line after the first is exact.
class PieceWriter {
public:
    explicit PieceWriter(QIODevice& device) : device_(device) {}

    void put(const QByteArray& bytes) {
        if (device_.write(bytes) != bytes.size())
            throw std::runtime_error(
                QStringLiteral("Could not write the backup: %1").arg(device_.errorString()).toStdString());
    }

    void value(const QJsonValue& value, int depth) {
        QByteArray text = encoder_.encode(value);
        const QByteArray indent(4 * depth, ' ');
        text.replace('\n', QByteArray("\n") + indent);
        put(text);
    }

    // A list written element by element; `element(i)` gives the i-th.
    void list(qsizetype count, const std::function<QJsonValue(qsizetype)>& element, int depth) {
        const QByteArray inner(4 * (depth + 1), ' ');
        put("[\n");
        for (qsizetype i = 0; i < count; ++i) {
            put(inner);
            value(element(i), depth + 1);
            put(i + 1 < count ? ",\n" : "\n");
        }
        put(QByteArray(4 * depth, ' ') + "]");
    }

private:
    QIODevice& device_;
    JsonEncoder encoder_ = JSONCoding::encoder();
};

template <typename T>
std::function<QJsonValue(qsizetype)> elementsOf(const QList<T>& items) {
    return [&items](qsizetype i) -> QJsonValue { return items[i].toJson(); };
}

QJsonObject acknowledgementsJson(const QMap<QString, QList<QDateTime>>& acknowledgements) {
    QJsonObject json;
    for (auto it = acknowledgements.cbegin(); it != acknowledgements.cend(); ++it) {
        QJsonArray dates;
        for (const QDateTime& date : it.value())
            dates.append(JSONCoding::date(date));
        json.insert(it.key(), dates);
    }
    return json;
}

QJsonObject sessionStatesJson(const QMap<QString, BackupFile::SessionState>& states) {
    QJsonObject json;
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        json.insert(it.key(), it.value().toJson());
    return json;
}

// The line of a JSON syntax error: the line of the last character before the
// reported offset that is not white space (the offset itself often lies past
// the line break that follows the faulty token).
qsizetype lineOfOffset(const QByteArray& bytes, qsizetype offset) {
    qsizetype end = std::min(offset, bytes.size());
    while (end > 0 && QChar::isSpace(uchar(bytes[end - 1])))
        --end;
    return bytes.left(std::max<qsizetype>(end - 1, 0)).count('\n') + 1;
}

} // namespace

QJsonObject BackupFile::toJson() const {
    QJsonObject json{{QStringLiteral("version"), version},
                     {QStringLiteral("createdAt"), JSONCoding::date(createdAt)},
                     {QStringLiteral("settings"), settings.toJson()},
                     {QStringLiteral("decks"), arrayOf(decks)},
                     {QStringLiteral("schedule"), schedule.toJson()},
                     {QStringLiteral("reminders"), reminders.toJson()},
                     {QStringLiteral("reminderAcknowledgements"),
                      acknowledgementsJson(reminderAcknowledgements)},
                     {QStringLiteral("sessionStates"), sessionStatesJson(sessionStates)},
                     {QStringLiteral("reviewLogs"), arrayOf(reviewLogs)},
                     {QStringLiteral("events"), arrayOf(events)},
                     {QStringLiteral("state"), state.toJson()}};
    if (occurrences)
        json.insert(QStringLiteral("occurrences"), arrayOf(*occurrences));
    if (overrides)
        json.insert(QStringLiteral("overrides"), arrayOf(*overrides));
    if (drafts)
        json.insert(QStringLiteral("drafts"), arrayOf(*drafts));
    return json;
}

BackupFile BackupFile::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    BackupFile file;
    file.version = r.int64(u"version");
    file.createdAt = r.date(u"createdAt");
    file.settings = SettingsFile::fromJson(r.required(u"settings"), r.pathOf(u"settings"));
    file.decks = listOf<Deck>(r, u"decks");
    file.schedule = ScheduleFile::fromJson(r.required(u"schedule"), r.pathOf(u"schedule"));
    file.reminders = RemindersFile::fromJson(r.required(u"reminders"), r.pathOf(u"reminders"));
    const JsonObjectReader acknowledgements = r.object(u"reminderAcknowledgements");
    for (auto it = acknowledgements.json().begin(); it != acknowledgements.json().end(); ++it)
        file.reminderAcknowledgements.insert(
            it.key(), JsonRead::list(it.value(), acknowledgements.pathOf(it.key()), JsonRead::date));
    const JsonObjectReader states = r.object(u"sessionStates");
    for (auto it = states.json().begin(); it != states.json().end(); ++it)
        file.sessionStates.insert(it.key(),
                                  SessionState::fromJson(it.value(), states.pathOf(it.key())));
    file.reviewLogs = listOf<ReviewLogEntry>(r, u"reviewLogs");
    file.events = listOf<EventEntry>(r, u"events");
    file.state = AppStateSnapshot::fromJson(r.required(u"state"), r.pathOf(u"state"));
    file.occurrences = optionalListOf<OccurrenceEntry>(r, u"occurrences");
    file.overrides = optionalListOf<OverrideEntry>(r, u"overrides");
    file.drafts = optionalListOf<DraftEntry>(r, u"drafts");
    return file;
}

void BackupFile::writeTo(QIODevice& device) const {
    PieceWriter out(device);
    // Every member under its key, in the encoder's (sorted) key order.
    const std::function<void()> none;
    struct Member {
        const char* key;
        std::function<void()> write;
    };
    const QList<Member> members{
        {"createdAt", [&] { out.value(JSONCoding::date(createdAt), 1); }},
        {"decks", [&] { out.list(decks.size(), elementsOf(decks), 1); }},
        {"drafts", drafts ? std::function<void()>([&] { out.list(drafts->size(), elementsOf(*drafts), 1); }) : none},
        {"events", [&] { out.list(events.size(), elementsOf(events), 1); }},
        {"occurrences", occurrences ? std::function<void()>([&] { out.list(occurrences->size(), elementsOf(*occurrences), 1); }) : none},
        {"overrides", overrides ? std::function<void()>([&] { out.list(overrides->size(), elementsOf(*overrides), 1); }) : none},
        {"reminderAcknowledgements", [&] { out.value(acknowledgementsJson(reminderAcknowledgements), 1); }},
        {"reminders", [&] { out.value(reminders.toJson(), 1); }},
        {"reviewLogs", [&] { out.list(reviewLogs.size(), elementsOf(reviewLogs), 1); }},
        {"schedule", [&] { out.value(schedule.toJson(), 1); }},
        {"sessionStates", [&] { out.value(sessionStatesJson(sessionStates), 1); }},
        {"settings", [&] { out.value(settings.toJson(), 1); }},
        {"state", [&] { out.value(state.toJson(), 1); }},
        {"version", [&] { out.value(version, 1); }},
    };
    out.put("{\n");
    bool first = true;
    for (const Member& member : members) {
        if (!member.write)
            continue;
        if (!first)
            out.put(",\n");
        first = false;
        out.put(QByteArray("    \"") + member.key + "\": ");
        member.write();
    }
    out.put("\n}");
}

QByteArray BackupFile::encoded() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeTo(buffer);
    return bytes;
}

BackupFile BackupFile::decode(const QByteArray& bytes) {
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(DecodingError::Kind::dataCorrupted, QString(),
                            QStringLiteral("The file is not valid JSON: %1 near line %2.")
                                .arg(error.errorString())
                                .arg(lineOfOffset(bytes, error.offset)));
    if (!document.isObject())
        throw DecodingError(DecodingError::Kind::typeMismatch, QString(),
                            QStringLiteral("The file does not hold one JSON object."));
    BackupFile file = fromJson(document.object());
    document = {};
    if (file.version < oldestVersion || file.version > currentVersion)
        throw UnsupportedVersionError(QStringLiteral("backup.json"), file.version,
                                      {oldestVersion, currentVersion});
    return file;
}

BackupFile BackupFile::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Could not read %1: %2")
                                     .arg(QFileInfo(path).fileName(), file.errorString())
                                     .toStdString());
    return decode(file.readAll());
}
