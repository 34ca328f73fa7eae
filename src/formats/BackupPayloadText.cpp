#include "formats/BackupPayloadText.h"

#include "core/StoredEnum.h"
#include "formats/BackupJsonText.h"
#include "values/Enumerations.h"

#include <QList>

#include <span>

namespace BackupPayloadText {
namespace {

using BackupJsonText::FlatObject;
using BackupJsonText::Member;

enum class FieldKind { text, integer, date, result, context, outcome };

struct Field {
    const char* key;
    FieldKind kind;
};

struct Shape {
    const char* name;
    std::span<const Field> fields; // in the encoder's (sorted) key order
};

// The payload cases and their fields as EventPayload writes them.
constexpr Field appNotRunningFields[]{{"from", FieldKind::date}, {"to", FieldKind::date}};
constexpr Field cardAnsweredFields[]{{"cardID", FieldKind::text},
                                     {"context", FieldKind::context},
                                     {"deckID", FieldKind::text},
                                     {"responseMs", FieldKind::integer},
                                     {"result", FieldKind::result}};
constexpr Field deckImportedFields[]{{"cardsAdded", FieldKind::integer},
                                     {"cardsUpdated", FieldKind::integer},
                                     {"deckID", FieldKind::text}};
constexpr Field reminderFields[]{{"reminderID", FieldKind::text}};
constexpr Field sessionFields[]{{"sessionID", FieldKind::text}};
constexpr Field blockFields[]{{"actualMinutes", FieldKind::integer},
                              {"blockIndex", FieldKind::integer},
                              {"outcome", FieldKind::outcome},
                              {"plannedMinutes", FieldKind::integer},
                              {"sessionID", FieldKind::text}};
constexpr Field minutesFields[]{{"_0", FieldKind::integer}};

constexpr Shape shapes[]{
    {"none", {}},
    {"appNotRunning", appNotRunningFields},
    {"cardAnswered", cardAnsweredFields},
    {"deckImported", deckImportedFields},
    {"reminder", reminderFields},
    {"session", sessionFields},
    {"block", blockFields},
    {"minutes", minutesFields},
};

template <typename E>
bool namesCase(QByteArrayView text) {
    return enumFromRawUtf8<E>(text).has_value();
}

bool fits(const Member& m, FieldKind kind) {
    if (kind == FieldKind::integer)
        return m.kind == Member::Kind::integer;
    if (m.kind != Member::Kind::string)
        return false;
    switch (kind) {
    case FieldKind::text:
        return true;
    case FieldKind::date:
        return BackupJsonText::plainDateMs(m.value).has_value();
    case FieldKind::result:
        return namesCase<ReviewResult>(m.value);
    case FieldKind::context:
        return namesCase<ReviewContext>(m.value);
    case FieldKind::outcome:
        return namesCase<BlockOutcome>(m.value);
    case FieldKind::integer:
        break;
    }
    return false;
}

// The payload's case and its fields in the encoder's order, when the
// object is one the event log would store. `ordered`: the fields must
// already stand in that order.
struct Parsed {
    const Shape* shape = nullptr;
    const Member* fields[FlatObject::maxMembers]{};
};

bool read(QByteArrayView json, FlatObject& outer, FlatObject& inner, bool ordered, Parsed& out) {
    if (!outer.parse(json) || outer.size() != 1 || outer[0].kind != Member::Kind::object)
        return false;
    for (const Shape& shape : shapes)
        if (outer[0].key == QByteArrayView(shape.name))
            out.shape = &shape;
    if (!out.shape || !inner.parse(outer[0].value) ||
        inner.size() != qsizetype(out.shape->fields.size()))
        return false;
    for (std::size_t i = 0; i < out.shape->fields.size(); ++i) {
        const Field& field = out.shape->fields[i];
        const Member* m = ordered ? &inner[int(i)] : inner.find(field.key);
        if (!m || m->key != QByteArrayView(field.key) || !fits(*m, field.kind))
            return false;
        out.fields[i] = m;
    }
    return true;
}

void appendValue(QByteArray& out, const Member& m, bool escapeSlashes) {
    if (m.kind == Member::Kind::integer) {
        out.append(m.value);
        return;
    }
    out.append('"');
    if (!escapeSlashes || !m.value.contains('/')) {
        out.append(m.value);
    } else {
        for (const char c : m.value) {
            if (c == '/')
                out.append('\\');
            out.append(c);
        }
    }
    out.append('"');
}

void appendCompact(QByteArray& out, const Parsed& p) {
    out.append("{\"").append(p.shape->name).append("\":{");
    for (std::size_t i = 0; i < p.shape->fields.size(); ++i) {
        if (i > 0)
            out.append(',');
        out.append('"').append(p.shape->fields[i].key).append("\":");
        appendValue(out, *p.fields[i], true);
    }
    out.append("}}");
}

} // namespace

bool appendPrettyFromStored(QByteArray& out, QByteArrayView stored, int depth) {
    // Most events carry no payload: that one form is printed from a text
    // made once per depth.
    if (stored == QByteArrayView("{\"none\":{}}")) {
        thread_local int madeFor = -1;
        thread_local QByteArray none;
        if (madeFor != depth) {
            none = "{\n" + QByteArray(4 * (depth + 1), ' ') + "\"none\": {\n" +
                   QByteArray(4 * (depth + 1), ' ') + "}\n" + QByteArray(4 * depth, ' ') + '}';
            madeFor = depth;
        }
        out.append(none);
        return true;
    }
    // Stored texts escape every "/"; read them without, and make sure below
    // that writing them back gives the very same bytes.
    thread_local QByteArray unescaped;
    thread_local QByteArray again;
    QByteArrayView plain = stored;
    if (stored.contains('\\')) {
        unescaped.truncate(0);
        for (qsizetype i = 0; i < stored.size(); ++i) {
            if (stored[i] == '/')
                return false;
            if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == '/')
                ++i;
            unescaped.append(stored[i]);
        }
        plain = unescaped;
    } else if (stored.contains('/')) {
        return false; // the event log escapes every "/"
    }
    FlatObject outer;
    FlatObject inner;
    Parsed parsed;
    if (!read(plain, outer, inner, true, parsed))
        return false;
    again.truncate(0);
    appendCompact(again, parsed);
    if (again != stored)
        return false;

    out.append("{\n");
    BackupJsonText::appendIndent(out, depth + 1);
    out.append('"').append(parsed.shape->name).append("\": {\n");
    for (std::size_t i = 0; i < parsed.shape->fields.size(); ++i) {
        BackupJsonText::appendIndent(out, depth + 2);
        out.append('"').append(parsed.shape->fields[i].key).append("\": ");
        appendValue(out, *parsed.fields[i], false);
        out.append(i + 1 < parsed.shape->fields.size() ? ",\n" : "\n");
    }
    BackupJsonText::appendIndent(out, depth + 1);
    out.append("}\n");
    BackupJsonText::appendIndent(out, depth);
    out.append('}');
    return true;
}

bool appendStoredFromText(QByteArray& out, QByteArrayView json) {
    FlatObject outer;
    FlatObject inner;
    Parsed parsed;
    if (!read(json, outer, inner, false, parsed))
        return false;
    appendCompact(out, parsed);
    return true;
}

} // namespace BackupPayloadText
