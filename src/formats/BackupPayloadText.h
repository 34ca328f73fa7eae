#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// An event payload moved between its stored form (compact JSON, "/"
// escaped, as the event log writes it) and its form in a backup (a nested,
// pretty-printed object) without decoding it into a value. Only a payload
// that the event log itself would store byte for byte qualifies: one known
// case with exactly its fields, plain texts, plain whole numbers, dates and
// enumeration texts in their one form. Anything else gives nothing, and the
// caller takes the full path through EventPayload.
namespace BackupPayloadText {

// Appends the payload object as the shared encoder prints it nested at
// `depth` (its closing brace indented by 4 × depth spaces); false, with
// nothing appended, when the bytes do not qualify.
bool appendPrettyFromStored(QByteArray& out, QByteArrayView stored, int depth);

// Appends the stored bytes of a payload object read from a backup (any
// layout); false, with nothing appended, when it does not qualify.
bool appendStoredFromText(QByteArray& out, QByteArrayView json);

} // namespace BackupPayloadText
