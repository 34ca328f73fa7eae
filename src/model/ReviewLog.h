#pragma once

#include "values/Enumerations.h"
#include "db/Record.h"

#include <optional>

class Card;

// One recorded answer to a card. Review logs only grow: they are queried by
// card and time, never loaded whole.
class ReviewLog : public Record {
    Q_OBJECT
    Q_PROPERTY(QString cardKey READ cardKey WRITE setCardKey NOTIFY changed)
    Q_PROPERTY(QDateTime timestamp READ timestamp WRITE setTimestamp NOTIFY changed)
    Q_PROPERTY(QString resultRaw READ resultRaw WRITE setResultRaw NOTIFY changed)
    Q_PROPERTY(qint64 responseMs READ responseMs WRITE setResponseMs NOTIFY changed)
    Q_PROPERTY(QString contextRaw READ contextRaw WRITE setContextRaw NOTIFY changed)

public:
    enum Field { fCardKey, fTimestamp, fResultRaw, fResponseMs, fContextRaw, fCard, fLegacyAtReview };
    static const RecordSchema& schema();

    ReviewLog(const QString& cardKey, const QDateTime& timestamp, ReviewResult result,
              qint64 responseMs, ReviewContext context);

    QString cardKey() const { return textAt(fCardKey); }
    void setCardKey(const QString& v) { setValue(fCardKey, v); }
    QDateTime timestamp() const { return dateAt(fTimestamp); }
    void setTimestamp(const QDateTime& v) { setValue(fTimestamp, v); }
    QString resultRaw() const { return textAt(fResultRaw); }
    void setResultRaw(const QString& v) { setValue(fResultRaw, v); }
    qint64 responseMs() const { return integerAt(fResponseMs); }
    void setResponseMs(qint64 v) { setValue(fResponseMs, v); }
    QString contextRaw() const { return textAt(fContextRaw); }
    void setContextRaw(const QString& v) { setValue(fContextRaw, v); }
    Card* card() const;
    void setCard(Card* card);
    std::optional<bool> legacyAtReview() const { return optionalBooleanAt(fLegacyAtReview); }
    void setLegacyAtReview(const std::optional<bool>& v) { setValue(fLegacyAtReview, optionalValue(v)); }

    // Only "correct" reads as correct.
    ReviewResult result() const { return enumFromRaw(resultRaw(), ReviewResult::missed); }
    ReviewContext context() const { return enumFromRaw(contextRaw(), ReviewContext::manual); }

private:
    ReviewLog();
};
