// Reading backup.json in one pass over its bytes: the top-level object member
// by member, the two long histories element by element.
#include "formats/BackupFile.h"

#include "core/DecodingError.h"
#include "core/JsonRead.h"
#include "formats/BackupDeckReader.h"
#include "formats/BackupHistory.h"
#include "formats/BackupJsonText.h"
#include "formats/UnsupportedVersionError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

[[noreturn]] void syntaxError(const QString& what, qint64 line) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, QString(),
                        QStringLiteral("The file is not valid JSON: %1 near line %2.").arg(what).arg(line));
}

// The line of a fault Qt found at `offset` in `piece`, which starts on line
// `firstLine`: the line of the last character before the offset that is not
// white space (the offset itself often lies past the line break that follows
// the faulty token).
qint64 lineInPiece(const QByteArray& piece, qsizetype offset, qint64 firstLine) {
    qsizetype end = std::min(offset, piece.size());
    while (end > 0 && QChar::isSpace(uchar(piece[end - 1])))
        --end;
    return firstLine + piece.left(std::max<qsizetype>(end - 1, 0)).count('\n');
}

// The line breaks in `size` bytes, eight at a time.
qint64 lineBreaks(const char* data, qsizetype size) {
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 low7 = 0x7f7f7f7f7f7f7f7fULL;
    qint64 count = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word = 0;
        std::memcpy(&word, data + i, 8);
        const quint64 x = word ^ (ones * '\n'); // a line break becomes a zero byte
        // The high bit of each byte that is zero, exactly; then their sum.
        const quint64 zeros = ~(((x & low7) + low7) | x | low7);
        count += qint64((zeros >> 7) * ones >> 56);
    }
    for (; i < size; ++i)
        count += data[i] == '\n';
    return count;
}

// A quote or a bracket: what a nested value's end is found by.
bool isStructural(char c) {
    static constexpr auto table = [] {
        std::array<bool, 256> marks{};
        for (const char m : {'"', '{', '}', '[', ']'})
            marks[uchar(m)] = true;
        return marks;
    }();
    return table[uchar(c)];
}

// The bytes of a device, read in large blocks. Lines are counted only when
// a fault needs one: a block's line breaks as it is left, the rest on demand.
class JsonStream {
public:
    JsonStream(QIODevice& device, const std::function<void(double)>& progress, qint64 blockSize)
        : device_(device), progress_(progress), blockSize_(blockSize),
          total_(device.isSequential() ? 0 : device.size()) {}

    // The line of the next byte.
    qint64 line() const { return lineAtBlock_ + lineBreaks(buffer_.constData(), at_); }

    // The next byte, or -1 at the end.
    int peek() {
        if (at_ == buffer_.size() && !fill())
            return -1;
        return uchar(buffer_.constData()[at_]);
    }

    void advance() { ++at_; }

    // What is left of the block read, and skipping part of it.
    QByteArrayView restOfBlock() {
        peek(); // reads the next block when this one is used up
        return QByteArrayView(buffer_).sliced(at_);
    }
    void skip(qsizetype length) { at_ += length; }
    // The block read (shared, so that it outlives the next read) and where
    // the stream stands in it; the number tells blocks apart.
    const QByteArray& block() const { return buffer_; }
    qsizetype offset() const { return at_; }
    qint64 blockNumber() const { return blocks_; }

    void skipSpace() {
        for (int c = peek(); c == ' ' || c == '\n' || c == '\r' || c == '\t'; c = peek())
            advance();
    }

    void expect(char c, const char* what) {
        skipSpace();
        if (peek() != uchar(c))
            syntaxError(QString::fromLatin1(what), line());
        advance();
    }

    // Appends the bytes of one JSON value to `out`, without checking more
    // than where it ends; its reader checks the rest. Scans the buffer in
    // place and copies whole runs.
    void captureValue(QByteArray& out) {
        const int first = peek();
        if (first < 0)
            return;
        const bool nested = first == '{' || first == '[';
        const bool string = first == '"';
        int depth = 0;
        bool inString = false;
        bool escaped = false;
        bool started = false;
        while (true) {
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
            const bool literalEnded = !nested && !string && i < size && !done;
            out.append(data + at_, i - at_);
            at_ = i;
            started = true;
            if (done || literalEnded)
                return;
        }
    }

    // Past the end of the device.
    bool atEnd() {
        skipSpace();
        return peek() < 0;
    }

private:
    bool fill() {
        lineAtBlock_ += lineBreaks(buffer_.constData(), buffer_.size());
        buffer_ = device_.read(blockSize_);
        ++blocks_;
        at_ = 0;
        read_ += buffer_.size();
        if (progress_ && total_ > 0)
            progress_(std::min(1.0, double(read_) / double(total_)));
        return !buffer_.isEmpty();
    }

    QIODevice& device_;
    const std::function<void(double)>& progress_;
    qint64 blockSize_;
    qint64 total_;
    qint64 read_ = 0;
    QByteArray buffer_;
    qsizetype at_ = 0;
    qint64 lineAtBlock_ = 1; // the line of the block's first byte
    qint64 blocks_ = 0;
};

// Plain history elements of one part of a block, read on a thread of its
// own while the stream reads the part before it. The stream takes them only
// when it arrives exactly where the part begins, as an element's start: then
// they are the very elements it would have read there itself. Elsewhere they
// are dropped. A part ends at its first element that is not plain.
class HistoryPart {
public:
    HistoryPart(QByteArray block, qsizetype start, qsizetype stop, bool reviews)
        : block_(std::move(block)), start_(start), stop_(stop), reviews_(reviews),
          thread_([this] { read(); }) {}
    HistoryPart(const HistoryPart&) = delete;
    HistoryPart& operator=(const HistoryPart&) = delete;
    ~HistoryPart() { join(); }

    qsizetype start() const { return start_; }

    // Waits for the part; the elements read and where the last one ends.
    qsizetype take(BackupHistory& history, qsizetype& count) {
        join();
        if (reviews_)
            history.addRead(reviewRows_);
        else
            history.addRead(eventRows_, payloads_);
        count = reviews_ ? reviewRows_.size() : eventRows_.size();
        return end_;
    }
    void join() {
        if (thread_.joinable())
            thread_.join();
    }

private:
    void read() {
        const QByteArrayView text(block_);
        BackupJsonText::FlatObject element;
        qsizetype at = start_;
        while (true) {
            qsizetype length = 0;
            if (!element.parsePrefix(text.sliced(at), length))
                return;
            if (reviews_) {
                BackupHistory::PlainReview row;
                if (!BackupHistory::readPlain(element, row))
                    return;
                reviewRows_.append(row);
            } else {
                BackupHistory::PlainEvent row;
                if (!BackupHistory::readPlain(element, payloads_, row))
                    return;
                eventRows_.append(row);
            }
            at += length;
            end_ = at;
            while (at < text.size() && isJsonSpace(text[at]))
                ++at;
            if (at == text.size() || text[at] != ',')
                return;
            ++at;
            while (at < text.size() && isJsonSpace(text[at]))
                ++at;
            if (at >= stop_)
                return; // the next part's
        }
    }

    static bool isJsonSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    QByteArray block_;
    qsizetype start_;
    qsizetype stop_;
    bool reviews_;
    qsizetype end_ = 0;
    QList<BackupHistory::PlainReview> reviewRows_;
    QList<BackupHistory::PlainEvent> eventRows_;
    QByteArray payloads_;
    std::thread thread_; // last: starts once the rest is set
};

// How many parts a block is read in at once.
int historyParts() {
    // The processors this process may run on, which a container or an
    // affinity mask can make fewer than the machine's.
    static const int parts = std::clamp(QThread::idealThreadCount(), 1, 4);
    return parts;
}

// Where an element of a pretty-printed list seems to begin at or after
// `from`: a line whose first character is "{" after a line ending in ",".
// A guess only (the stream checks it); -1 when there is none before `to`.
qsizetype likelyElementStart(QByteArrayView block, qsizetype from, qsizetype to) {
    for (qsizetype at = block.indexOf('\n', from); at >= 0 && at < to;
         at = block.indexOf('\n', at + 1)) {
        qsizetype before = at - 1;
        while (before >= 0 && (block[before] == ' ' || block[before] == '\r'))
            --before;
        qsizetype next = at + 1;
        while (next < block.size() && block[next] == ' ')
            ++next;
        if (before >= 0 && block[before] == ',' && next < to && block[next] == '{')
            return next;
    }
    return -1;
}

// The parts of the rest of the block after `from`, each read on its own thread.
std::vector<std::unique_ptr<HistoryPart>> startParts(const QByteArray& block, qsizetype from,
                                                     bool reviews) {
    std::vector<std::unique_ptr<HistoryPart>> parts;
    const int count = historyParts();
    const qsizetype size = block.size() - from;
    constexpr qsizetype worthSplitting = 256 << 10;
    if (count < 2 || size < worthSplitting)
        return parts;
    std::vector<qsizetype> starts;
    for (int k = 1; k < count; ++k) {
        const qsizetype start =
            likelyElementStart(block, from + size * k / count, from + size * (k + 1) / count);
        if (start >= 0)
            starts.push_back(start);
    }
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const qsizetype stop = k + 1 < starts.size() ? starts[k + 1] : block.size();
        try {
            parts.push_back(std::make_unique<HistoryPart>(block, starts[k], stop, reviews));
        } catch (const std::system_error&) {
            break; // no thread to be had: the stream reads the rest itself
        }
    }
    return parts;
}

// One value read whole by Qt's reader; a syntax error is located by line.
QJsonValue parsedPiece(const QByteArray& piece, qint64 firstLine) {
    QJsonParseError error{};
    const QByteArray wrapped = '[' + piece + ']';
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError)
        syntaxError(error.errorString(), lineInPiece(wrapped, error.offset, firstLine));
    return document.array().at(0);
}

// The elements of a history list, each read and added as it comes.
void readHistory(JsonStream& in, const QString& key, BackupHistory& history) {
    const bool reviews = key == QLatin1String("reviewLogs");
    if (reviews)
        history.clearReviews();
    else
        history.clearEvents();
    in.advance(); // [
    in.skipSpace();
    if (in.peek() == ']') {
        in.advance();
        return;
    }
    QByteArray element;
    BackupJsonText::FlatObject plain;
    std::vector<std::unique_ptr<HistoryPart>> parts; // of the block read, by start
    std::size_t nextPart = 0;
    qint64 partsBlock = -1;
    for (qsizetype index = 0;; ++index) {
        in.skipSpace();
        // Most elements are plain and lie whole in the block read: read in place,
        // the later parts of the block on other threads meanwhile.
        qsizetype length = 0;
        const QByteArrayView rest = in.restOfBlock();
        if (in.blockNumber() != partsBlock) {
            parts = startParts(in.block(), in.offset(), reviews);
            nextPart = 0;
            partsBlock = in.blockNumber();
        }
        while (nextPart < parts.size() && parts[nextPart]->start() < in.offset())
            ++nextPart; // passed by: not an element's start after all
        qsizetype taken = 0;
        if (nextPart < parts.size() && parts[nextPart]->start() == in.offset()) {
            const qsizetype end = parts[nextPart++]->take(history, taken);
            if (taken > 0)
                in.skip(end - in.offset());
        }
        if (taken > 0) {
            index += taken - 1;
        } else if (plain.parsePrefix(rest, length) &&
                   (reviews ? history.addPlainReview(plain) : history.addPlainEvent(plain))) {
            in.skip(length);
        } else {
            element.truncate(0); // keeps its capacity for the next element
            in.captureValue(element);
            QJsonParseError syntax{};
            const auto path = [&] { return JsonRead::indexPath(key, index); };
            const bool read = reviews ? history.readReview(element, path, syntax)
                                      : history.readEvent(element, path, syntax);
            if (!read) {
                // The element began this many lines before where the stream stands.
                const qint64 line = in.line() - lineBreaks(element.constData(), element.size());
                syntaxError(syntax.errorString(),
                            lineInPiece('[' + element + ']', syntax.offset, line));
            }
        }
        in.skipSpace();
        const int c = in.peek();
        in.skipSpace();
        if (c == ']') {
            in.advance();
            return;
        }
        if (c != ',')
            syntaxError(QStringLiteral("missing value separator"), in.line());
        in.advance();
    }
}

} // namespace

BackupFile BackupFile::readFrom(QIODevice& device, BackupHistory& history,
                                const std::function<void(double)>& progress, qint64 blockSize) {
    JsonStream in(device, progress, std::max<qint64>(1, blockSize));
    in.skipSpace();
    if (in.peek() != '{') {
        // Not an object: valid JSON of another kind, or none at all.
        QByteArray rest;
        const qint64 line = in.line();
        while (in.peek() >= 0)
            in.captureValue(rest);
        if (rest.isEmpty())
            syntaxError(QStringLiteral("illegal value"), line);
        parsedPiece(rest, line);
        throw DecodingError(DecodingError::Kind::typeMismatch, QString(),
                            QStringLiteral("The file does not hold one JSON object."));
    }
    in.advance();
    // Everything but the histories is small: read it whole, then as a value.
    QJsonObject small;
    std::optional<BackupDeckReader::PlainDecks> plainDecks;
    in.skipSpace();
    if (in.peek() == '}') {
        in.advance();
    } else {
        QByteArray piece;
        while (true) {
            in.skipSpace();
            if (in.peek() != '"')
                syntaxError(QStringLiteral("missing object key"), in.line());
            piece.clear();
            qint64 line = in.line();
            in.captureValue(piece);
            const QString key = parsedPiece(piece, line).toString();
            in.expect(':', "missing name separator");
            in.skipSpace();
            if ((key == QLatin1String("reviewLogs") || key == QLatin1String("events")) &&
                in.peek() == '[') {
                readHistory(in, key, history);
                small.insert(key, QJsonArray());
            } else {
                piece.clear();
                line = in.line();
                in.captureValue(piece);
                if (key == QLatin1String("decks")) {
                    // A large deck's cards are read straight from the text when they can be.
                    plainDecks = BackupDeckReader::read(piece);
                    if (plainDecks) {
                        small.insert(key, plainDecks->rest);
                        plainDecks->rest = QJsonValue();
                    } else {
                        small.insert(key, parsedPiece(piece, line));
                    }
                } else {
                    small.insert(key, parsedPiece(piece, line));
                }
            }
            in.skipSpace();
            const int c = in.peek();
            if (c == '}') {
                in.advance();
                break;
            }
            if (c != ',')
                syntaxError(QStringLiteral("unterminated object"), in.line());
            in.advance();
        }
    }
    if (!in.atEnd())
        syntaxError(QStringLiteral("garbage at the end of the document"), in.line());
    history.squeeze();

    BackupFile file = fromJson(small);
    if (plainDecks)
        BackupDeckReader::restoreTakenOut(file.decks, std::move(*plainDecks));
    if (file.version < oldestVersion || file.version > currentVersion)
        throw UnsupportedVersionError(QStringLiteral("backup.json"), file.version,
                                      {oldestVersion, currentVersion});
    return file;
}

namespace {

BackupFile withLists(BackupFile file, const BackupHistory& history) {
    file.reviewLogs.reserve(history.reviews().size());
    for (const BackupHistory::Review& review : history.reviews())
        file.reviewLogs.append(history.reviewEntry(review));
    file.events.reserve(history.events().size());
    for (const BackupHistory::Event& event : history.events())
        file.events.append(history.eventEntry(event));
    return file;
}

} // namespace

BackupFile BackupFile::decode(const QByteArray& bytes, qint64 blockSize) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BackupHistory history;
    BackupFile file = readFrom(buffer, history, {}, blockSize);
    return withLists(std::move(file), history);
}

BackupFile BackupFile::read(const QString& path, BackupHistory& history,
                            const std::function<void(double)>& progress) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Could not read %1: %2")
                                     .arg(QFileInfo(path).fileName(), file.errorString())
                                     .toStdString());
    return readFrom(file, history, progress);
}

BackupFile BackupFile::read(const QString& path) {
    BackupHistory history;
    BackupFile file = read(path, history);
    return withLists(std::move(file), history);
}
