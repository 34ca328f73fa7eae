#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>

// The bytes of a device, read in large blocks. Lines are counted only when
// a fault needs one: a block's line breaks as it is left, the rest on demand.
class BackupJsonStream {
public:
    // Throws the DecodingError of a syntax fault near `line`.
    [[noreturn]] static void syntaxError(const QString& what, qint64 line);
    // The line of a fault Qt found at `offset` in `piece`, which starts on
    // line `firstLine`: the line of the last character before the offset
    // that is not white space (the offset itself often lies past the line
    // break that follows the faulty token).
    static qint64 lineInPiece(const QByteArray& piece, qsizetype offset, qint64 firstLine);
    // The line breaks in `size` bytes.
    static qint64 lineBreaks(const char* data, qsizetype size);

    BackupJsonStream(QIODevice& device, const std::function<void(double)>& progress, qint64 blockSize)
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
    void captureValue(QByteArray& out);

    // Past the end of the device.
    bool atEnd() {
        skipSpace();
        return peek() < 0;
    }

private:
    bool fill();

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
