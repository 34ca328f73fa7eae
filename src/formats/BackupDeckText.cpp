/*
 * Prints a deck as indented JSON straight into a byte buffer. appendDeck() and appendDeckFile()
 * copy their value, empty the large containers and turn this shell into a QJsonObject, whose
 * members appendMembers() walks. Its `special` callback prints cards and statistics from the
 * original value, and the shared printer writes the rest. Throughout, `depth` is the level of the
 * line on which a value opens, so its members stand one level deeper. An EncodingError is passed
 * through under() with the keys it crosses on its way out.
 */
#include "formats/BackupDeckText.h"

#include "core/EncodingError.h"
#include "formats/BackupJsonText.h"

#include <QJsonObject>

#include <cmath>

namespace {

using BackupJsonText::appendIndent;

// An object's members one by one, in the order they are given (the caller
// gives them in the encoder's sorted key order).
class ObjectText {
public:
    // The brace is written where the value starts. Its partner comes only from close(), which must
    // be called after the last member.
    ObjectText(QByteArray& out, int depth) : out_(out), depth_(depth) { out_.append('{'); }

    // Keys of plain ASCII, as the known members' are.
    QByteArray& member(const char* key) {
        // Returns the buffer just after the colon; the caller must append exactly one value before
        // asking for the next member.
        startMember().append('"').append(key).append("\": ");
        return out_;
    }
    // Keys taken from data, such as card ids, can hold characters that need escaping, so they go
    // through the string printer, which also writes the quotes.
    QByteArray& member(const QString& key) {
        BackupJsonText::appendString(startMember(), key);
        out_.append(": ");
        return out_;
    }
    void close() {
        out_.append('\n');
        appendIndent(out_, depth_);
        out_.append('}');
    }

private:
    QByteArray& startMember() {
        // The separator goes before a member, because nothing tells at the end of one whether an
        // optional member will follow.
        out_.append(first_ ? "\n" : ",\n");
        first_ = false;
        appendIndent(out_, depth_ + 1);
        return out_;
    }

    QByteArray& out_;
    int depth_;
    bool first_ = true;
};

void appendStrings(QByteArray& out, const QStringList& texts, int depth) {
    out.append('[');
    bool first = true;
    for (const QString& text : texts) {
        out.append(first ? "\n" : ",\n");
        first = false;
        appendIndent(out, depth + 1);
        BackupJsonText::appendString(out, text);
    }
    out.append('\n');
    appendIndent(out, depth);
    out.append(']');
}

// Members are written by hand in sorted order, so a new field must go in at its sorted place:
// "acceptedAnswers" precedes "answer" because c sorts before n. An optional that is not set gets
// no key at all, rather than a null.
void appendCard(QByteArray& out, const DeckFile::Card& card, int depth) {
    ObjectText object(out, depth);
    if (card.acceptedAnswers)
        appendStrings(object.member("acceptedAnswers"), *card.acceptedAnswers, depth + 1);
    if (card.answer)
        BackupJsonText::appendString(object.member("answer"), *card.answer);
    if (card.distractors)
        appendStrings(object.member("distractors"), *card.distractors, depth + 1);
    if (card.hint)
        BackupJsonText::appendString(object.member("hint"), *card.hint);
    BackupJsonText::appendString(object.member("id"), card.id);
    BackupJsonText::appendString(object.member("prompt"), card.prompt);
    if (card.tags)
        appendStrings(object.member("tags"), *card.tags, depth + 1);
    BackupJsonText::appendInteger(object.member("unit"), card.unit);
    object.close();
}

void appendNumber(QByteArray& out, const char* key, double value) {
    try {
        // The qualified name picks the two-argument printer; the bare name would find this
        // function instead.
        BackupDeckText::appendNumber(out, value);
    } catch (const EncodingError& error) {
        throw error.under(QString::fromLatin1(key));
    }
}

void appendFsrs(QByteArray& out, const FSRSState& fsrs, int depth) {
    ObjectText object(out, depth);
    appendNumber(object.member("difficulty"), "difficulty", fsrs.difficulty);
    BackupJsonText::appendDate(object.member("due"), fsrs.due);
    appendNumber(object.member("elapsedDays"), "elapsedDays", fsrs.elapsedDays);
    BackupJsonText::appendInteger(object.member("lapses"), fsrs.lapses);
    if (fsrs.lastReview)
        BackupJsonText::appendDate(object.member("lastReview"), *fsrs.lastReview);
    BackupJsonText::appendInteger(object.member("reps"), fsrs.reps);
    appendNumber(object.member("scheduledDays"), "scheduledDays", fsrs.scheduledDays);
    appendNumber(object.member("stability"), "stability", fsrs.stability);
    BackupJsonText::appendString(object.member("status"), fsrs.status);
    object.close();
}

void appendStats(QByteArray& out, const BackupFile::CardStats& stats, int depth) {
    ObjectText object(out, depth);
    BackupJsonText::appendInteger(object.member("correct"), stats.correct);
    try {
        // The inner call has already added the number's key, so "fsrs" is put above it, and
        // appendDeck() adds the card id above that.
        appendFsrs(object.member("fsrs"), stats.fsrs, depth + 1);
    } catch (const EncodingError& error) {
        throw error.under(QStringLiteral("fsrs"));
    }
    if (stats.lastCorrectAt)
        BackupJsonText::appendDate(object.member("lastCorrectAt"), *stats.lastCorrectAt);
    if (stats.lastMissedAt)
        BackupJsonText::appendDate(object.member("lastMissedAt"), *stats.lastMissedAt);
    BackupJsonText::appendInteger(object.member("missed"), stats.missed);
    BackupJsonText::appendInteger(object.member("seen"), stats.seen);
    BackupJsonText::appendInteger(object.member("streak"), stats.streak);
    object.close();
}

// The members of `json` in its order; `special` writes the ones it knows
// (returning true), the shared printer the rest.
void appendMembers(QByteArray& out, const QJsonObject& json, int depth,
                   const std::function<void()>& pieceDone,
                   const std::function<bool(const QString&, QByteArray&)>& special) {
    ObjectText object(out, depth);
    // QJsonObject keeps its keys sorted, which gives the sorted output without a further step.
    for (auto it = json.begin(); it != json.end(); ++it) {
        QByteArray& text = object.member(it.key());
        try {
            // The key and colon are already in `text`. `special` must therefore either write one
            // whole value and return true, or write nothing and return false.
            if (!special(it.key(), text))
                BackupJsonText::appendPretty(text, it.value(), depth + 1, pieceDone);
        } catch (const EncodingError& error) {
            throw error.under(it.key());
        }
    }
    object.close();
}

} // namespace

namespace BackupDeckText {

void appendNumber(QByteArray& out, double value) {
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(value))
        throw EncodingError();
    // The encoder keeps a double that is a whole number it can hold exactly
    // as an integer.
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    // 5.0 is printed as `5`, while 0.5 goes on to the line below. The limit also keeps the cast
    // within the range of qint64.
    if (value == std::trunc(value) && std::fabs(value) <= exactLimit) {
        BackupJsonText::appendInteger(out, qint64(value));
        return;
    }
    // Gives the fewest digits that read back as the same double, so 0.1 stays `0.1`.
    out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
}

void appendDeck(QByteArray& out, const BackupFile::Deck& deck, int depth,
                const std::function<void()>& pieceDone) {
    // Everything but the cards and their statistics through the shared
    // encoder's value; those two printed here.
    BackupFile::Deck shell = deck;
    // Qt's containers share their data until one is changed, so the copy is cheap and clearing it
    // leaves `deck` whole.
    shell.file.cards.clear();
    shell.cardStats.clear();
    const QJsonObject json = shell.toJson();
    // The callback sees only keys that are in `json`, so toJson() must write "file" and
    // "cardStats" even when their containers are empty.
    appendMembers(out, json, depth, pieceDone, [&](const QString& key, QByteArray& text) {
        if (key == QLatin1String("cardStats")) {
            // An empty map is printed from the shell's value by the shared printer.
            if (deck.cardStats.isEmpty())
                return false;
            // With a depth of 0, the "cardStats" line stands at level 1, each card id at level 2
            // and the fields of its statistics at level 3.
            ObjectText stats(text, depth + 1);
            for (auto it = deck.cardStats.cbegin(); it != deck.cardStats.cend(); ++it) {
                try {
                    appendStats(stats.member(it.key()), it.value(), depth + 2);
                } catch (const EncodingError& error) {
                    throw error.under(it.key());
                }
                // Runs once for each card's statistics. The test is needed because calling an
                // empty std::function throws.
                if (pieceDone)
                    pieceDone();
            }
            stats.close();
            return true;
        }
        if (key != QLatin1String("file"))
            return false;
        // Takes the file from `deck`, not from the shell, whose cards were cleared.
        appendDeckFile(text, deck.file, depth + 1, pieceDone);
        return true;
    });
}

void appendDeckFile(QByteArray& out, const DeckFile& file, int depth,
                    const std::function<void()>& pieceDone) {
    DeckFile shell = file;
    shell.cards.clear();
    appendMembers(out, shell.toJson(), depth, pieceDone, [&](const QString& key, QByteArray& text) {
        // Without cards, the shared printer writes the empty array like the file's other members.
        if (key != QLatin1String("cards") || file.cards.isEmpty())
            return false;
        text.append('[');
        bool first = true;
        for (const DeckFile::Card& card : file.cards) {
            text.append(first ? "\n" : ",\n");
            first = false;
            // The "cards" key stands at depth + 1, so each card opens one level deeper, and the
            // closing bracket below returns to the level of the key.
            appendIndent(text, depth + 2);
            appendCard(text, card, depth + 2);
            if (pieceDone)
                pieceDone();
        }
        text.append('\n');
        appendIndent(text, depth + 1);
        text.append(']');
        return true;
    });
}

} // namespace BackupDeckText
