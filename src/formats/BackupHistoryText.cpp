/*
 * Prints one review or event as an indented JSON object by appending ready-made member prefixes
 * and the values between them, without building a JSON object first. The public overloads feed
 * stored rows and decoded entries into two templates, where small overloads such as appendText()
 * and msOf() even out the differences in type. Prefixes are cached per thread and depth. An event
 * whose payload cannot be printed directly is rolled back and goes through the shared encoder
 * instead, so the output buffer is left with one whole entry either way.
 */
#include "formats/BackupHistoryText.h"

#include "core/JSONCoding.h"
#include "formats/BackupJsonText.h"
#include "formats/BackupPayloadText.h"

#include <QJsonObject>

#include <array>
#include <initializer_list>

namespace {

// The fixed text before each member of an object nested at a depth: the
// brace or comma, the line break, the indent and the key. Made once per
// depth, so a row costs one append per member.
class MemberPrefixes {
public:
    // At depth 2 the first prefix is a brace, a line break, 12 spaces and the quoted key with its
    // colon; later ones begin with a comma. The closing brace gets 8 spaces. The opening brace has
    // no indent, since the caller has already placed it.
    MemberPrefixes(int depth, const QList<const char*>& keys) {
        const QByteArray indent(4 * (depth + 1), ' ');
        bool first = true;
        for (const char* key : keys) {
            prefixes_.append((first ? "{\n" : ",\n") + indent + '"' + key + "\": ");
            first = false;
        }
        close_ = '\n' + QByteArray(4 * depth, ' ') + '}';
    }
    // `member` is the key's position in the list given to the constructor.
    const QByteArray& operator[](int member) const { return prefixes_[member]; }
    const QByteArray& close() const { return close_; }

private:
    QList<QByteArray> prefixes_;
    QByteArray close_;
};

// The prefixes of one kind of entry, made again only when the depth changes.
class PrefixCache {
public:
    explicit PrefixCache(std::initializer_list<const char*> keys) : keys_(keys) {}

    // The reference stays valid, but its content changes at the next call with another depth.
    const MemberPrefixes& at(int depth) {
        if (madeFor_ != depth) {
            prefixes_ = MemberPrefixes(depth, keys_);
            madeFor_ = depth;
        }
        return prefixes_;
    }

private:
    QList<const char*> keys_;
    // No nesting depth is -1, so the first call replaces the empty placeholder below.
    int madeFor_ = -1;
    MemberPrefixes prefixes_{0, {}};
};

// Thread-local, so a worker and the calling thread can print at the same time without a lock. The
// order of the keys is the order of the output and must match the indexes in appendReviewOf().
const MemberPrefixes& reviewPrefixes(int depth) {
    thread_local PrefixCache cache{"cardId", "context", "responseMs", "result", "timestamp"};
    return cache.at(depth);
}

const MemberPrefixes& eventPrefixes(int depth) {
    thread_local PrefixCache cache{"id", "kind", "payload", "reason", "timestamp"};
    return cache.at(depth);
}

// Indexes into eventPrefixes(): a change in the order there must be made here as well.
enum EventMember { eId, eKind, ePayload, eReason, eTimestamp };

// An enumeration's raw text as a JSON string, made once per case.
template <typename E>
const QByteArray& quoted(E value) {
    // The array is indexed by the enumeration's numeric value, so its cases must run from 0 to the
    // count less one. The texts are quoted without escaping and must not need any.
    static const auto texts = [] {
        std::array<QByteArray, enumCaseCount<E>()> all;
        for (const E c : allCases<E>())
            all[std::size_t(c)] = '"' + rawValue(c).toLatin1() + '"';
        return all;
    }();
    return texts[std::size_t(value)];
}

// Any entry through the shared encoder, indented to its depth (strings
// never hold a raw line break, so every line break is layout).
void appendEncoded(QByteArray& out, const QJsonObject& json, int depth) {
    // Only lines after the first are shifted, by 8 spaces at depth 2; the first follows the indent
    // already in `out`.
    QByteArray text = JSONCoding::encoder().encode(json);
    text.replace('\n', '\n' + QByteArray(4 * depth, ' '));
    out.append(text);
}

QString text(QByteArrayView utf8) {
    return QString::fromUtf8(utf8);
}
const QString& text(const QString& text) {
    return text;
}

// Stored rows carry UTF-8 and milliseconds, entries QString and QDateTime.
void appendText(QByteArray& out, QByteArrayView utf8) {
    BackupJsonText::appendUtf8String(out, utf8);
}
void appendText(QByteArray& out, const QString& text) {
    BackupJsonText::appendString(out, text);
}
qint64 msOf(qint64 ms) {
    return ms;
}
qint64 msOf(const QDateTime& instant) {
    return instant.toMSecsSinceEpoch();
}

template <typename Text, typename Instant>
void appendReviewOf(QByteArray& out, const Text& cardKey, const Instant& timestamp,
                    ReviewResult result, qint64 responseMs, ReviewContext context, int depth) {
    const MemberPrefixes& member = reviewPrefixes(depth);
    out.append(member[0]);
    appendText(out, cardKey);
    out.append(member[1]);
    out.append(quoted(context));
    out.append(member[2]);
    BackupJsonText::appendInteger(out, responseMs);
    out.append(member[3]);
    out.append(quoted(result));
    out.append(member[4]);
    BackupJsonText::appendDateMs(out, msOf(timestamp));
    out.append(member.close());
}

// Payload is a type of its own because an entry has QString texts but a payload in bytes.
template <typename Text, typename Instant, typename Payload>
void appendEventOf(QByteArray& out, const Text& id, const Instant& timestamp, const Text& kind,
                   const std::optional<Text>& reason, const Payload& storedPayload, int depth) {
    const MemberPrefixes& member = eventPrefixes(depth);
    // Remembers where the entry began, so that the fallback can remove the members already
    // written.
    const qsizetype start = out.size();
    out.append(member[eId]);
    appendText(out, id);
    out.append(member[eKind]);
    appendText(out, kind);
    out.append(member[ePayload]);
    // One level deeper, as the payload is a value inside the entry.
    if (!BackupPayloadText::appendPrettyFromStored(out, storedPayload, depth + 1)) {
        // Drops the id, the kind and whatever was appended for the payload; without this the
        // encoder's object would follow half an entry.
        out.truncate(start);
        const qint64 ms = msOf(timestamp);
        appendEncoded(out,
                      BackupFile::EventEntry::fromStored(
                          text(id), QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC), text(kind),
                          reason ? std::optional<QString>(text(*reason)) : std::nullopt,
                          QByteArray(storedPayload.data(), storedPayload.size()))
                          .toJson(),
                      depth);
        return;
    }
    // Each prefix brings its own comma, so leaving out this member keeps the text valid. A reason
    // that is present but empty is still written.
    if (reason) {
        out.append(member[eReason]);
        appendText(out, *reason);
    }
    out.append(member[eTimestamp]);
    BackupJsonText::appendDateMs(out, msOf(timestamp));
    out.append(member.close());
}

} // namespace

namespace BackupHistoryText {

void appendReview(QByteArray& out, const BackupFile::StoredReview& review, int depth) {
    appendReviewOf(out, review.cardKey, review.timestampMs, review.result, review.responseMs,
                   review.context, depth);
}

void appendReview(QByteArray& out, const BackupFile::ReviewLogEntry& entry, int depth) {
    appendReviewOf(out, entry.cardId, entry.timestamp, entry.result, entry.responseMs,
                   entry.context, depth);
}

void appendEvent(QByteArray& out, const BackupFile::StoredEvent& event, int depth) {
    appendEventOf(out, event.id, event.timestampMs, event.kind, event.reason, event.payload,
                  depth);
}

void appendEvent(QByteArray& out, const BackupFile::EventEntry& entry, int depth) {
    // The direct path prints only `payload`, so an entry with `payloadData` is left to its own
    // toJson().
    if (entry.payloadData) {
        appendEncoded(out, entry.toJson(), depth);
        return;
    }
    appendEventOf(out, entry.id, entry.timestamp, entry.kind, entry.reason,
                  entry.payload.encoded(), depth);
}

} // namespace BackupHistoryText
