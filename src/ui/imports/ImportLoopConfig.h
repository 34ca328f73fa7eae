#pragma once

#include "formats/ImportProblem.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// What adapts the import loop to one kind of file: the texts it shows, the
// check it runs and the fix-up prompt it copies. The hosting page builds it;
// it holds no state, so two built from the same inputs behave alike.
struct ImportLoopConfig {
    // One check of a text; faults of the text are problems, never failures.
    struct Result {
        QList<ImportProblem> problems;
        QString summary;
        bool passed = false;
    };
    struct HelpEntry {
        QString title;
        QString text;
    };

    // The prompt for the AI assistant; without one the loop numbers no steps.
    std::optional<QString> prompt;
    // What to add to the prompt, shown under it.
    QString promptNote;
    // The file asked for: "reminders.json", "settings.json", a deck's slug.
    QString dropName;
    QList<HelpEntry> help;
    std::function<Result(const QString& text)> validate = [](const QString&) { return Result{}; };
    // Gets every problem of the last check, not only those shown.
    std::function<QString(const QList<ImportProblem>&)> fixup = [](const QList<ImportProblem>&) {
        return QString();
    };
};
