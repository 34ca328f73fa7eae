#pragma once

#include "core/DecodingError.h"
#include "core/JSONCoding.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline QByteArray fuzzBytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString fuzzText(const std::uint8_t* data, std::size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A strict reader: any bytes either give a value that the shared encoder
// writes and the reader reads back unchanged, or a decoding error.
template <typename File>
void checkStrictReader(const QByteArray& bytes) {
    try {
        const File file = File::fromJson(JSONCoding::decoder().parse(bytes));
        const QByteArray written = JSONCoding::encoder().encode(file.toJson());
        if (!(File::fromJson(JSONCoding::decoder().parse(written)) == file))
            std::abort();
    } catch (const DecodingError&) {
    }
}

// A lenient validator never fails: problems or a value, never both, never neither.
template <typename Validation>
void checkValidation(const Validation& result) {
    if (result.problems.isEmpty() != result.file.has_value())
        std::abort();
}
