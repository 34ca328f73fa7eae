#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <optional>

// A card's FSRS memory state. The scheduler owns the meaning of the numbers;
// everything else only stores the state and hands it on.
struct FSRSState {
    QString status; // "new", "learning", "review" or "relearning", kept as given
    QDateTime due;
    double stability = 0;
    double difficulty = 0;
    double elapsedDays = 0;
    double scheduledDays = 0;
    qint64 reps = 0;
    qint64 lapses = 0;
    std::optional<QDateTime> lastReview; // none before the first review

    friend bool operator==(const FSRSState&, const FSRSState&) = default;

    // The state of a card never reviewed: "new", due in the distant past, all
    // numbers 0, no last review. One shared value.
    static const FSRSState& initial();

    // "lastReview" is written only when there is one.
    QJsonObject toJson() const;
    // Every key but "lastReview" is required with a value of its type; other
    // keys are ignored. Throws DecodingError.
    static FSRSState fromJson(const QJsonValue& value, const QString& path = {});
};

size_t qHash(const FSRSState& state, size_t seed = 0) noexcept;
