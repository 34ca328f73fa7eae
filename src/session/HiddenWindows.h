#pragma once

#include "platform/AppWindows.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class AppWindows;

// The other applications' windows that a work block took out of sight,
// written down while they are out of sight, so that a Tessilor that did not
// end cleanly gives them back when it starts again.
namespace HiddenWindows {

struct Entry {
    qint64 pid = 0;
    AppWindows::WindowId window = 0;

    friend bool operator==(const Entry&, const Entry&) = default;
};

QByteArray encode(const QList<Entry>& entries);
// None when the bytes are not such a list.
std::optional<QList<Entry>> decode(const QByteArray& bytes);

// Replaces the file with the list, or removes it when the list is empty.
// False when it could not be written.
bool save(const QString& path, const QList<Entry>& entries);
// The list in the file: empty when there is none; a file that cannot be read
// gives an empty list too, with a warning naming it.
QList<Entry> load(const QString& path);

// Un-minimises each window that is still its process's and still minimised;
// a window that is gone, or now belongs to another process, is left alone.
void giveBack(const QList<Entry>& entries, AppWindows& windows);

} // namespace HiddenWindows
