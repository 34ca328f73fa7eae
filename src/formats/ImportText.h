#pragma once

#include "formats/ImportProblem.h"

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

// The first stage every imported text goes through: strip what an AI
// assistant wraps around the JSON, parse exactly one top-level object, or
// explain in plain words why the text is not one.
namespace ImportText {

// Spaces and tabs removed at both ends; line breaks stay.
QString blankTrimmed(QStringView text);
// All white space and line breaks removed at both ends.
QString fullyTrimmed(QStringView text);

// The text without a surrounding code fence and without anything before the
// first "{" or after the last "}", fully trimmed.
QString cleanJSONText(const QString& text);

// The top-level object of the cleaned text, or the one problem at "Top level"
// that says why there is none.
using TopLevel = std::variant<QJsonObject, ImportProblem>;
TopLevel parseTopLevel(const QString& text);

// The message for a cleaned text that is not valid JSON. `readerError` is the
// JSON reader's own description; a "line N" in it adds a note naming the line.
QString explainJSONError(const QString& cleanedText, const QString& readerError);

// Why the cleaned text is not valid JSON and where, counted in the text as
// given ("a colon is missing after a key (line 4, column 12)"); none when it
// parses.
std::optional<QString> syntaxFault(const QString& text);

} // namespace ImportText
