#pragma once

#include "db/FetchRequest.h"
#include "db/Record.h"
#include "values/Enumerations.h"
#include "values/FSRSState.h"

#include <optional>

class Deck;
class ModelContext;
class ReviewLog;

// One flashcard of a deck, with its running statistics and its FSRS state.
// Its review logs hang off it and are deleted with it.
class Card : public Record {
    Q_OBJECT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY changed)
    Q_PROPERTY(QString cardID READ cardID WRITE setCardID NOTIFY changed)
    Q_PROPERTY(QString deckID READ deckID WRITE setDeckID NOTIFY changed)
    Q_PROPERTY(qint64 unitIndex READ unitIndex WRITE setUnitIndex NOTIFY changed)
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY changed)
    Q_PROPERTY(
        QStringList acceptedAnswers READ acceptedAnswers WRITE setAcceptedAnswers NOTIFY changed)
    Q_PROPERTY(QStringList tags READ tags WRITE setTags NOTIFY changed)
    Q_PROPERTY(qint64 seen READ seen WRITE setSeen NOTIFY changed)
    Q_PROPERTY(qint64 correct READ correct WRITE setCorrect NOTIFY changed)
    Q_PROPERTY(qint64 missed READ missed WRITE setMissed NOTIFY changed)
    Q_PROPERTY(qint64 streak READ streak WRITE setStreak NOTIFY changed)
    Q_PROPERTY(QString primaryAnswer READ primaryAnswer NOTIFY changed)

public:
    // The FSRS state is one value of the card, kept in nine columns so that
    // reading it for every card of a draw costs no parsing.
    enum Field {
        fKey,
        fCardID,
        fDeckID,
        fUnitIndex,
        fPrompt,
        fAcceptedAnswers,
        fDistractors,
        fHint,
        fTags,
        fFsrsStatus,
        fFsrsDue,
        fFsrsStability,
        fFsrsDifficulty,
        fFsrsElapsedDays,
        fFsrsScheduledDays,
        fFsrsReps,
        fFsrsLapses,
        fFsrsLastReview,
        fSeen,
        fCorrect,
        fMissed,
        fStreak,
        fLastMissedAt,
        fLastCorrectAt,
        fDeck
    };
    static const RecordSchema& schema();

    // The columns a draw weighs, read as values: a draw looks at every card
    // of a deck but makes a record only for the one it asks.
    struct DrawValues {
        qint64 id = 0; // the persistent id
        QString key;
        qint64 unitIndex = 0;
        qint64 missed = 0;
        FSRSState fsrs;

        friend bool operator==(const DrawValues&, const DrawValues&) = default;
    };
    // The draw values of a deck's cards in the deck's order (by id), pending
    // changes included. Throws the fetch's error.
    static QList<DrawValues> drawValues(ModelContext& context, qint64 deckId);
    // The primary answers of the cards a request selects, in id order.
    static QStringList primaryAnswers(ModelContext& context, const FetchRequest& request);

    Card(const QString& deckID, const QString& cardID, qint64 unitIndex, const QString& prompt,
         const QStringList& acceptedAnswers, const std::optional<QStringList>& distractors,
         const std::optional<QString>& hint, const QStringList& tags);

    // The number of user-perceived characters of the deck id, ":", the deck
    // id, "/", the card id: unique even when ids contain "/".
    static QString makeKey(const QString& deckID, const QString& cardID);

    QString key() const { return textAt(fKey); }
    void setKey(const QString& v) { setValue(fKey, v); }
    QString cardID() const { return textAt(fCardID); }
    void setCardID(const QString& v) { setValue(fCardID, v); }
    QString deckID() const { return textAt(fDeckID); }
    void setDeckID(const QString& v) { setValue(fDeckID, v); }
    qint64 unitIndex() const { return integerAt(fUnitIndex); }
    void setUnitIndex(qint64 v) { setValue(fUnitIndex, v); }
    QString prompt() const { return textAt(fPrompt); }
    void setPrompt(const QString& v) { setValue(fPrompt, v); }
    QStringList acceptedAnswers() const { return stringListAt(fAcceptedAnswers); }
    void setAcceptedAnswers(const QStringList& v) { setStringList(fAcceptedAnswers, v); }
    std::optional<QStringList> distractors() const { return optionalStringListAt(fDistractors); }
    void setDistractors(const std::optional<QStringList>& v) {
        setOptionalStringList(fDistractors, v);
    }
    std::optional<QString> hint() const { return optionalTextAt(fHint); }
    void setHint(const std::optional<QString>& v) { setValue(fHint, optionalValue(v)); }
    QStringList tags() const { return stringListAt(fTags); }
    void setTags(const QStringList& v) { setStringList(fTags, v); }
    FSRSState fsrs() const;
    void setFsrs(const FSRSState& state);
    qint64 seen() const { return integerAt(fSeen); }
    void setSeen(qint64 v) { setValue(fSeen, v); }
    qint64 correct() const { return integerAt(fCorrect); }
    void setCorrect(qint64 v) { setValue(fCorrect, v); }
    qint64 missed() const { return integerAt(fMissed); }
    void setMissed(qint64 v) { setValue(fMissed, v); }
    qint64 streak() const { return integerAt(fStreak); }
    void setStreak(qint64 v) { setValue(fStreak, v); }
    std::optional<QDateTime> lastMissedAt() const { return optionalDateAt(fLastMissedAt); }
    void setLastMissedAt(const std::optional<QDateTime>& v) {
        setValue(fLastMissedAt, optionalValue(v));
    }
    std::optional<QDateTime> lastCorrectAt() const { return optionalDateAt(fLastCorrectAt); }
    void setLastCorrectAt(const std::optional<QDateTime>& v) {
        setValue(fLastCorrectAt, optionalValue(v));
    }
    Deck* deck() const;
    void setDeck(Deck* deck);
    QList<ReviewLog*> reviews() const;
    void addReview(ReviewLog* log);

    // The first accepted answer, or "" when there is none.
    QString primaryAnswer() const;
    // One flag per logged answer, oldest first: true for anything but "correct".
    QList<bool> recentMisses() const;
    // How often the card was missed lately, newer answers weighing more.
    // Kept once computed (see MissRatioCache) until the card's review logs change.
    double missRatio() const;

protected:
    void linkedRecordsChanged(const Relation& relation) override;

private:
    Card();
};
