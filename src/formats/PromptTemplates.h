#pragma once

#include "formats/DeckValidator.h"
#include "formats/ImportKind.h"
#include "formats/ImportProblem.h"
#include "core/Calendar.h"
#include "values/Enumerations.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The prompts that ask an AI assistant to write a deck, schedule or reminders
// file, or to fix one that failed its check. Templates, schemas and examples
// are resources of the application, looked up by file name; a missing one is
// replaced by a built-in text. A placeholder is a key between "{{" and "}}".
namespace PromptTemplates {

// The two templates of one kind of file.
struct Templates {
    QString build; // asks for a new file
    QString fixup; // asks for a corrected file

    friend bool operator==(const Templates&, const Templates&) = default;
};

// A placeholder key and the text it is replaced by.
using Table = QList<std::pair<QString, QString>>;

// Replaces every "{{key}}" of the table by its text, literally and
// case-sensitively, in one pass (a filled-in text is not searched again).
// Placeholders whose key is not in the table stay as written.
QString fill(const QString& text, const Table& table);

// The folder of the application's own prompt resources.
QString resourceDirectory();

// The resource `name`.`extension` from `directory` as UTF-8 text; nothing when
// it is missing or not UTF-8. An empty file gives the empty text.
std::optional<QString> bundleText(const QString& name, const QString& extension,
                                  const QString& directory = resourceDirectory());

// The deck templates and the deck schema, read from `directory` (or built in).
Templates deckTemplates(const QString& directory);
QString deckSchemaText(const QString& directory);
// The same from the application's resources: read once, on first use, and
// kept for the life of the process.
const Templates& deck();
const QString& deckSchema();

// The build prompt for a schedule or reminders file; nothing for a deck or
// settings. `activePeriod` is the settings' period when both ends are set;
// `now` gives {{today}} and the calendar its zone and the dates' days.
std::optional<QString>
buildPrompt(ImportKind kind, const std::optional<std::pair<QDateTime, QDateTime>>& activePeriod,
            bool sabbathMode, const QDateTime& now, const Calendar& calendar,
            const QString& directory = resourceDirectory());

// The fix-up prompt for a file of any kind that has these problems.
QString fixupPrompt(ImportKind kind, const QList<ImportProblem>& problems, bool sabbathMode,
                    const QString& directory = resourceDirectory());

// The deck builder's prompts, filled from its current choices.
QString deckBuildPrompt(const Templates& templates, const QString& id, const QString& title,
                        const QString& unitLabel, AnswerMode answerMode, const QString& schema);
QString deckFixupPrompt(const Templates& templates, const QString& title, const QString& unitLabel,
                        AnswerMode answerMode, const QList<DeckValidator::Problem>& problems);

} // namespace PromptTemplates
