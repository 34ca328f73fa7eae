/*
 * Finds where JSON values end in a device read block by block, and works out line numbers for
 * error messages. captureValue() scans the current block from `at_`, copies the run it passed and
 * calls fill() for the next block until the value is complete. fill() adds the line breaks of the
 * block it leaves to `lineAtBlock_`, so line() has only the used part of the current block to
 * count.
 */
#include "formats/BackupJsonStream.h"

#include "core/DecodingError.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A quote or a bracket: what a nested value's end is found by.
bool isStructural(char c) {
    // The index is cast to uchar because a plain char may be negative for bytes of 0x80 and above.
    static constexpr auto table = [] {
        std::array<bool, 256> marks{};
        for (const char m : {'"', '{', '}', '[', ']'})
            marks[uchar(m)] = true;
        return marks;
    }();
    return table[uchar(c)];
}

} // namespace

void BackupJsonStream::syntaxError(const QString& what, qint64 line) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, QString(),
                        QStringLiteral("The file is not valid JSON: %1 near line %2.").arg(what).arg(line));
}

qint64 BackupJsonStream::lineInPiece(const QByteArray& piece, qsizetype offset, qint64 firstLine) {
    qsizetype end = std::min(offset, piece.size());
    while (end > 0 && QChar::isSpace(uchar(piece[end - 1])))
        --end;
    return firstLine + piece.left(std::max<qsizetype>(end - 1, 0)).count('\n');
}

// Eight bytes at a time.
qint64 BackupJsonStream::lineBreaks(const char* data, qsizetype size) {
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 low7 = 0x7f7f7f7f7f7f7f7fULL;
    qint64 count = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word = 0;
        // memcpy, since the address need not be aligned for a quint64. Byte order does not affect
        // a count.
        std::memcpy(&word, data + i, 8);
        // Adding 0x7f to a byte's low seven bits sets its high bit unless they are all zero, and
        // at most reaches 0xfe, so nothing carries into the next byte. The multiplication then
        // sums the marks in the top byte: three line breaks in the word give 3.
        const quint64 x = word ^ (ones * '\n'); // a line break becomes a zero byte
        // The high bit of each byte that is zero, exactly; then their sum.
        const quint64 zeros = ~(((x & low7) + low7) | x | low7);
        count += qint64((zeros >> 7) * ones >> 56);
    }
    // The last 0 to 7 bytes, which do not fill a word.
    for (; i < size; ++i)
        count += data[i] == '\n';
    return count;
}

// The stream must stand on the value's first byte, as leading white space is not skipped here. At
// the end of the device `out` stays as it was.
void BackupJsonStream::captureValue(QByteArray& out) {
    const int first = peek();
    if (first < 0)
        return;
    const bool nested = first == '{' || first == '[';
    const bool string = first == '"';
    // This state lives outside the block loop because a value may run across several blocks.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    bool started = false;
    while (true) {
        // A number or a literal may end with the device; a string, object or array still lacks its
        // closing character.
        if (at_ == buffer_.size() && !fill()) {
            if (nested || string)
                syntaxError(string || inString ? QStringLiteral("unterminated string")
                            : first == '{'    ? QStringLiteral("unterminated object")
                                              : QStringLiteral("unterminated array"),
                            line());
            return;
        }
        const char* const data = buffer_.constData();
        const qsizetype size = buffer_.size();
        qsizetype i = at_;
        bool done = false;
        while (i < size && !done) {
            if (inString) {
                // The byte after a backslash is passed over unseen, so \" does not close the
                // string, even when the block ends between the two.
                if (escaped) {
                    escaped = false;
                    ++i;
                    continue;
                }
                // Strings are most of the text: run to the next quote or escape.
                while (i < size && data[i] != '"' && data[i] != '\\')
                    ++i;
                if (i == size)
                    break;
                if (data[i] == '\\') {
                    escaped = true;
                } else {
                    inString = false;
                    // A closing quote ends the value only when the value is itself a string, not a
                    // string within an object or array.
                    done = string;
                }
                ++i;
                continue;
            }
            if (nested) {
                // Inside an object or an array only quotes and brackets matter.
                while (i < size && !isStructural(data[i]))
                    ++i;
                if (i == size)
                    break;
            }
            const char c = data[i];
            if (c == ' ') {
                if (!nested && !string && (started || i > at_))
                    break; // a literal or a number ends before its delimiter
                ++i;
                continue;
            }
            if (c == '"') {
                inString = true;
            } else if (nested) {
                // For {"a":[1]} the depth goes 1, 2, 1, 0 and the value ends at the last brace.
                // The kinds of brackets are not compared.
                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    done = true;
            } else if (!string && (started || i > at_) &&
                       (c == ',' || c == '}' || c == ']' || c == '\n' || c == '\r' ||
                        c == '\t')) {
                break; // a literal or a number ends before its delimiter
            }
            ++i;
        }
        // Stopping before the block's end means a delimiter was met. With "tr" at the end of a
        // block the loop goes on and takes "ue" from the next; `started` then lets a delimiter at
        // the very start of a block end the value.
        const bool literalEnded = !nested && !string && i < size && !done;
        out.append(data + at_, i - at_);
        at_ = i;
        started = true;
        if (done || literalEnded)
            return;
    }
}

bool BackupJsonStream::fill() {
    // Must come before the buffer is replaced. At the end of the device the buffer is empty, so
    // repeated calls add nothing.
    lineAtBlock_ += lineBreaks(buffer_.constData(), buffer_.size());
    buffer_ = device_.read(blockSize_);
    ++blocks_;
    at_ = 0;
    read_ += buffer_.size();
    // A sequential device has a total of 0 and so reports no progress.
    if (progress_ && total_ > 0)
        progress_(std::min(1.0, double(read_) / double(total_)));
    return !buffer_.isEmpty();
}
