/*
 * Turns a whole backup into JSON and back. toJson and fromJson go through QJsonObject, while
 * writeTo prints the same members to a device: a PieceWriter gathers text in a buffer and passes
 * it on once a chunk is full, so the document is never one text in memory there. Output is
 * strictly in order and needs a last flush. An EncodingError picks up its place on the way out,
 * the list index first, then the member's key. The members are spelt out in toJson, fromJson and
 * writeTo, and the three have to agree.
 */
#include "formats/BackupFile.h"

#include "core/DecodingError.h"
#include "core/EncodingError.h"
#include "core/JSONCoding.h"
#include "core/JsonRead.h"
#include "formats/BackupDeckText.h"
#include "formats/BackupHistoryPipeline.h"
#include "formats/BackupHistoryText.h"
#include "formats/BackupJsonText.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

namespace {

using JSONCoding::arrayOf;

// Each element is read by T::fromJson with the path that r.list hands over, so a fault is reported
// at the element, not at the list.
template <typename T>
QList<T> listOf(const JsonObjectReader& r, QStringView key) {
    return r.list(key, [](const QJsonValue& v, const QString& p) { return T::fromJson(v, p); });
}

// Keeps an absent key apart from an empty list: no key gives nullopt, while an empty array gives a
// list that is set and empty.
template <typename T>
std::optional<QList<T>> optionalListOf(const JsonObjectReader& r, QStringView key) {
    if (!r.has(key))
        return std::nullopt;
    return listOf<T>(r, key);
}

// Writes the pretty-printed document one top-level member (and one element of
// a top-level list) at a time. Each piece is encoded by the shared encoder on
// its own and indented to its depth, which gives the bytes the encoder gives
// for the whole document: strings never hold a raw line break, so indenting
// every line after the first is exact. The histories' elements are printed
// straight as bytes (BackupHistoryText), to the same effect. Output goes to
// the device in large chunks.
class PieceWriter {
public:
    explicit PieceWriter(QIODevice& device) : device_(device) { buffer_.reserve(chunkSize + 4096); }
    QByteArray& buffer() { return buffer_; }

    void put(const QByteArray& bytes) {
        buffer_.append(bytes);
        flushIfFull();
    }

    // The size is checked after the text is in, so chunkSize is a threshold, not a limit: a piece
    // of 3 MiB goes out in one write. This also runs in the middle of a large element, so code
    // that appends to the buffer must not keep positions in it.
    void flushIfFull() {
        if (buffer_.size() >= chunkSize)
            flush();
    }

    // A short write counts as a failure, since the rest of the chunk is not tried again. The
    // buffer is emptied only after a full write.
    void flush() {
        if (device_.write(buffer_) != buffer_.size())
            throw std::runtime_error(
                QStringLiteral("Could not write the backup: %1").arg(device_.errorString()).toStdString());
        buffer_.clear();
    }

    // The first line gets no indent because the key already stands before it. At depth 1, a member
    // that the encoder indented by 4 spaces ends up at 8, and the closing brace at 4.
    void value(const QJsonValue& value, int depth) {
        QByteArray text = encoder_.encode(value);
        const QByteArray indent(4 * depth, ' ');
        text.replace('\n', QByteArray("\n") + indent);
        put(text);
    }

    // A list written element by element: `elements` calls its visitor once
    // per element, which appends the element's text to the buffer.
    void list(const std::function<void(const std::function<void(const std::function<void(QByteArray&)>&)>&)>& elements,
              int depth) {
        const QByteArray inner(4 * (depth + 1), ' ');
        bool first = true;
        qsizetype index = 0;
        put("[\n");
        elements([&](const std::function<void(QByteArray&)>& appendElement) {
            // The comma goes before every element but the first, since the visitor does not know
            // whether another one follows.
            if (!first)
                buffer_.append(",\n");
            first = false;
            buffer_.append(inner);
            try {
                appendElement(buffer_);
            } catch (const EncodingError& error) {
                // The index moves on only after an element has been printed, so it still names the
                // failing one. writeTo adds the key: a fault in the third deck is located at index
                // 2 under "decks".
                throw error.at(index);
            }
            ++index;
            flushIfFull();
        });
        // Without elements, the line break after the opening bracket is the only one, and the
        // closing bracket follows on its own indented line.
        if (!first)
            put("\n");
        put(QByteArray(4 * depth, ' ') + "]");
    }

    // A list whose elements `writeElements` writes to the device itself
    // (returning whether there were any), between the brackets written here.
    void listWrittenBy(const std::function<bool(QIODevice&)>& writeElements, int depth) {
        put("[\n");
        // The buffered text must reach the device before writeElements writes there itself;
        // otherwise the elements would land ahead of the bracket and of everything still held.
        flush();
        if (writeElements(device_))
            put("\n");
        put(QByteArray(4 * depth, ' ') + "]");
    }

private:
    static constexpr qsizetype chunkSize = 1 << 20;
    // Held by reference, and nothing is flushed on destruction: the device must outlive the
    // writer, and the user of the writer has to call flush() at the end.
    QIODevice& device_;
    QByteArray buffer_;
    JsonEncoder encoder_ = JSONCoding::encoder();
};

using AppendElement = std::function<void(QByteArray&)>;
using ElementVisitor = std::function<void(const AppendElement&)>;

// The elements of a list through the shared encoder; a large element (a
// deck of many cards) is printed member by member.
template <typename T>
std::function<void(const ElementVisitor&)> elementsOf(const QList<T>& items, int depth,
                                                      PieceWriter& writer) {
    // The list and the writer are captured by reference, so the returned function may be used only
    // while both are alive. The callback lets the writer pass on text partway through an item.
    return [&items, depth, &writer](const ElementVisitor& visit) {
        for (const T& item : items)
            visit([&](QByteArray& out) {
                BackupJsonText::appendPretty(out, item.toJson(), depth,
                                             [&writer] { writer.flushIfFull(); });
            });
    };
}

// A key whose list of dates is empty still gets a member, with an empty array, so it survives a
// round trip.
QJsonObject acknowledgementsJson(const QMap<QString, QList<QDateTime>>& acknowledgements) {
    QJsonObject json;
    for (auto it = acknowledgements.cbegin(); it != acknowledgements.cend(); ++it) {
        QJsonArray dates;
        for (const QDateTime& date : it.value())
            dates.append(JSONCoding::date(date));
        json.insert(it.key(), dates);
    }
    return json;
}

QJsonObject sessionStatesJson(const QMap<QString, BackupFile::SessionState>& states) {
    QJsonObject json;
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        json.insert(it.key(), it.value().toJson());
    return json;
}

} // namespace

QJsonObject BackupFile::toJson() const {
    QJsonObject json{{QStringLiteral("version"), version},
                     {QStringLiteral("createdAt"), JSONCoding::date(createdAt)},
                     {QStringLiteral("settings"), settings.toJson()},
                     {QStringLiteral("decks"), arrayOf(decks)},
                     {QStringLiteral("schedule"), schedule.toJson()},
                     {QStringLiteral("reminders"), reminders.toJson()},
                     {QStringLiteral("reminderAcknowledgements"),
                      acknowledgementsJson(reminderAcknowledgements)},
                     {QStringLiteral("sessionStates"), sessionStatesJson(sessionStates)},
                     {QStringLiteral("reviewLogs"), arrayOf(reviewLogs)},
                     {QStringLiteral("events"), arrayOf(events)},
                     {QStringLiteral("state"), state.toJson()}};
    // The test is for being set, not for being non-empty: a set but empty list is written as an
    // empty array and read back as one.
    if (occurrences)
        json.insert(QStringLiteral("occurrences"), arrayOf(*occurrences));
    if (overrides)
        json.insert(QStringLiteral("overrides"), arrayOf(*overrides));
    if (drafts)
        json.insert(QStringLiteral("drafts"), arrayOf(*drafts));
    return json;
}

// The first fault throws, so the order of these reads settles which of several is reported.
// Nothing is compared across members: a review log may name a card that no deck holds.
BackupFile BackupFile::fromJson(const QJsonValue& value, const QString& path) {
    const JsonObjectReader r(value, path);
    BackupFile file;
    file.version = r.int64(u"version");
    file.createdAt = r.date(u"createdAt");
    file.settings = SettingsFile::fromJson(r.required(u"settings"), r.pathOf(u"settings"));
    file.decks = listOf<Deck>(r, u"decks");
    file.schedule = ScheduleFile::fromJson(r.required(u"schedule"), r.pathOf(u"schedule"));
    file.reminders = RemindersFile::fromJson(r.required(u"reminders"), r.pathOf(u"reminders"));
    const JsonObjectReader acknowledgements = r.object(u"reminderAcknowledgements");
    for (auto it = acknowledgements.json().begin(); it != acknowledgements.json().end(); ++it)
        file.reminderAcknowledgements.insert(
            it.key(), JsonRead::list(it.value(), acknowledgements.pathOf(it.key()), JsonRead::date));
    const JsonObjectReader states = r.object(u"sessionStates");
    for (auto it = states.json().begin(); it != states.json().end(); ++it)
        file.sessionStates.insert(it.key(),
                                  SessionState::fromJson(it.value(), states.pathOf(it.key())));
    file.reviewLogs = listOf<ReviewLogEntry>(r, u"reviewLogs");
    file.events = listOf<EventEntry>(r, u"events");
    file.state = AppStateSnapshot::fromJson(r.required(u"state"), r.pathOf(u"state"));
    file.occurrences = optionalListOf<OccurrenceEntry>(r, u"occurrences");
    file.overrides = optionalListOf<OverrideEntry>(r, u"overrides");
    file.drafts = optionalListOf<DraftEntry>(r, u"drafts");
    return file;
}

void BackupFile::writeTo(QIODevice& device, const HistoryRows* rows) const {
    PieceWriter out(device);
    // Elements of a top-level list sit at depth 2, 8 spaces in. PieceWriter::list indents their
    // first line by its own depth plus one, so this has to stay one more than the 1 passed to it.
    constexpr int elementDepth = 2;
    // The histories, from the rows when they are given (printed on a second
    // thread while the rows are read), else from the lists.
    const std::function<void(const ElementVisitor&)> reviewElements =
        [&](const ElementVisitor& visit) {
            for (const ReviewLogEntry& entry : reviewLogs)
                visit([&](QByteArray& text) { BackupHistoryText::appendReview(text, entry, elementDepth); });
        };
    const std::function<void(const ElementVisitor&)> eventElements =
        [&](const ElementVisitor& visit) {
            for (const EventEntry& entry : events)
                visit([&](QByteArray& text) { BackupHistoryText::appendEvent(text, entry, elementDepth); });
        };
    const auto history = [&](bool (*writeRows)(QIODevice&, const HistoryRows&, int),
                             const std::function<void(const ElementVisitor&)>& fromList) {
        // With rows given, the reviewLogs and events lists are not looked at, even when they hold
        // entries.
        if (rows)
            out.listWrittenBy([&](QIODevice& to) { return writeRows(to, *rows, 1); }, 1);
        else
            out.list(fromList, 1);
    };
    // Every member under its key, in the encoder's (sorted) key order.
    const std::function<void()> none;
    // An empty `write` marks a member to leave out, which is how an unset optional list
    // disappears.
    struct Member {
        const char* key;
        std::function<void()> write;
    };
    const std::function<void(const ElementVisitor&)> deckElements = [&](const ElementVisitor& visit) {
        for (const Deck& deck : decks)
            visit([&](QByteArray& text) {
                BackupDeckText::appendDeck(text, deck, elementDepth, [&out] { out.flushIfFull(); });
            });
    };
    // The order is kept by hand, so a new member has to go in its sorted place. Capitals sort
    // before small letters: reminderAcknowledgements precedes reminders because 'A' comes before
    // 's'.
    const QList<Member> members{
        {"createdAt", [&] { out.value(JSONCoding::date(createdAt), 1); }},
        {"decks", [&] { out.list(deckElements, 1); }},
        {"drafts", drafts ? std::function<void()>([&] { out.list(elementsOf(*drafts, elementDepth, out), 1); }) : none},
        {"events", [&] { history(BackupHistoryPipeline::writeEvents, eventElements); }},
        {"occurrences", occurrences ? std::function<void()>([&] { out.list(elementsOf(*occurrences, elementDepth, out), 1); }) : none},
        {"overrides", overrides ? std::function<void()>([&] { out.list(elementsOf(*overrides, elementDepth, out), 1); }) : none},
        {"reminderAcknowledgements", [&] { out.value(acknowledgementsJson(reminderAcknowledgements), 1); }},
        {"reminders", [&] { out.value(reminders.toJson(), 1); }},
        {"reviewLogs", [&] { history(BackupHistoryPipeline::writeReviews, reviewElements); }},
        {"schedule", [&] { out.value(schedule.toJson(), 1); }},
        {"sessionStates", [&] { out.value(sessionStatesJson(sessionStates), 1); }},
        {"settings", [&] { out.value(settings.toJson(), 1); }},
        {"state", [&] { out.value(state.toJson(), 1); }},
        {"version", [&] { out.value(version, 1); }},
    };
    out.put("{\n");
    bool first = true;
    for (const Member& member : members) {
        // Skipped before the comma is handled, so an absent member leaves no stray separator.
        if (!member.write)
            continue;
        if (!first)
            out.put(",\n");
        first = false;
        out.put(QByteArray("    \"") + member.key + "\": ");
        try {
            member.write();
        } catch (const EncodingError& error) {
            // Only an EncodingError gets the key; the std::runtime_error of a failed write passes
            // through unchanged.
            throw error.under(QString::fromLatin1(member.key));
        }
    }
    out.put("\n}");
    // Text short of a full chunk is still in the buffer, and without this the end of the document
    // would be lost.
    out.flush();
}

QByteArray BackupFile::encoded() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // No rows are passed, so the histories come from the lists, and the whole text ends up in
    // memory.
    writeTo(buffer);
    return bytes;
}

