#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <functional>

#include <optional>

// The few pieces of JSON text a backup's long histories are made of, written
// and read straight as bytes. Each writer gives exactly the bytes of Qt's
// encoder; each reader accepts only the plain forms it can read without
// doubt and answers "no" to anything else, so its caller can hand that to
// the full JSON reader instead.
namespace BackupJsonText {

// `text` as a JSON string, escaped as Qt's encoder escapes it.
void appendString(QByteArray& out, const QString& text);
// The same for a text in UTF-8 (as the store keeps it; bytes that are not
// UTF-8 are read as Qt reads them).
void appendUtf8String(QByteArray& out, QByteArrayView utf8);
// A date in the one ISO form ("2026-03-14T09:05:00Z").
void appendDate(QByteArray& out, const QDateTime& instant);
// The same for milliseconds since 1970.
void appendDateMs(QByteArray& out, qint64 ms);
void appendInteger(QByteArray& out, qint64 value);
// 4 × depth spaces.
void appendIndent(QByteArray& out, int depth);

// `value` pretty-printed nested at `depth`, as the shared encoder prints it
// inside a whole document. Large objects and arrays are printed member by
// member, never as one text, and `pieceDone` is called after each member
// so that the caller can pass on what it holds. Throws EncodingError, located
// within `value`, for a number that is not finite.
void appendPretty(QByteArray& out, const QJsonValue& value, int depth,
                  const std::function<void()>& pieceDone = {});

// The characters of a string token between its quotes, when they hold
// nothing but printable ASCII without escapes.
bool isPlainText(QByteArrayView inner);
// Milliseconds since 1970 of "YYYY-MM-DDThh:mm:ssZ" (the form the writer
// uses, which reads back to the same text); nothing for any other text.
std::optional<qint64> plainDateMs(QByteArrayView text);
// A whole number of at most 15 digits ("-?(0|[1-9][0-9]*)", not "-0").
std::optional<qint64> plainInteger(QByteArrayView text);

// One member of a JSON object read by `FlatObject`.
struct Member {
    enum class Kind { string, integer, object };
    QByteArrayView key;   // without quotes
    QByteArrayView value; // a string without its quotes; an object with its braces
    Kind kind = Kind::string;
};

// A JSON object whose members are plain strings, plain whole numbers or
// objects (kept as text), in any layout. `parse` fails on anything else
// (escapes, non-ASCII text, other values, repeated keys, more than
// `maxMembers` members, bytes after the object) without saying why.
class FlatObject {
public:
    static constexpr int maxMembers = 8;

    bool parse(QByteArrayView json);
    // The same for an object at the start of `text` with anything after it;
    // `length` is then the object's length up to its closing brace.
    bool parsePrefix(QByteArrayView text, qsizetype& length);
    int size() const { return count_; }
    const Member& operator[](int i) const { return members_[i]; }
    // The member under `key`, or null.
    const Member* find(QByteArrayView key) const;

private:
    Member members_[maxMembers];
    int count_ = 0;
};

} // namespace BackupJsonText
