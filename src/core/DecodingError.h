#pragma once

#include <QString>

#include <stdexcept>

// Why a typed value could not be read from JSON, with where it happened
// ("cards[2].front"; empty for the top level). Typed readers throw it; callers
// that must not fail turn it into "no value" or into a message for the user.
class DecodingError : public std::runtime_error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, QString codingPath, QString description);

    Kind kind() const { return kind_; }
    const QString& codingPath() const { return codingPath_; }
    const QString& description() const { return description_; }
    // "description (at path)" or just the description at the top level.
    QString message() const;

private:
    Kind kind_;
    QString codingPath_;
    QString description_;
};
