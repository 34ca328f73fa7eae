#pragma once

#include <QHashFunctions>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The machinery shared by every closed vocabulary that records keep as raw
// text: an enumeration E whose cases are 0..N-1 in declaration order
// specialises EnumNames<E> with its raw texts in that order.
template <typename E>
struct EnumNames;

template <typename E>
constexpr std::size_t enumCaseCount() {
    return EnumNames<E>::raw.size();
}

// The raw text of a case, as stored and as written to JSON.
template <typename E>
QString rawValue(E value) {
    const auto index = static_cast<std::size_t>(value);
    return QString::fromLatin1(EnumNames<E>::raw[index]);
}

// The case whose raw text equals `text` exactly (case-sensitive, untrimmed).
template <typename E>
std::optional<E> enumFromRaw(QStringView text) {
    const auto& names = EnumNames<E>::raw;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text == QLatin1StringView(names[i].data(), qsizetype(names[i].size())))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

// Reading a stored raw field: text that names no case reads as `fallback`.
template <typename E>
E enumFromRaw(QStringView text, E fallback) {
    return enumFromRaw<E>(text).value_or(fallback);
}

// The same for a text in UTF-8 (raw texts are ASCII), as the store keeps it.
template <typename E>
std::optional<E> enumFromRawUtf8(QByteArrayView text) {
    const auto& names = EnumNames<E>::raw;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text == QByteArrayView(names[i].data(), qsizetype(names[i].size())))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

// Every case in declaration order (the order of pickers).
template <typename E>
constexpr std::array<E, enumCaseCount<E>()> allCases() {
    std::array<E, enumCaseCount<E>()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = static_cast<E>(i);
    return cases;
}

template <typename E>
size_t qHash(E value, size_t seed = 0) noexcept
    requires requires { EnumNames<E>::raw; }
{
    return ::qHash(rawValue(value), seed);
}
