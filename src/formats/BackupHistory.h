#pragma once

#include "formats/AsciiTextIndex.h"
#include "formats/BackupFile.h"
#include "formats/BackupJsonText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QJsonParseError>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

// The two long lists of a backup, the review log and the event log, as
// compact rows: what a restore binds, a few dozen bytes a row, with repeated
// texts (card keys, kinds) kept once. A million answers and a million events
// fit in well under 200 MB this way.
class BackupHistory {
public:
    struct Review {
        qint64 timestampMs = 0;
        qint64 responseMs = 0;
        qint32 cardKey = 0; // into texts()
        ReviewResult result = ReviewResult::correct;
        ReviewContext context = ReviewContext::interrupt;
    };
    struct Event {
        QUuid id;            // null when the id text is not the writer's form
        qint32 idText = -1;  // the id as written, when it is not that form
        qint32 kind = 0;     // into texts()
        qint32 reason = -1;  // into texts(); -1 when there is none
        qint32 payloadSize = 0;
        qint64 payloadAt = 0; // into payloads(): the stored payload bytes
        qint64 timestampMs = 0;
    };

    void addReview(const BackupFile::ReviewLogEntry& entry);
    void addEvent(const BackupFile::EventEntry& entry);
    void addEvent(QByteArrayView id, qint64 timestampMs, const QString& kind,
                  const std::optional<QString>& reason, QByteArrayView storedPayload);
    // The rows of a list that appears again in a file are replaced.
    void clearReviews() { reviews_.clear(); }
    void clearEvents() { events_.clear(); }

    // Gives back the room the lists grew into while they were read.
    void squeeze();

    const QList<Review>& reviews() const { return reviews_; }
    const QList<Event>& events() const { return events_; }
    const QString& text(qint32 index) const { return texts_[index]; }
    qsizetype textCount() const { return texts_.size(); }
    QByteArrayView storedPayload(const Event& event) const {
        return QByteArrayView(payloads_).sliced(event.payloadAt, event.payloadSize);
    }
    // The id as the entry carried it.
    QString idText(const Event& event) const;

    // The rows as entries again.
    BackupFile::ReviewLogEntry reviewEntry(const Review& review) const;
    BackupFile::EventEntry eventEntry(const Event& event) const;

    // Reads one element of "reviewLogs" or "events" (its JSON text) and adds
    // it. Plain elements are read here directly; any other goes through the
    // entry's own reader, whose DecodingError (at `path()`) passes through.
    // False when the text is not JSON at all, with Qt's error in `syntax`.
    using Path = std::function<QString()>;
    bool readReview(const QByteArray& json, const Path& path, QJsonParseError& syntax);
    bool readEvent(const QByteArray& json, const Path& path, QJsonParseError& syntax);
    // The plain forms alone, already parsed: false, with nothing added, for
    // any other, which must then go through readReview or readEvent.
    bool addPlainReview(const BackupJsonText::FlatObject& object);
    bool addPlainEvent(const BackupJsonText::FlatObject& object);

    // A plain element read without touching the history, so that elements
    // can be read on other threads and added here afterwards, in file order.
    // The texts point into the element's text, which must outlive them.
    struct PlainReview {
        qint64 timestampMs = 0;
        qint64 responseMs = 0;
        QByteArrayView cardKey;
        ReviewResult result = ReviewResult::correct;
        ReviewContext context = ReviewContext::interrupt;
    };
    struct PlainEvent {
        QUuid id; // null when the id text is not the writer's form
        QByteArrayView idText;
        qint64 timestampMs = 0;
        QByteArrayView kind;
        std::optional<QByteArrayView> reason;
        qsizetype payloadAt = 0; // the stored payload bytes, in the reader's buffer
        qsizetype payloadSize = 0;
    };
    // False, with nothing appended to `payloads`, for any other form.
    static bool readPlain(const BackupJsonText::FlatObject& object, PlainReview& review);
    static bool readPlain(const BackupJsonText::FlatObject& object, QByteArray& payloads,
                          PlainEvent& event);
    void addRead(const QList<PlainReview>& reviews);
    // `payloads` is the buffer the events were read with.
    void addRead(const QList<PlainEvent>& events, QByteArrayView payloads);

private:
    qint32 pooled(const QString& text);
    void add(const PlainReview& review);
    // `payloadShift`: where the reader's buffer begins in payloads_.
    void add(const PlainEvent& event, qsizetype payloadShift);
    // An event whose payload bytes are already in payloads_.
    void addEventRow(QByteArrayView id, qint64 timestampMs, qint32 kind, qint32 reason,
                     qsizetype payloadAt, qsizetype payloadSize);
    // The same for ASCII text read from a file, found without making a QString.
    qint32 pooledAscii(QByteArrayView text);

    QList<Review> reviews_;
    QList<Event> events_;
    QStringList texts_;
    QHash<QString, qint32> textIndex_;
    AsciiTextIndex asciiIndex_;
    QByteArray payloads_;
};
