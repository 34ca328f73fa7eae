#pragma once

#include <QString>

#include <stdexcept>

// A value that JSON text cannot hold (a number that is not finite), with where
// it sits in the document being written ("decks[2].mixWeight"; empty for the
// value itself). Writers add the outer steps of the path as the error passes
// them.
class EncodingError : public std::runtime_error {
public:
    explicit EncodingError(QString codingPath = {});

    const QString& codingPath() const { return codingPath_; }
    // The same error seen one level further out: under `key` of an object, or
    // at `index` of a list.
    EncodingError under(const QString& key) const;
    EncodingError at(qsizetype index) const;

private:
    EncodingError joined(const QString& outer) const;

    QString codingPath_;
};
