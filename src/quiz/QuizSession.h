#pragma once

#include "model/Card.h"
#include "model/Deck.h"
#include "platform/Clock.h"
#include "quiz/BufferTier.h"
#include "quiz/FSRSAdapter.h"
#include "quiz/MultipleChoiceOptions.h"
#include "quiz/RandomSource.h"
#include "quiz/ReviewRecorder.h"
#include "quiz/Selector.h"
#include "reminders/ReminderItem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <optional>

class BackupWriting;
class EventLog;
class ModelContext;

// The questions of one question lock: it draws a deck and a card, takes
// answers once the due reminders are acknowledged, records each answer, moves
// the buffer ladder on the lock's first answer, and clears the lock 0.65 s
// after a right answer (first asking for the weekly backup when one is due).
// A new lock gets a new session; the lock screen reads its properties and
// calls its operations. Main thread only.
//
// Every property notifies only when its value changes. Failures are kept as
// text in lastError, which the session never clears while the lock lasts.
class QuizSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(PhaseKind phase READ phaseKind NOTIFY phaseChanged)
    Q_PROPERTY(QVariant missTyped READ missTypedValue NOTIFY phaseChanged)
    Q_PROPERTY(QString missCanonical READ missCanonical NOTIFY phaseChanged)
    Q_PROPERTY(QStringList missAlsoAccepted READ missAlsoAccepted NOTIFY phaseChanged)
    Q_PROPERTY(Deck* deck READ deck NOTIFY deckChanged)
    Q_PROPERTY(Card* card READ card NOTIFY cardChanged)
    Q_PROPERTY(QStringList choiceOptions READ choiceOptions NOTIFY choicesChanged)
    Q_PROPERTY(qint64 missCount READ missCount NOTIFY missCountChanged)
    Q_PROPERTY(
        bool firstQuestionPending READ firstQuestionPending NOTIFY firstQuestionPendingChanged)
    Q_PROPERTY(qint64 tierBefore READ tierBeforeIndex CONSTANT)
    Q_PROPERTY(qint64 tier READ tierIndex NOTIFY tierChanged)
    Q_PROPERTY(bool backupDue READ backupDue NOTIFY backupDueChanged)
    Q_PROPERTY(QVariant backupAgeDays READ backupAgeDaysValue NOTIFY backupAgeDaysChanged)
    Q_PROPERTY(QDateTime lockStart READ lockStart CONSTANT)
    Q_PROPERTY(QList<qint64> tierTable READ tierTable CONSTANT)
    Q_PROPERTY(qint64 reminderWindowHours READ reminderWindowHours CONSTANT)
    Q_PROPERTY(qint64 upcomingDays READ upcomingDays CONSTANT)
    Q_PROPERTY(QVariant lastError READ lastErrorValue NOTIFY lastErrorChanged)
    Q_PROPERTY(QDateTime askedAt READ askedAt NOTIFY askedAtChanged)
    Q_PROPERTY(qint64 reaskGap READ reaskGap NOTIFY reaskGapChanged)

public:
    enum class PhaseKind { missed, answering, correct, awaitingBackup, cleared, empty };
    Q_ENUM(PhaseKind)

    // What the lock shows after a wrong answer.
    struct Miss {
        std::optional<QString> typed; // as given; none when blank
        QString canonical;            // the card's primary answer
        QStringList alsoAccepted;     // other accepted answers worth showing

        friend bool operator==(const Miss&, const Miss&) = default;
    };

    // Where the lock stands; only `missed` carries a value.
    struct Phase {
        PhaseKind kind = PhaseKind::answering;
        std::optional<Miss> miss;

        static Phase of(PhaseKind kind) { return {kind, std::nullopt}; }
        static Phase missed(Miss miss) { return {PhaseKind::missed, std::move(miss)}; }

        friend bool operator==(const Phase&, const Phase&) = default;
    };

    // How long a right answer stays on screen before the lock clears.
    static constexpr Clock::Duration clearDelay{650};
    // Card keys remembered as recently asked.
    static constexpr qsizetype recentlyAskedLimit = 200;
    // Fewer options than this and a multiple-choice card is asked typed.
    static constexpr qsizetype fewestChoices = 2;
    static constexpr qint64 defaultReminderWindowHours = 36;
    static constexpr qint64 defaultUpcomingDays = 10;
    static constexpr qint64 defaultBackupIntervalDays = 7;

    // Reads the rung and the settings, loads the reminders and works out
    // whether a backup is due; draws no question (the creator calls
    // nextQuestion). Everything given must outlive the session.
    QuizSession(ModelContext& context, EventLog& events, Clock& clock, BackupWriting& backupWriter,
                RandomSource& random = SystemRandomSource::shared(), QObject* parent = nullptr);
    ~QuizSession() override;

    const Phase& phase() const { return phase_; }
    PhaseKind phaseKind() const { return phase_.kind; }
    Deck* deck() const { return deck_; }
    Card* card() const { return card_; }
    const std::optional<MultipleChoiceOptions>& choices() const { return choices_; }
    QStringList choiceOptions() const { return choices_ ? choices_->options : QStringList(); }
    qint64 missCount() const { return missCount_; }
    bool firstQuestionPending() const { return firstQuestionPending_; }
    BufferTier tierBefore() const { return tierBefore_; }
    qint64 tierBeforeIndex() const { return tierBefore_.index; }
    BufferTier tier() const { return tier_; }
    qint64 tierIndex() const { return tier_.index; }
    const QList<ReminderItem>& reminders() const { return reminders_; }
    bool backupDue() const { return backupDue_; }
    std::optional<qint64> backupAgeDays() const { return backupAgeDays_; }
    QDateTime lockStart() const { return lockStart_; }
    const QList<qint64>& tierTable() const { return tierTable_; }
    qint64 reminderWindowHours() const { return reminderWindowHours_; }
    qint64 upcomingDays() const { return upcomingDays_; }
    const std::optional<QString>& lastError() const { return lastError_; }
    QDateTime askedAt() const { return askedAt_; }
    qint64 reaskGap() const { return reaskGap_; }
    Clock& clock() const { return clock_; }
    const ReviewRecorder& recorder() const { return recorder_; }

    QVariant missTypedValue() const;
    QString missCanonical() const;
    QStringList missAlsoAccepted() const;
    QVariant backupAgeDaysValue() const;
    QVariant lastErrorValue() const;

    // Called once, when a right answer has cleared the lock. It may destroy
    // the session.
    void setOnCleared(std::function<void()> hook) { onCleared_ = std::move(hook); }

    // Draws the next question, or moves to `empty` when nothing can be asked.
    Q_INVOKABLE void nextQuestion();
    // Answers the typed question; ignored unless a question awaits an answer
    // and the due reminders are acknowledged.
    Q_INVOKABLE void submitTyped(const QString& text);
    // Answers the multiple-choice question with the option at `index`.
    Q_INVOKABLE void pick(qint64 index);

    // Whether an answer can be taken now: every reminder due for
    // acknowledgement was acknowledged during this lock.
    Q_INVOKABLE bool remindersAcknowledged() const;
    // The reminders shown but not yet due for acknowledgement.
    QList<ReminderItem> comingUpReminders() const;
    // Acknowledges one reminder for this lock: appends now to its dates and
    // logs reminderAcknowledged, saved together or not at all.
    Q_INVOKABLE void acknowledge(const QString& reminderID);
    // Reloads the reminders shown on this lock.
    void loadReminders();
    // Works out whether a backup is due and how old the last one is.
    void refreshBackup();
    // Writes a full backup; in awaitingBackup a success clears the lock.
    Q_INVOKABLE void backUpNow();

    // The candidates of every card of the deck, in the deck's order, from the
    // card records with every value worked out.
    static QList<SelectionCandidate> candidates(const Deck& deck, const QDateTime& now,
                                                const SpacedRepetition& scheduler);
    // What a draw weighs the same cards by, read as values: no card record is
    // made, histories come in a few range queries, and what cannot change the
    // weights (a unit not started, fewer than two misses) stays neutral.
    static QList<SelectionCandidate> drawCandidates(const Deck& deck, const QDateTime& now,
                                                    const SpacedRepetition& scheduler,
                                                    const SelectionDeckContext& selection);
    static SelectionDeckContext selectionContext(const Deck& deck,
                                                 const QStringList& recentlyAsked);
    // Enabled, with at least one card outside the units not yet started.
    static bool deckHasAskableCards(const Deck& deck);
    // A deck id drawn by weight with this session's random source.
    std::optional<QString> pickDeck(const QHash<QString, double>& weights);
    // The options for a card of the deck: its own distractors first, then the
    // same unit's answers, then the rest of the deck's and every other deck's.
    MultipleChoiceOptions buildChoices(const Deck& deck, const Card& card);

    // The card's accepted answers that say something its primary answer (or
    // one of the alternatives it lists) does not, in the card's order.
    static QStringList alsoAccepted(const Card& card);
    // The parts of `text` between ";", "," and "/", empty parts dropped.
    static QStringList splitAlternatives(const QString& text);

signals:
    void phaseChanged();
    void deckChanged();
    void cardChanged();
    void choicesChanged();
    void missCountChanged();
    void firstQuestionPendingChanged();
    void tierChanged();
    void remindersChanged();
    void backupDueChanged();
    void backupAgeDaysChanged();
    void lastErrorChanged();
    void askedAtChanged();
    void reaskGapChanged();

private:
    void answer(bool correct, const QString& given, Card& card);
    void startDelayedClear();
    void rereadTier();
    // The description of a store, decoding or other error, for lastError.
    static QString describe(const std::exception& error);

    template <typename T> void assign(T& field, const T& value, void (QuizSession::*changed)()) {
        if (field == value)
            return;
        field = value;
        emit(this->*changed)();
    }
    void setPhase(const Phase& phase) { assign(phase_, phase, &QuizSession::phaseChanged); }
    void setLastError(const QString& text) {
        assign(lastError_, std::optional<QString>(text), &QuizSession::lastErrorChanged);
    }

    ModelContext& context_;
    EventLog& events_;
    Clock& clock_;
    BackupWriting& backupWriter_;
    RandomSource& random_;
    FSRSAdapter scheduler_;
    ReviewRecorder recorder_;

    Phase phase_;
    QPointer<Deck> deck_;
    QPointer<Card> card_;
    std::optional<MultipleChoiceOptions> choices_;
    qint64 missCount_ = 0;
    bool firstQuestionPending_ = true;
    BufferTier tierBefore_;
    BufferTier tier_;
    QList<ReminderItem> reminders_;
    bool backupDue_ = false;
    std::optional<qint64> backupAgeDays_;
    QDateTime lockStart_;
    QList<qint64> tierTable_;
    qint64 reminderWindowHours_ = defaultReminderWindowHours;
    qint64 upcomingDays_ = defaultUpcomingDays;
    std::optional<QString> lastError_;
    QDateTime askedAt_;
    std::function<void()> onCleared_;
    qint64 reaskGap_ = 0;
    TimerHandle clearTimer_;
};
