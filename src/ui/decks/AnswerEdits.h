#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A card's accepted answers while the edit sheet has them: one entry per
// answer, so an answer may hold a comma, and an entry the user never typed
// in is saved exactly as it was stored.
namespace AnswerEdits {

struct Entry {
    QString text;
    bool touched = false;

    friend bool operator==(const Entry&, const Entry&) = default;
};

QList<Entry> entriesOf(const QStringList& stored);
// The answers to store, in order: untouched entries as they are, typed ones
// trimmed, and typed ones left empty dropped.
QStringList saved(const QList<Entry>& entries);

} // namespace AnswerEdits
