/*
 * Builds an error path from the inside out: each call to under() or at() returns a new error with
 * one more outer step in front and its message rebuilt.
 */
#include "core/EncodingError.h"

namespace {

std::string describe(const QString& path) {
    const QString text = QStringLiteral("A number that is not finite cannot be written");
    return (path.isEmpty() ? text + u'.' : QStringLiteral("%1 (at %2).").arg(text, path))
        .toStdString();
}

} // namespace

EncodingError::EncodingError(QString codingPath)
    : std::runtime_error(describe(codingPath)), codingPath_(std::move(codingPath)) {}

EncodingError EncodingError::under(const QString& key) const {
    return joined(key);
}

EncodingError EncodingError::at(qsizetype index) const {
    return joined(u'[' + QString::number(index) + u']');
}

EncodingError EncodingError::joined(const QString& outer) const {
    if (codingPath_.isEmpty())
        return EncodingError(outer);
    // An index joins its key without a dot: "[2]" under "decks" gives "decks[2]".
    if (codingPath_.startsWith(u'['))
        return EncodingError(outer + codingPath_);
    return EncodingError(outer + u'.' + codingPath_);
}
