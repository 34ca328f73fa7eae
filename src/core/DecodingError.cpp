#include "core/DecodingError.h"

// The base class is initialised before the members, so the description is copied for what() before
// it is moved into its field.
DecodingError::DecodingError(Kind kind, QString codingPath, QString description)
    : std::runtime_error(description.toStdString()), kind_(kind),
      codingPath_(std::move(codingPath)), description_(std::move(description)) {}

QString DecodingError::message() const {
    if (codingPath_.isEmpty())
        return description_;
    return QStringLiteral("%1 (at %2)").arg(description_, codingPath_);
}
