/*
 * Reads and writes the schedule value as nested JSON. Each level converts its own keys and passes
 * its children on: the file to templates and sessions, a template to its blocks, a session to its
 * recurrence. Reading passes a path down along with each nested value, and a fault at any depth
 * throws through all levels, so no partial schedule is returned. Optional fields are written only
 * when present, which keeps absent and empty apart over a round trip.
 */
#include "values/ScheduleFile.h"

#include "core/JSONCoding.h"
#include "core/JsonRead.h"

#include <QJsonArray>

namespace {

QJsonArray stringArray(const QStringList& list) {
    return QJsonArray::fromStringList(list);
}

// An optional list of strings: absent or null gives none, an empty list stays
// an empty list.
std::optional<QStringList> optionalStrings(const JsonObjectReader& r, QStringView key) {
    // stringList treats its key as required, so a missing key has to be sorted out first.
    if (!r.has(key))
        return std::nullopt;
    return r.stringList(key);
}

using JSONCoding::arrayOf;

} // namespace

QJsonObject ScheduleFile::Block::toJson() const {
    QJsonObject json{
        {QStringLiteral("label"), label},
        {QStringLiteral("activity"), activity},
        {QStringLiteral("kind"), rawValue(kind)},
        {QStringLiteral("minutes"), minutes},
    };
    // Presence decides, not content: an empty note is written as "" and an empty allow list as [].
    if (notes)
        json.insert(QStringLiteral("notes"), *notes);
    if (allowedApps)
        json.insert(QStringLiteral("allowedApps"), stringArray(*allowedApps));
    if (allowedSites)
        json.insert(QStringLiteral("allowedSites"), stringArray(*allowedSites));
    return json;
}

ScheduleFile::Block ScheduleFile::Block::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    Block block;
    // The reads follow the field order because the first fault ends the read; moving a line
    // changes which fault is reported when there are several.
    block.label = r.string(u"label");
    block.activity = r.string(u"activity");
    block.kind = r.enumeration<BlockKind>(u"kind");
    block.minutes = r.int64(u"minutes");
    block.notes = r.optionalString(u"notes");
    block.allowedApps = optionalStrings(r, u"allowedApps");
    block.allowedSites = optionalStrings(r, u"allowedSites");
    return block;
}

QJsonObject ScheduleFile::Template::toJson() const {
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("blocks"), arrayOf(blocks)},
    };
}

ScheduleFile::Template ScheduleFile::Template::fromJson(const QJsonValue& value,
                                                        const QString& path) {
    const JsonObjectReader r(value, path);
    Template sessionTemplate;
    sessionTemplate.id = r.string(u"id");
    sessionTemplate.name = r.string(u"name");
    // Array order becomes running order, and one bad block fails the whole template.
    sessionTemplate.blocks = r.list(u"blocks", &Block::fromJson);
    return sessionTemplate;
}

QJsonObject ScheduleFile::Recurrence::toJson() const {
    QJsonObject json{
        {QStringLiteral("freq"), rawValue(freq)},
        {QStringLiteral("start"), JSONCoding::date(start)},
    };
    // An empty list is written as [], not dropped, so it does not come back as absent. Days keep
    // their order and repeats.
    if (byWeekday) {
        QJsonArray days;
        for (const Weekday day : *byWeekday)
            days.append(rawValue(day));
        json.insert(QStringLiteral("byWeekday"), days);
    }
    if (end)
        json.insert(QStringLiteral("end"), JSONCoding::date(*end));
    return json;
}

ScheduleFile::Recurrence ScheduleFile::Recurrence::fromJson(const QJsonValue& value,
                                                            const QString& path) {
    const JsonObjectReader r(value, path);
    Recurrence recurrence;
    recurrence.freq = r.enumeration<RecurrenceFrequency>(u"freq");
    // Without this check a recurrence that names no weekdays would fail, since the list reader
    // needs its key.
    if (r.has(u"byWeekday"))
        recurrence.byWeekday = r.list(u"byWeekday", &JsonRead::enumeration<Weekday>);
    recurrence.start = r.date(u"start");
    recurrence.end = r.optionalDate(u"end");
    return recurrence;
}

QJsonObject ScheduleFile::Session::toJson() const {
    QJsonObject json{
        {QStringLiteral("id"), id},
        {QStringLiteral("templateId"), templateId},
        {QStringLiteral("scheduledStart"), JSONCoding::date(scheduledStart)},
    };
    if (recurrence)
        json.insert(QStringLiteral("recurrence"), recurrence->toJson());
    return json;
}

ScheduleFile::Session ScheduleFile::Session::fromJson(const QJsonValue& value,
                                                      const QString& path) {
    const JsonObjectReader r(value, path);
    Session session;
    session.id = r.string(u"id");
    session.templateId = r.string(u"templateId");
    session.scheduledStart = r.date(u"scheduledStart");
    // A one-off session has no such key and keeps recurrence empty. When the key is there, the
    // nested reader gets the path of that key, so its errors are placed within the whole document.
    if (r.has(u"recurrence"))
        session.recurrence =
            Recurrence::fromJson(r.required(u"recurrence"), r.pathOf(u"recurrence"));
    return session;
}

QJsonObject ScheduleFile::toJson() const {
    return {
        {QStringLiteral("version"), version},
        {QStringLiteral("templates"), arrayOf(templates)},
        {QStringLiteral("sessions"), arrayOf(sessions)},
    };
}

ScheduleFile ScheduleFile::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    ScheduleFile file;
    file.version = r.int64(u"version");
    file.templates = r.list(u"templates", &Template::fromJson);
    // Sessions are not matched against the templates just read: a templateId that names none of
    // them still loads.
    file.sessions = r.list(u"sessions", &Session::fromJson);
    return file;
}
