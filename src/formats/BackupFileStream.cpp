// Reading backup.json in one pass over its bytes: the top-level object member
// by member, the two long histories element by element.
#include "formats/BackupFile.h"

#include "core/DecodingError.h"
#include "core/JsonRead.h"
#include "formats/BackupDeckReader.h"
#include "formats/BackupHistory.h"
#include "formats/BackupHistoryParts.h"
#include "formats/BackupJsonStream.h"
#include "formats/BackupJsonText.h"
#include "formats/UnsupportedVersionError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One value read whole by Qt's reader; a syntax error is located by line.
QJsonValue parsedPiece(const QByteArray& piece, qint64 firstLine) {
    QJsonParseError error{};
    // The brackets let a bare string or number be read too, as the only element of an array.
    // error.offset then counts from the added '[', so lineInPiece is given the wrapped text and
    // not piece.
    const QByteArray wrapped = '[' + piece + ']';
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError)
        BackupJsonStream::syntaxError(error.errorString(), BackupJsonStream::lineInPiece(wrapped, error.offset, firstLine));
    return document.array().at(0);
}

// The elements of a history list, each read and added as it comes.
void readHistory(BackupJsonStream& in, const QString& key, BackupHistory& history) {
    const bool reviews = key == QLatin1String("reviewLogs");
    // Clearing comes before the check for an empty list, so a later `[]` under the same key also
    // replaces the rows of an earlier list.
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
    std::vector<std::unique_ptr<BackupHistoryPart>> parts; // of the block read, by start
    std::size_t nextPart = 0;
    qint64 partsBlock = -1;
    for (qsizetype index = 0;; ++index) {
        in.skipSpace();
        // Most elements are plain and lie whole in the block read: read in place,
        // the later parts of the block on other threads meanwhile.
        qsizetype length = 0;
        const QByteArrayView rest = in.restOfBlock();
        // Parts are started once for each block reached here. nextPart indexes that one list and
        // has to return to 0 together with it.
        if (in.blockNumber() != partsBlock) {
            parts = startHistoryParts(in.block(), in.offset(), reviews);
            nextPart = 0;
            partsBlock = in.blockNumber();
        }
        while (nextPart < parts.size() && parts[nextPart]->start() < in.offset())
            ++nextPart; // passed by: not an element's start after all
        qsizetype taken = 0;
        // A part is of use only if it starts exactly where the stream stands, and it gets one try:
        // if it takes nothing, the stream has not moved and the same element is read below.
        if (nextPart < parts.size() && parts[nextPart]->start() == in.offset()) {
            const qsizetype end = parts[nextPart++]->take(history, taken);
            // take returns an end offset, not a length: at offset 1000 with an end of 1800, 800
            // bytes are skipped.
            if (taken > 0)
                in.skip(end - in.offset());
        }
        if (taken > 0) {
            // The loop's own ++index counts the last one: at index 10 with 4 elements taken, 13
            // here becomes 14, the number of the next element.
            index += taken - 1;
        } else if (plain.parsePrefix(rest, length) &&
                   (reviews ? history.addPlainReview(plain) : history.addPlainEvent(plain))) {
            // The stream moves only after the row is added. When an element is not plain it still
            // stands at the element's start, and captureValue below reads it from there.
            in.skip(length);
        } else {
            element.truncate(0); // keeps its capacity for the next element
            in.captureValue(element);
            QJsonParseError syntax{};
            // Passed as a function, so the path text is made only when the element has to go
            // through the entry's fromJson.
            const auto path = [&] { return JsonRead::indexPath(key, index); };
            const bool read = reviews ? history.readReview(element, path, syntax)
                                      : history.readEvent(element, path, syntax);
            if (!read) {
                // The element began this many lines before where the stream stands.
                const qint64 line = in.line() - BackupJsonStream::lineBreaks(element.constData(), element.size());
                // syntax.offset counts from the '[' that BackupHistory puts before the element to
                // parse it, so the same brackets are needed here to find the right line.
                BackupJsonStream::syntaxError(syntax.errorString(),
                            BackupJsonStream::lineInPiece('[' + element + ']', syntax.offset, line));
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
            BackupJsonStream::syntaxError(QStringLiteral("missing value separator"), in.line());
        in.advance();
    }
}

} // namespace

// Rows are added while the file is being read, so after an exception `history` may hold part of
// it. A list is cleared only when its array is met: rows already in `history` stay if the file has
// no such array.
BackupFile BackupFile::readFrom(QIODevice& device, BackupHistory& history,
                                const std::function<void(double)>& progress, qint64 blockSize) {
    // A block size of zero or less becomes 1.
    BackupJsonStream in(device, progress, std::max<qint64>(1, blockSize));
    in.skipSpace();
    if (in.peek() != '{') {
        // Not an object: valid JSON of another kind, or none at all.
        QByteArray rest;
        const qint64 line = in.line();
        while (in.peek() >= 0)
            in.captureValue(rest);
        if (rest.isEmpty())
            BackupJsonStream::syntaxError(QStringLiteral("illegal value"), line);
        // Called for its exception alone: `nope` ends here as a syntax error, while `[1, 2]`
        // parses and goes on to the type mismatch below.
        parsedPiece(rest, line);
        throw DecodingError(DecodingError::Kind::typeMismatch, QString(),
                            QStringLiteral("The file does not hold one JSON object."));
    }
    in.advance();
    // Everything but the histories is small: read it whole, then as a value.
    QJsonObject small;
    // Keeps what was taken out of the decks until fromJson has built the file. Each "decks" member
    // sets it anew, so it matches the value in small even when the key is repeated.
    std::optional<BackupDeckReader::PlainDecks> plainDecks;
    in.skipSpace();
    if (in.peek() == '}') {
        in.advance();
    } else {
        QByteArray piece;
        while (true) {
            in.skipSpace();
            // A comma leads back here, so `{"a":1,}` fails: '}' does not start a key.
            if (in.peek() != '"')
                BackupJsonStream::syntaxError(QStringLiteral("missing object key"), in.line());
            piece.clear();
            qint64 line = in.line();
            in.captureValue(piece);
            const QString key = parsedPiece(piece, line).toString();
            in.expect(':', "missing name separator");
            in.skipSpace();
            // Only an array is streamed; another value under these keys, such as null, goes into
            // small for fromJson to judge.
            if ((key == QLatin1String("reviewLogs") || key == QLatin1String("events")) &&
                in.peek() == '[') {
                readHistory(in, key, history);
                // Keeps the key present for fromJson, while the rows themselves are in history.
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
                BackupJsonStream::syntaxError(QStringLiteral("unterminated object"), in.line());
            in.advance();
        }
    }
    if (!in.atEnd())
        BackupJsonStream::syntaxError(QStringLiteral("garbage at the end of the document"), in.line());
    history.squeeze();

    BackupFile file = fromJson(small);
    // Has to follow fromJson, which builds file.decks from the reduced value; the parts taken out
    // are put back into that result.
    if (plainDecks)
        BackupDeckReader::restoreTakenOut(file.decks, std::move(*plainDecks));
    // Both bounds are accepted. The version is checked last, so a syntax error or a failure in
    // fromJson is reported before it.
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

// A QBuffer lets bytes in memory go through the same streaming reader as a file.
BackupFile BackupFile::decode(const QByteArray& bytes, qint64 blockSize) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BackupHistory history;
    BackupFile file = readFrom(buffer, history, {}, blockSize);
    return withLists(std::move(file), history);
}

// A file that cannot be opened gives std::runtime_error with its name but not its directory;
// errors in the content come from readFrom with their own types.
BackupFile BackupFile::read(const QString& path, BackupHistory& history,
                            const std::function<void(double)>& progress) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Could not read %1: %2")
                                     .arg(QFileInfo(path).fileName(), file.errorString())
                                     .toStdString());
    return readFrom(file, history, progress);
}

// For callers that want full entries: the history lives only for this call, and withLists turns
// its rows into entries before it goes.
BackupFile BackupFile::read(const QString& path) {
    BackupHistory history;
    BackupFile file = read(path, history);
    return withLists(std::move(file), history);
}
