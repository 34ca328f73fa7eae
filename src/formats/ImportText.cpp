#include "formats/ImportText.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <optional>

namespace ImportText {
namespace {

const QString fence = QStringLiteral("```");

bool isBlank(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isJsonWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where a syntax error lies. Qt reports the offset after what it read, and
// after the white space it skipped: for `{\n"a": tru\n}` that is the start of
// line 3. The fault is the last character read before the offset that is not
// white space. Trailing garbage is the exception: there the offset is the
// first character of the garbage itself.
qsizetype faultPosition(const QByteArray& bytes, const QJsonParseError& error) {
    const qsizetype offset = std::clamp<qsizetype>(error.offset, 0, bytes.size());
    if (error.error == QJsonParseError::GarbageAtEnd)
        return offset;
    qsizetype last = offset - 1;
    while (last >= 0 && isJsonWhiteSpace(bytes.at(last)))
        --last;
    return last >= 0 ? last : offset;
}

// " · the problem is near line N" for a "line N" in the reader's
// description, else nothing.
QString lineNote(const QString& readerError) {
    static const QRegularExpression linePattern(QStringLiteral("line (\\d+)"));
    const QRegularExpressionMatch match = linePattern.match(readerError);
    if (!match.hasMatch())
        return {};
    return QStringLiteral(" · the problem is near line ") + match.captured(1);
}

// The JSON reader's description of a syntax error, with the line and column
// of the fault, so the user can be pointed at the line.
QString readerErrorDescription(const QByteArray& bytes, const QJsonParseError& error) {
    const qsizetype position = faultPosition(bytes, error);
    qsizetype line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < position; ++i) {
        if (bytes.at(i) == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return QStringLiteral("The data is not valid JSON: %1 on line %2, column %3.")
        .arg(error.errorString())
        .arg(line)
        .arg(position - lineStart + 1);
}

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The number the reader refused at `position` when it is written as JSON
// allows, so that only its size can be at fault (1e999), else none.
std::optional<QString> outOfRangeNumber(const QByteArray& bytes, qsizetype position) {
    qsizetype begin = std::clamp<qsizetype>(position, 0, bytes.size());
    while (begin > 0 && isNumberChar(bytes.at(begin - 1)))
        --begin;
    qsizetype end = begin;
    while (end < bytes.size() && isNumberChar(bytes.at(end)))
        ++end;
    const QString number = QString::fromLatin1(bytes.sliced(begin, end - begin));
    static const QRegularExpression jsonNumber(
        QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    if (number.isEmpty() || !jsonNumber.match(number).hasMatch())
        return std::nullopt;
    constexpr qsizetype shown = 24;
    return number.size() > shown ? number.left(shown) + QStringLiteral("…") : number;
}

// What the reader found wrong, in plain words.
QString faultWords(const QJsonParseError& error) {
    switch (error.error) {
    case QJsonParseError::UnterminatedObject:
    case QJsonParseError::UnterminatedArray:
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("it ends before an object, list or text is closed");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("a colon is missing after a key");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("a comma is missing between two values");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("a value is not valid JSON");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("a number is not valid JSON");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("a text holds an escape that JSON does not know");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("a text holds a character that is not valid");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("more follows the end of the JSON");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("it is nested too deeply");
    default:
        return error.errorString();
    }
}

// A fault in how the text is put together, found by walking its objects,
// lists, keys and separators: where the unexpected character stands and what
// was expected there. Values are only skipped: a fault inside one is the
// reader's to name, as is a text that simply ends.
struct StructureFault {
    qsizetype position;
    QString words;
};

QString quotedKey(const QByteArray& key) {
    constexpr qsizetype shown = 40;
    const QString text = QString::fromUtf8(key);
    return u'"' + (text.size() > shown ? text.left(shown) + QStringLiteral("…") : text) + u'"';
}

std::optional<StructureFault> structureFault(const QByteArray& bytes) {
    struct Open {
        bool object;
        QByteArray name; // the key it is the value of, empty in a list or at the top
        QByteArray key;  // in an object, the last key read
    };
    enum class Expect { value, valueOrClose, key, keyOrClose, colon, separator };
    QList<Open> open;
    Expect expect = Expect::value;
    bool afterComma = false;
    qsizetype i = 0;
    const qsizetype size = bytes.size();
    // The string starting at i, its quotes left out; none when it never ends.
    const auto readString = [&]() -> std::optional<QByteArray> {
        const qsizetype start = i + 1;
        for (qsizetype k = start; k < size; ++k) {
            if (bytes.at(k) == '\\') {
                ++k;
            } else if (bytes.at(k) == '"') {
                i = k + 1;
                return bytes.sliced(start, k - start);
            }
        }
        return std::nullopt;
    };
    const auto fault = [&](QString words) { return StructureFault{i, std::move(words)}; };
    for (;;) {
        while (i < size && isJsonWhiteSpace(bytes.at(i)))
            ++i;
        if (i == size)
            return std::nullopt;
        const char c = bytes.at(i);
        switch (expect) {
        case Expect::value:
        case Expect::valueOrClose: {
            const QByteArray name =
                !open.isEmpty() && open.back().object ? open.back().key : QByteArray();
            if (c == '{' || c == '[') {
                open.append({c == '{', name, {}});
                expect = c == '{' ? Expect::keyOrClose : Expect::valueOrClose;
                afterComma = false;
                ++i;
                continue;
            }
            if (c == ']' && expect == Expect::valueOrClose) {
                open.removeLast();
                ++i;
                break;
            }
            if (c == '"') {
                if (!readString())
                    return std::nullopt;
                break;
            }
            if (c == '}' || c == ']' || c == ',' || c == ':') {
                if (afterComma)
                    return fault(QStringLiteral("expected a value after \",\""));
                if (!name.isEmpty())
                    return fault(QStringLiteral("expected the value of ") + quotedKey(name));
                return fault(QStringLiteral("expected a value"));
            }
            const qsizetype start = i;
            while (i < size && (isNumberChar(bytes.at(i)) || std::isalpha(uchar(bytes.at(i)))))
                ++i;
            if (i == start)
                return std::nullopt; // not a value at all: the reader says so
            break;
        }
        case Expect::key:
        case Expect::keyOrClose:
            if (c == '"') {
                const std::optional<QByteArray> key = readString();
                if (!key)
                    return std::nullopt;
                open.back().key = *key;
                expect = Expect::colon;
                continue;
            }
            if (c == '}' && expect == Expect::keyOrClose) {
                open.removeLast();
                ++i;
                break;
            }
            return fault(afterComma ? QStringLiteral("expected a key in double quotes after \",\"")
                                    : QStringLiteral("expected a key in double quotes"));
        case Expect::colon:
            if (c != ':')
                return fault(QStringLiteral("expected \":\" after the key ") +
                             quotedKey(open.back().key));
            expect = Expect::value;
            afterComma = false;
            ++i;
            continue;
        case Expect::separator: {
            if (open.isEmpty())
                return std::nullopt; // more after the end: the reader says so
            const Open& inner = open.back();
            if (c == ',') {
                expect = inner.object ? Expect::key : Expect::value;
                afterComma = true;
                ++i;
                continue;
            }
            if (c == (inner.object ? '}' : ']')) {
                open.removeLast();
                ++i;
                break;
            }
            if (inner.object)
                return fault(QStringLiteral("expected \",\" or \"}\" after the value of ") +
                             quotedKey(inner.key));
            return fault(QStringLiteral("expected \",\" or \"]\" after an item of ") +
                         (inner.name.isEmpty()
                              ? QStringLiteral("the list")
                              : QStringLiteral("the list ") + quotedKey(inner.name)));
        }
        }
        // A value or a container has just ended.
        expect = Expect::separator;
        afterComma = false;
    }
}

// Faults of the text's build, which the reader names only as something left
// open or missing.
bool isStructural(QJsonParseError::ParseError error) {
    switch (error) {
    case QJsonParseError::UnterminatedObject:
    case QJsonParseError::UnterminatedArray:
    case QJsonParseError::MissingNameSeparator:
    case QJsonParseError::MissingValueSeparator:
    case QJsonParseError::MissingObject:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QString> syntaxFault(const QString& text) {
    const QString cleaned = cleanJSONText(text);
    const QByteArray bytes = cleaned.toUtf8();
    QJsonParseError error{};
    QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError)
        return std::nullopt;
    qsizetype position = faultPosition(bytes, error);
    QString words = faultWords(error);
    if (isStructural(error.error)) {
        if (std::optional<StructureFault> structure = structureFault(bytes)) {
            position = structure->position;
            words = std::move(structure->words);
        }
    }
    // At the first byte of the character the fault lies in.
    while (position > 0 && position < bytes.size() && (uchar(bytes.at(position)) & 0xC0) == 0x80)
        --position;
    // The cleaned text is a piece of the text: count in the text as given, in
    // characters, not bytes of its UTF-8 form.
    const qsizetype start = std::max<qsizetype>(text.indexOf(cleaned), 0);
    const QString before = text.first(start) + QString::fromUtf8(bytes.first(position));
    const qsizetype line = before.count(u'\n') + 1;
    const qsizetype column = before.size() - (before.lastIndexOf(u'\n') + 1) + 1;
    return words + QStringLiteral(" (line %1, column %2)").arg(line).arg(column);
}

QString blankTrimmed(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

QString fullyTrimmed(QStringView text) {
    return text.trimmed().toString();
}

QString cleanJSONText(const QString& text) {
    // QString's own trim shares a text with nothing to cut, so a pasted file
    // of a megabyte is not copied twice on its way to the reader.
    QString cleaned = text.trimmed();

    if (cleaned.startsWith(fence)) {
        // Drop the opening fence line (with any language word after it), then
        // everything from the last closing fence on.
        const qsizetype firstBreak = cleaned.indexOf(u'\n');
        cleaned = firstBreak < 0 ? QString() : cleaned.sliced(firstBreak + 1);
        const qsizetype closing = cleaned.lastIndexOf(fence);
        if (closing >= 0)
            cleaned.truncate(closing);
    }

    const qsizetype open = cleaned.indexOf(u'{');
    const qsizetype close = cleaned.lastIndexOf(u'}');
    const bool alreadyBraced = cleaned.startsWith(u'{') && cleaned.endsWith(u'}');
    if (open >= 0 && close >= 0 && open < close && !alreadyBraced)
        cleaned = cleaned.sliced(open, close - open + 1);

    return cleaned.trimmed();
}

TopLevel parseTopLevel(const QString& text) {
    const QString cleaned = cleanJSONText(text);
    // A lone surrogate has no UTF-8 form.
    if (cleaned.isEmpty() || !cleaned.isValidUtf16())
        return ImportProblem::atTopLevel(
            QStringLiteral("Nothing to check yet · paste the JSON the AI returned"));

    // Qt's reader takes an object or an array and nothing else at the top,
    // and rejects comments and trailing commas.
    const QByteArray bytes = cleaned.toUtf8();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::IllegalNumber) {
        if (const std::optional<QString> number = outOfRangeNumber(bytes, faultPosition(bytes, error)))
            return ImportProblem::atTopLevel(
                QStringLiteral("Not valid JSON · the number ") + *number +
                QStringLiteral(" is out of range") +
                lineNote(readerErrorDescription(bytes, error)) +
                QStringLiteral("; ask the AI to write it as an ordinary number"));
    }
    if (error.error != QJsonParseError::NoError)
        return ImportProblem::atTopLevel(
            explainJSONError(cleaned, readerErrorDescription(bytes, error)));
    if (!document.isObject())
        return ImportProblem::atTopLevel(
            QStringLiteral("The file must be one JSON object, not a list or a string"));
    return document.object();
}

QString explainJSONError(const QString& cleanedText, const QString& readerError) {
    if (cleanedText.startsWith(u'/') || cleanedText.startsWith(u'~'))
        return QStringLiteral("This is a file path, not the file · drop the file itself onto the "
                              "box, or open it and paste what is inside");

    const QString note = lineNote(readerError);

    if (fullyTrimmed(cleanedText).startsWith(u'{'))
        return QStringLiteral("Not valid JSON · a comma, quote or bracket is missing or extra") +
               note + QStringLiteral("; ask the AI to return the whole file again as valid JSON");
    return QStringLiteral("Not valid JSON · the file has to start with { and end with }; paste "
                          "exactly what the AI returned, nothing before or after") +
           note;
}

} // namespace ImportText
