#include "formats/BackupDeckReader.h"

#include "formats/BackupJsonText.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <charconv>
#include <cmath>

namespace BackupDeckReader {
namespace {

// A cursor over the text. Every reader returns false for anything that is not
// in its plain form, and the whole read is then given up.
class Cursor {
public:
    explicit Cursor(QByteArrayView text) : p_(text.data()), end_(text.data() + text.size()) {}

    // Skips no white space itself. Where a cut starts, peekIs() must come first, because it moves
    // the cursor onto the value's first character.
    const char* at() const { return p_; }
    bool atEnd() {
        skipSpace();
        return p_ == end_;
    }

    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    // Takes `c` after any white space.
    bool take(char c) {
        skipSpace();
        // On a mismatch only white space has been passed, so the caller can try something else at
        // the same place, as readObject() does with '}' and then a key.
        if (p_ == end_ || *p_ != c)
            return false;
        ++p_;
        return true;
    }

    bool peekIs(char c) {
        skipSpace();
        return p_ < end_ && *p_ == c;
    }

    // A string of printable ASCII without escapes; `inner` without the quotes.
    bool plainString(QByteArrayView& inner) {
        if (!take('"'))
            return false;
        const char* start = p_;
        while (p_ < end_ && *p_ != '"') {
            // With bytes outside printable ASCII and escapes refused, each byte left is exactly
            // one character, and the view can be used as it stands without decoding.
            if (uchar(*p_) < 0x20 || uchar(*p_) > 0x7e || *p_ == '\\')
                return false;
            ++p_;
        }
        if (p_ == end_)
            return false;
        inner = QByteArrayView(start, p_ - start);
        ++p_;
        return true;
    }

    bool text(QString& out) {
        QByteArrayView inner;
        if (!plainString(inner))
            return false;
        // Latin-1 agrees with ASCII, so this copies one byte to one character.
        out = QString::fromLatin1(inner.data(), inner.size());
        return true;
    }

    bool date(QDateTime& out) {
        QByteArrayView inner;
        if (!plainString(inner))
            return false;
        const std::optional<qint64> ms = BackupJsonText::plainDateMs(inner);
        if (!ms)
            return false;
        out = QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
        return true;
    }

    // A whole number written without fraction or exponent.
    bool integer(qint64& out) {
        // numberToken() gathers characters without judging them, so a token such as `1-2` can
        // arrive here; plainInteger() decides whether it is a number.
        const QByteArrayView token = numberToken();
        const std::optional<qint64> value = BackupJsonText::plainInteger(token);
        if (!value)
            return false;
        out = *value;
        return true;
    }

    // A finite number in JSON's grammar. Both this and Qt's reader round
    // correctly, so both give the same double.
    bool real(double& out) {
        const QByteArrayView token = numberToken();
        if (const std::optional<qint64> whole = BackupJsonText::plainInteger(token)) {
            out = double(*whole);
            return true;
        }
        // from_chars() also accepts forms that JSON forbids, such as `01` and `1.`, so the grammar
        // is checked first.
        if (!isJsonNumber(token))
            return false;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), out);
        // A number out of range, such as 1e999, sets `error` and is refused. The test of `end`
        // makes sure that the whole token was used.
        return error == std::errc() && end == token.data() + token.size() && std::isfinite(out);
    }

    // Skips one value of any kind without reading it; the full reader reads
    // (and checks) it later.
    bool skipValue() {
        skipSpace();
        if (p_ == end_)
            return false;
        if (*p_ == '"')
            return skipString();
        if (*p_ != '{' && *p_ != '[') {
            // A number, true, false or null runs up to the next separator, its spelling unchecked.
            // An empty run is refused, so a missing value as in `"a":,` does not pass.
            const char* start = p_;
            while (p_ < end_ && *p_ != ',' && *p_ != '}' && *p_ != ']' && *p_ != ' ' &&
                   *p_ != '\n' && *p_ != '\r' && *p_ != '\t')
                ++p_;
            return p_ > start;
        }
        // Both kinds of bracket share one counter, so `[}` passes here. The skipped text stays in
        // the rest, where Qt's parser checks it.
        int depth = 0;
        while (p_ < end_) {
            const char c = *p_;
            // Strings are passed whole, so that a bracket inside a text does not change the depth.
            // skipString() expects the cursor on the opening quote, which is why the step forward
            // comes after this test.
            if (c == '"') {
                if (!skipString())
                    return false;
                continue;
            }
            ++p_;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return true;
        }
        return false;
    }

private:
    QByteArrayView numberToken() {
        skipSpace();
        const char* start = p_;
        while (p_ < end_ && ((*p_ >= '0' && *p_ <= '9') || *p_ == '-' || *p_ == '+' || *p_ == '.' ||
                             *p_ == 'e' || *p_ == 'E'))
            ++p_;
        return QByteArrayView(start, p_ - start);
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    static bool isJsonNumber(QByteArrayView t) {
        qsizetype i = 0;
        const auto digits = [&] {
            const qsizetype from = i;
            while (i < t.size() && t[i] >= '0' && t[i] <= '9')
                ++i;
            return i - from;
        };
        if (i < t.size() && t[i] == '-')
            ++i;
        // A leading zero stands alone: for `01` the index stops at 1, and the length test at the
        // end refuses the token.
        if (i < t.size() && t[i] == '0')
            ++i;
        else if (digits() == 0)
            return false;
        if (i < t.size() && t[i] == '.') {
            ++i;
            if (digits() == 0)
                return false;
        }
        if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
            ++i;
            if (i < t.size() && (t[i] == '+' || t[i] == '-'))
                ++i;
            // An exponent needs at least one digit, so `1e` and `1e+` are refused.
            if (digits() == 0)
                return false;
        }
        return i == t.size();
    }

    bool skipString() {
        ++p_; // the opening quote
        while (p_ < end_) {
            if (*p_ == '\\') {
                if (end_ - p_ < 2)
                    return false;
                p_ += 2;
                continue;
            }
            if (*p_++ == '"')
                return true;
        }
        return false;
    }

    const char* p_;
    const char* end_;
};

// Calls `member` with each key of an object, the cursor before its value;
// false when the object is not well formed or `member` refuses.
template <typename Member>
bool readObject(Cursor& in, Member member) {
    if (!in.take('{'))
        return false;
    if (in.take('}'))
        return true;
    // After a comma another key must follow, so an object with a trailing comma is refused.
    // `member` must take the whole value, or the next comma is not found.
    do {
        QByteArrayView key;
        if (!in.plainString(key) || !in.take(':') || !member(key))
            return false;
    } while (in.take(','));
    return in.take('}');
}

// Works like readObject(), but `element` is given nothing: it reads through the cursor it
// captured, which must be the same one as `in`.
template <typename Element>
bool readArray(Cursor& in, Element element) {
    if (!in.take('['))
        return false;
    if (in.take(']'))
        return true;
    do {
        if (!element())
            return false;
    } while (in.take(','));
    return in.take(']');
}

bool readTexts(Cursor& in, std::optional<QStringList>& out) {
    // Makes the list present before reading, so that `[]` gives an empty list, distinct from an
    // absent key.
    out.emplace();
    return readArray(in, [&] {
        QString text;
        if (!in.text(text))
            return false;
        out->append(text);
        return true;
    });
}

// Each key of an object at most once, and the required ones all there.
class Keys {
public:
    // The array's length is taken from its type. `seen_` has one bit for each name, so a list must
    // have fewer names than an unsigned has bits.
    template <std::size_t N>
    explicit Keys(const char* const (&names)[N]) : names_(names), count_(int(N)) {}

    // The key's place in the list, or -1 when it is unknown or repeated.
    int take(QByteArrayView key) {
        for (int i = 0; i < count_; ++i) {
            if (key == QByteArrayView(names_[i])) {
                if (seen_ & (1u << i))
                    return -1;
                seen_ |= 1u << i;
                return i;
            }
        }
        return -1;
    }
    // The first `count` keys were all seen.
    bool hasFirst(int count) const { return (seen_ & ((1u << count) - 1)) == (1u << count) - 1; }

private:
    const char* const* names_;
    int count_;
    // Bit i is set once names_[i] has been taken. hasFirst(3) compares the lowest three bits with
    // the mask 7, and later bits do not matter.
    unsigned seen_ = 0;
};

// The order of these lists carries meaning: the readers' switches go by position, and required
// keys stand first so that hasFirst() can test them as one run. A new key changes the case numbers
// after it.
constexpr const char* cardKeys[]{"id",          "unit", "prompt", "answer", "acceptedAnswers",
                                 "distractors", "hint", "tags"};
constexpr const char* fsrsKeys[]{"status",        "due",  "stability", "difficulty", "elapsedDays",
                                 "scheduledDays", "reps", "lapses",    "lastReview"};
constexpr const char* statsKeys[]{"seen", "correct", "missed", "streak", "fsrs", "lastMissedAt",
                                  "lastCorrectAt"};
constexpr const char* deckKeys[]{"file", "cardStats"};
constexpr const char* fileKeysList[]{"cards"};

bool readCard(Cursor& in, DeckFile::Card& card) {
    Keys keys(cardKeys);
    const bool read = readObject(in, [&](QByteArrayView key) {
        switch (keys.take(key)) {
        case 0:
            return in.text(card.id);
        case 1:
            return in.integer(card.unit);
        case 2:
            return in.text(card.prompt);
        case 3:
            // emplace() makes the optional present and the text is read into it. A null is not a
            // plain string, so it gives the whole list to the full reader.
            return in.text(card.answer.emplace());
        case 4:
            return readTexts(in, card.acceptedAnswers);
        case 5:
            return readTexts(in, card.distractors);
        case 6:
            return in.text(card.hint.emplace());
        case 7:
            return readTexts(in, card.tags);
        default:
            return false;
        }
    });
    // The id, unit and prompt are required; the other fields stay unset when their keys are
    // absent.
    return read && keys.hasFirst(3);
}

bool readFsrs(Cursor& in, FSRSState& state) {
    Keys keys(fsrsKeys);
    const bool read = readObject(in, [&](QByteArrayView key) {
        switch (keys.take(key)) {
        case 0:
            return in.text(state.status);
        case 1:
            return in.date(state.due);
        case 2:
            return in.real(state.stability);
        case 3:
            return in.real(state.difficulty);
        case 4:
            return in.real(state.elapsedDays);
        case 5:
            return in.real(state.scheduledDays);
        case 6:
            return in.integer(state.reps);
        case 7:
            return in.integer(state.lapses);
        case 8:
            return in.date(state.lastReview.emplace());
        default:
            return false;
        }
    });
    // Only lastReview, the ninth key, may be absent.
    return read && keys.hasFirst(8);
}

bool readStats(Cursor& in, BackupFile::CardStats& stats) {
    // Starts from an empty state, whatever a new CardStats holds. As eight of the nine keys are
    // required, only lastReview can still have its starting value after a successful read.
    stats.fsrs = {};
    Keys keys(statsKeys);
    const bool read = readObject(in, [&](QByteArrayView key) {
        switch (keys.take(key)) {
        case 0:
            return in.integer(stats.seen);
        case 1:
            return in.integer(stats.correct);
        case 2:
            return in.integer(stats.missed);
        case 3:
            return in.integer(stats.streak);
        case 4:
            return readFsrs(in, stats.fsrs);
        case 5:
            return in.date(stats.lastMissedAt.emplace());
        case 6:
            return in.date(stats.lastCorrectAt.emplace());
        default:
            return false;
        }
    });
    // The counters and the fsrs state are required; the two dates may be absent.
    return read && keys.hasFirst(5);
}

// A part of the text to be left out of the rest, and what stands in for it.
struct Cut {
    // Points into the original text: `from` at the opening bracket, `to` one past the closing one.
    // Cuts must be kept in text order and must not overlap, because read() copies what lies
    // between them in one pass.
    const char* from;
    const char* to;
    const char* standIn;
};

bool readDeck(Cursor& in, QList<DeckFile::Card>& cards,
              QMap<QString, BackupFile::CardStats>& stats, QList<Cut>& cuts) {
    Keys keys(deckKeys);
    // Kept apart from `keys` because a "file" object can be complete without "cards"; such a deck
    // is left to the full reader.
    bool cardsRead = false;
    const bool read = readObject(in, [&](QByteArrayView key) {
        const int which = keys.take(key);
        // Unknown keys are skipped and so remain in the rest. The two known names reach this
        // branch only when repeated, and then the read is given up.
        if (which < 0) // another key of the deck, or a repeated one
            return key != "file" && key != "cardStats" && in.skipValue();
        if (which == 0) {
            Keys fileKeys(fileKeysList);
            return readObject(in, [&](QByteArrayView fileKey) {
                // Other members of the file stay in the rest, repeated or not; only "cards" is
                // read here.
                if (fileKey != "cards")
                    return in.skipValue();
                // peekIs() also moves the cursor to the bracket, so the cut starts exactly there.
                // A null in place of the array is refused.
                if (fileKeys.take(fileKey) < 0 || !in.peekIs('['))
                    return false;
                const char* from = in.at();
                const bool ok = readArray(in, [&] {
                    DeckFile::Card card;
                    if (!readCard(in, card))
                        return false;
                    cards.append(std::move(card));
                    return true;
                });
                // The cut is noted even when the array failed, which does no harm: read() returns
                // before it uses the list.
                cuts.append({from, in.at(), "[]"});
                cardsRead = ok;
                return ok;
            });
        }
        if (!in.peekIs('{'))
            return false;
        const char* from = in.at();
        const bool ok = readObject(in, [&](QByteArrayView id) {
            BackupFile::CardStats entry;
            if (!readStats(in, entry))
                return false;
            const qsizetype before = stats.size();
            // cend() is only a hint: ids in ascending order are added at the end without a search,
            // and others still go to their sorted place.
            stats.insert(stats.cend(), QString::fromLatin1(id.data(), id.size()), entry);
            return stats.size() > before; // a repeated card id is left to the full reader
        });
        cuts.append({from, in.at(), "{}"});
        return ok;
    });
    return read && cardsRead && keys.hasFirst(2);
}

} // namespace

std::optional<PlainDecks> read(QByteArrayView json) {
    Cursor in(json);
    PlainDecks plain;
    QList<Cut> cuts;
    const bool read = readArray(in, [&] {
        // Both lists grow before the deck is read, so position i in each belongs to deck i.
        plain.cards.emplace_back();
        plain.cardStats.emplace_back();
        return readDeck(in, plain.cards.back(), plain.cardStats.back(), cuts);
    });
    // Only white space may follow the closing bracket of the list.
    if (!read || !in.atEnd())
        return std::nullopt;

    // For example, `[{"file":{"cards":[{...}]},"cardStats":{"a":{...}}}]` becomes
    // `[{"file":{"cards":[]},"cardStats":{}}]`. The cursor only moves forward, so the cuts are in
    // text order whichever of the two keys comes first.
    QByteArray rest;
    const char* copied = json.data();
    for (const Cut& cut : cuts) {
        rest.append(copied, cut.from - copied).append(cut.standIn);
        copied = cut.to;
    }
    // Adds what follows the last cut. An empty deck list has no cuts, so its whole text is copied
    // here.
    rest.append(copied, json.data() + json.size() - copied);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(rest, &error);
    // Faults in values that skipValue() passed unread, such as a misspelt `true`, come to light
    // here.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    plain.rest = document.array();
    return plain;
}

void restoreTakenOut(QList<BackupFile::Deck>& decks, PlainDecks&& plain) {
    // Decks are matched by position alone, so `decks` must still be in the order of the list.
    // `cardStats` is as long as `cards`, because read() extends them together.
    for (qsizetype i = 0; i < decks.size() && i < plain.cards.size(); ++i) {
        decks[i].file.cards = std::move(plain.cards[i]);
        decks[i].cardStats = std::move(plain.cardStats[i]);
    }
}

} // namespace BackupDeckReader
