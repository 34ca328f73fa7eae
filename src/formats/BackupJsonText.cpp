#include "formats/BackupJsonText.h"

#include "core/EncodingError.h"
#include "core/IsoDate.h"
#include "core/JSONCoding.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cstring>
#include <limits>

namespace BackupJsonText {
namespace {

constexpr qint64 msPerDay = 86'400'000;
constexpr qint64 unixEpochJulianDay = 2'440'588;

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

void writeDigits(char* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        at[i] = char('0' + value % 10);
        value /= 10;
    }
}

int digitsAt(QByteArrayView text, qsizetype at, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

void appendString(QByteArray& out, const QString& text) {
    const qsizetype start = out.size();
    out.resize(start + text.size() + 2);
    char* p = out.data() + start;
    *p++ = '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7e || u == '"' || u == '\\') {
            // Escapes and UTF-8 exactly as the shared encoder writes them.
            out.resize(start);
            out.append(JSONCoding::encoder().encode(QJsonValue(text)));
            return;
        }
        *p++ = char(u);
    }
    *p = '"';
}

void appendUtf8String(QByteArray& out, QByteArrayView utf8) {
    for (const char c : utf8) {
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
            appendString(out, QString::fromUtf8(utf8));
            return;
        }
    }
    const qsizetype start = out.size();
    out.resize(start + utf8.size() + 2);
    char* p = out.data() + start;
    *p = '"';
    std::memcpy(p + 1, utf8.data(), std::size_t(utf8.size()));
    p[utf8.size() + 1] = '"';
}

void appendDate(QByteArray& out, const QDateTime& instant) {
    appendDateMs(out, instant.toMSecsSinceEpoch());
}

void appendDateMs(QByteArray& out, qint64 ms) {
    qint64 remainder = ms % 1000;
    if (remainder < 0)
        remainder += 1000;
    ms -= remainder;
    qint64 day = ms / msPerDay;
    qint64 inDay = ms % msPerDay;
    if (inDay < 0) {
        inDay += msPerDay;
        --day;
    }
    // Histories are in time order: most dates fall on the day before them.
    thread_local qint64 lastDay = std::numeric_limits<qint64>::min();
    thread_local char dayText[10];
    if (day != lastDay) {
        int year = 0;
        int month = 0;
        int dayOfMonth = 0;
        QDate::fromJulianDay(day + unixEpochJulianDay).getDate(&year, &month, &dayOfMonth);
        if (year < 1 || year > 9999) {
            out.append('"')
                .append(IsoDate::write(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)).toLatin1())
                .append('"');
            return;
        }
        writeDigits(dayText, year, 4);
        dayText[4] = '-';
        writeDigits(dayText + 5, month, 2);
        dayText[7] = '-';
        writeDigits(dayText + 8, dayOfMonth, 2);
        lastDay = day;
    }
    const int seconds = int(inDay / 1000);
    char text[22];
    text[0] = '"';
    std::memcpy(text + 1, dayText, 10);
    text[11] = 'T';
    writeDigits(text + 12, seconds / 3600, 2);
    text[14] = ':';
    writeDigits(text + 15, seconds / 60 % 60, 2);
    text[17] = ':';
    writeDigits(text + 18, seconds % 60, 2);
    text[20] = 'Z';
    text[21] = '"';
    out.append(text, 22);
}

void appendInteger(QByteArray& out, qint64 value) {
    char text[24];
    char* end = text + sizeof text;
    char* p = end;
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    out.append(p, end - p);
}

void appendIndent(QByteArray& out, int depth) {
    static const QByteArray spaces(64, ' ');
    out.append(spaces.constData(), std::min<qsizetype>(4 * depth, spaces.size()));
    for (int extra = 4 * depth - int(spaces.size()); extra > 0; --extra)
        out.append(' ');
}

void appendPretty(QByteArray& out, const QJsonValue& value, int depth,
                  const std::function<void()>& pieceDone) {
    // Small values go through the encoder whole: it is exact by definition.
    constexpr qsizetype smallCount = 16;
    const bool object = value.isObject();
    const bool array = value.isArray();
    const qsizetype count = object ? value.toObject().size() : array ? value.toArray().size() : 0;
    if ((!object && !array) || (count <= smallCount && depth > 3)) {
        QByteArray text = JSONCoding::encoder().encode(value);
        if (object || array)
            text.replace('\n', '\n' + QByteArray(4 * depth, ' '));
        out.append(text);
        return;
    }
    out.append(object ? "{\n" : "[\n");
    qsizetype index = 0;
    const auto member = [&](const QJsonValue& child) {
        appendPretty(out, child, depth + 1, pieceDone);
        out.append(++index < count ? ",\n" : "\n");
        if (pieceDone)
            pieceDone();
    };
    if (object) {
        const QJsonObject members = value.toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            appendIndent(out, depth + 1);
            appendString(out, it.key());
            out.append(": ");
            try {
                member(it.value());
            } catch (const EncodingError& error) {
                throw error.under(it.key());
            }
        }
    } else {
        for (const QJsonValue& child : value.toArray()) {
            appendIndent(out, depth + 1);
            const qsizetype at = index;
            try {
                member(child);
            } catch (const EncodingError& error) {
                throw error.at(at);
            }
        }
    }
    appendIndent(out, depth);
    out.append(object ? '}' : ']');
}

bool isPlainText(QByteArrayView inner) {
    for (const char c : inner) {
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\')
            return false;
    }
    return true;
}

std::optional<qint64> plainDateMs(QByteArrayView text) {
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    if (year < 1 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return (QDate(year, month, day).toJulianDay() - unixEpochJulianDay) * msPerDay +
           (hour * 3600 + minute * 60 + second) * qint64(1000);
}

std::optional<qint64> plainInteger(QByteArrayView text) {
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (negative)
        at = 1;
    const qsizetype digits = text.size() - at;
    if (digits < 1 || digits > 15 || (text[at] == '0' && (digits > 1 || negative)))
        return std::nullopt;
    qint64 value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    return negative ? -value : value;
}

bool FlatObject::parse(QByteArrayView json) {
    qsizetype length = 0;
    if (!parsePrefix(json, length))
        return false;
    for (; length < json.size(); ++length)
        if (!isSpace(json[length]))
            return false;
    return true;
}

bool FlatObject::parsePrefix(QByteArrayView json, qsizetype& length) {
    count_ = 0;
    const char* p = json.data();
    const char* const end = p + json.size();
    const auto skip = [&] {
        while (p < end && isSpace(*p))
            ++p;
    };
    // A string token at p: its inner text, p past the closing quote.
    const auto string = [&](QByteArrayView& inner) {
        if (p == end || *p != '"')
            return false;
        const char* start = ++p;
        while (p < end && *p != '"') {
            if (uchar(*p) < 0x20 || uchar(*p) > 0x7e || *p == '\\')
                return false;
            ++p;
        }
        if (p == end)
            return false;
        inner = QByteArrayView(start, p - start);
        ++p;
        return true;
    };
    skip();
    if (p == end || *p != '{')
        return false;
    ++p;
    skip();
    if (p < end && *p == '}') {
        ++p;
    } else {
        while (true) {
            if (count_ == maxMembers)
                return false;
            Member& m = members_[count_];
            if (!string(m.key))
                return false;
            for (int i = 0; i < count_; ++i)
                if (members_[i].key == m.key)
                    return false;
            skip();
            if (p == end || *p != ':')
                return false;
            ++p;
            skip();
            if (p == end)
                return false;
            if (*p == '"') {
                m.kind = Member::Kind::string;
                if (!string(m.value))
                    return false;
            } else if (*p == '{') {
                // Nested objects hold no braces inside strings that matter
                // here: their text is read again by its own reader.
                m.kind = Member::Kind::object;
                const char* start = p;
                int depth = 0;
                bool inString = false;
                for (; p < end; ++p) {
                    if (inString) {
                        if (*p == '\\')
                            return false;
                        if (*p == '"')
                            inString = false;
                    } else if (*p == '"') {
                        inString = true;
                    } else if (*p == '{') {
                        ++depth;
                    } else if (*p == '}' && --depth == 0) {
                        break;
                    }
                }
                if (p == end)
                    return false;
                ++p;
                m.value = QByteArrayView(start, p - start);
            } else {
                m.kind = Member::Kind::integer;
                const char* start = p;
                while (p < end && (*p == '-' || (*p >= '0' && *p <= '9')))
                    ++p;
                m.value = QByteArrayView(start, p - start);
                if (!plainInteger(m.value))
                    return false;
            }
            ++count_;
            skip();
            if (p == end)
                return false;
            if (*p == '}') {
                ++p;
                break;
            }
            if (*p != ',')
                return false;
            ++p;
            skip();
        }
    }
    length = p - json.data();
    return true;
}

const Member* FlatObject::find(QByteArrayView key) const {
    for (int i = 0; i < count_; ++i)
        if (members_[i].key == key)
            return &members_[i];
    return nullptr;
}

} // namespace BackupJsonText
