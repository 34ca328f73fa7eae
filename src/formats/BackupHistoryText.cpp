#include "formats/BackupHistoryText.h"

#include "core/JSONCoding.h"
#include "formats/BackupJsonText.h"
#include "formats/BackupPayloadText.h"

#include <QJsonObject>

#include <array>

namespace {

using BackupJsonText::appendIndent;

void appendKey(QByteArray& out, const char* key, int depth) {
    appendIndent(out, depth);
    out.append('"').append(key).append("\": ");
}

// An enumeration's raw text as a JSON string, made once per case.
template <typename E>
const QByteArray& quoted(E value) {
    static const auto texts = [] {
        std::array<QByteArray, enumCaseCount<E>()> all;
        for (const E c : allCases<E>())
            all[std::size_t(c)] = '"' + rawValue(c).toLatin1() + '"';
        return all;
    }();
    return texts[std::size_t(value)];
}

// Any entry through the shared encoder, indented to its depth (strings
// never hold a raw line break, so every line break is layout).
void appendEncoded(QByteArray& out, const QJsonObject& json, int depth) {
    QByteArray text = JSONCoding::encoder().encode(json);
    text.replace('\n', '\n' + QByteArray(4 * depth, ' '));
    out.append(text);
}

} // namespace

namespace BackupHistoryText {

void appendReview(QByteArray& out, const BackupFile::ReviewLogEntry& entry, int depth) {
    out.append("{\n");
    appendKey(out, "cardId", depth + 1);
    BackupJsonText::appendString(out, entry.cardId);
    out.append(",\n");
    appendKey(out, "context", depth + 1);
    out.append(quoted(entry.context));
    out.append(",\n");
    appendKey(out, "responseMs", depth + 1);
    BackupJsonText::appendInteger(out, entry.responseMs);
    out.append(",\n");
    appendKey(out, "result", depth + 1);
    out.append(quoted(entry.result));
    out.append(",\n");
    appendKey(out, "timestamp", depth + 1);
    BackupJsonText::appendDate(out, entry.timestamp);
    out.append('\n');
    appendIndent(out, depth);
    out.append('}');
}

void appendEvent(QByteArray& out, const QString& id, const QDateTime& timestamp,
                 const QString& kind, const std::optional<QString>& reason,
                 const QByteArray& storedPayload, int depth) {
    const qsizetype start = out.size();
    out.append("{\n");
    appendKey(out, "id", depth + 1);
    BackupJsonText::appendString(out, id);
    out.append(",\n");
    appendKey(out, "kind", depth + 1);
    BackupJsonText::appendString(out, kind);
    out.append(",\n");
    appendKey(out, "payload", depth + 1);
    if (!BackupPayloadText::appendPrettyFromStored(out, storedPayload, depth + 1)) {
        out.truncate(start);
        appendEncoded(out,
                      BackupFile::EventEntry::fromStored(id, timestamp, kind, reason, storedPayload)
                          .toJson(),
                      depth);
        return;
    }
    out.append(",\n");
    if (reason) {
        appendKey(out, "reason", depth + 1);
        BackupJsonText::appendString(out, *reason);
        out.append(",\n");
    }
    appendKey(out, "timestamp", depth + 1);
    BackupJsonText::appendDate(out, timestamp);
    out.append('\n');
    appendIndent(out, depth);
    out.append('}');
}

void appendEvent(QByteArray& out, const BackupFile::EventEntry& entry, int depth) {
    if (entry.payloadData) {
        appendEncoded(out, entry.toJson(), depth);
        return;
    }
    appendEvent(out, entry.id, entry.timestamp, entry.kind, entry.reason, entry.payload.encoded(),
                depth);
}

} // namespace BackupHistoryText
