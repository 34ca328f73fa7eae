#pragma once

#include "formats/ImportKind.h"

#include <QString>

#include <variant>

// Reading a JSON file handed to Tessilor (on the command line, by a second
// start, dropped on the main window) into an import: only a regular file,
// after following links, of less than `maxBytes`, read whole as UTF-8 and of
// a kind Tessilor imports. A FIFO or a device is never opened for reading,
// so nothing here waits on a writer or reads without end.
//
// `read` blocks on the file system: call it off the main thread
// (HandedFileQueue does). It touches no shared state.
namespace HandedFile {

// No deck, schedule, reminders or settings file comes near this.
constexpr qint64 maxBytes = qint64(64) << 20;

struct Import {
    ImportKind kind = ImportKind::deck;
    QString text;
};

// The import, or the message that says why the file is not one.
using Outcome = std::variant<Import, QString>;

Outcome read(const QString& path);

// The file's whole text, of any kind or none, under the same rules.
struct Text {
    QString text;
};
using TextOutcome = std::variant<Text, QString>;

TextOutcome readText(const QString& path);

} // namespace HandedFile
