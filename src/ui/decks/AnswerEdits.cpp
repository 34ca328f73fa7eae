/*
 * Wraps stored answers as entries for editing and unwraps them on saving, with the touched flag
 * deciding which may change.
 */
#include "ui/decks/AnswerEdits.h"

namespace AnswerEdits {

QList<Entry> entriesOf(const QStringList& stored) {
    QList<Entry> entries;
    entries.reserve(stored.size());
    for (const QString& answer : stored)
        entries.append({answer, false});
    return entries;
}

QStringList saved(const QList<Entry>& entries) {
    QStringList answers;
    for (const Entry& entry : entries) {
        // Skips the trim, so outer spaces and even an empty stored answer survive.
        if (!entry.touched) {
            answers.append(entry.text);
            continue;
        }
        const QString trimmed = entry.text.trimmed();
        if (!trimmed.isEmpty())
            answers.append(trimmed);
    }
    return answers;
}

} // namespace AnswerEdits
