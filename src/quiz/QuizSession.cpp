// Creating the question session, answering, and clearing the lock.
#include "quiz/QuizSession.h"

#include "model/AppSettings.h"
#include "model/AppState.h"
#include "core/DecodingError.h"
#include "quiz/AnswerNormaliser.h"
#include "quiz/BackupWriting.h"
#include "db/ModelContext.h"
#include "store/StoreContainer.h"
#include "db/StoreError.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Stands in for the settings' table until the constructor reads one, and stays if that read fails.
// The list is built on the first call and shared by later sessions.
const QList<qint64>& defaultTierTable() {
    static const QList<qint64> minutes{10, 15, 25, 30, 45, 50, 60};
    return minutes;
}

} // namespace

// Members are initialised in the order the class declares them, so scheduler_ has to stay declared
// before recorder_, which is built from it. The state and the settings are read in separate try
// blocks, so that a missing record of one kind does not cost the values of the other.
QuizSession::QuizSession(ModelContext& context, EventLog& events, Clock& clock,
                         BackupWriting& backupWriter, RandomSource& random, QObject* parent)
    : QObject(parent), context_(context), events_(events), clock_(clock),
      backupWriter_(backupWriter), random_(random),
      scheduler_(FSRSParameters::fsrs5Default(), FSRSSchedulerType::longTerm),
      recorder_(context, events, scheduler_), tierTable_(defaultTierTable()) {
    const QDateTime now = clock_.now();
    lockStart_ = now;
    askedAt_ = now;
    try {
        const AppState* state = TessilorStore::appState(context_);
        // tierBefore_ keeps the rung the lock began with, while tier_ follows the ladder. The
        // stored index is clamped first, so an out-of-range record cannot put either off the
        // ladder.
        tierBefore_ = tier_ = BufferTier{BufferTier::clamp(state->tierIndex())};
    } catch (const std::exception&) {
        // Without a state record both rungs stay 0.
    }
    try {
        const AppSettings* settings = TessilorStore::settings(context_);
        tierTable_ = settings->tierMinutes();
        reminderWindowHours_ = settings->reminderWindowHours();
        upcomingDays_ = settings->reminderUpcomingDays();
    } catch (const std::exception&) {
        // Without a settings record the defaults stand.
    }
    // Nobody can be connected during construction, so the change signals these two calls raise go
    // unheard; the creator reads the values afterwards.
    loadReminders();
    refreshBackup();
}

QuizSession::~QuizSession() = default;

QVariant QuizSession::missTypedValue() const {
    if (phase_.miss && phase_.miss->typed)
        return *phase_.miss->typed;
    return {};
}

QString QuizSession::missCanonical() const {
    return phase_.miss ? phase_.miss->canonical : QString();
}

QStringList QuizSession::missAlsoAccepted() const {
    return phase_.miss ? phase_.miss->alsoAccepted : QStringList();
}

QVariant QuizSession::backupAgeDaysValue() const {
    return backupAgeDays_ ? QVariant(*backupAgeDays_) : QVariant();
}

QVariant QuizSession::lastErrorValue() const {
    return lastError_ ? QVariant(*lastError_) : QVariant();
}

void QuizSession::submitTyped(const QString& text) {
    if (!card_)
        return;
    // An answer that was saved has already moved the phase on, so a repeated submission stops here
    // and is not recorded a second time.
    if (phase_.kind != PhaseKind::answering || !remindersAcknowledged())
        return;
    const bool correct = AnswerNormaliser::matches(text, card_->acceptedAnswers());
    answer(correct, text, *card_);
}

void QuizSession::pick(qint64 index) {
    if (!card_ || !choices_)
        return;
    if (phase_.kind != PhaseKind::answering || !remindersAcknowledged())
        return;
    // The range is checked on the 64-bit value, before the cast to qsizetype, which may be
    // narrower.
    if (index < 0 || index >= choices_->options.size())
        return;
    const auto at = static_cast<qsizetype>(index);
    answer(at == choices_->correctIndex, choices_->options[at], *card_);
}

// Both ways of answering end here. The order is save, then clear the first-answer flag, then
// change the phase, so a failed save leaves the question open with its flag untouched.
void QuizSession::answer(bool correct, const QString& given, Card& card) {
    const QDateTime now = clock_.now();
    const qint64 responseMs = askedAt_.msecsTo(now);
    try {
        // The ladder move and the recording are saved together or not at all.
        UnitOfWork unit(context_);
        if (firstQuestionPending_) {
            AppState* state = TessilorStore::appState(context_);
            const AppSettings* settings = TessilorStore::settings(context_);
            state->setTierIndex(TierEngine::apply(TierEvent::firstQuestion(correct),
                                                  BufferTier::clamp(state->tierIndex()),
                                                  settings->penaltyMode()));
            // The new rung is announced before the commit. If a later step throws, the unit is
            // destroyed before the handler runs, and rereadTier then brings tier_ back to the
            // stored rung.
            assign(tier_, BufferTier{state->tier()}, &QuizSession::tierChanged);
        }
        recorder_.record(card, correct ? ReviewResult::correct : ReviewResult::missed, responseMs,
                         ReviewContext::interrupt, now);
        unit.commit();
    } catch (const std::exception& error) {
        // The unit has undone the ladder move and the recording; the question
        // stays open and the next answer is the first again if this one was.
        rereadTier();
        setLastError(QStringLiteral("Could not save the answer: ") + describe(error) +
                     QStringLiteral(". Try again."));
        return;
    }
    // Cleared only after the commit. Any earlier, and a retry after a failed save would no longer
    // move the ladder.
    assign(firstQuestionPending_, false, &QuizSession::firstQuestionPendingChanged);
    if (correct) {
        // With a backup due the lock waits in awaitingBackup and no timer starts here; backUpNow
        // starts it once the write succeeds.
        setPhase(Phase::of(backupDue_ ? PhaseKind::awaitingBackup : PhaseKind::correct));
        if (phase_.kind == PhaseKind::correct)
            startDelayedClear();
        return;
    }
    // Raised before the phase changes, so whoever reacts to phaseChanged already reads the new
    // count.
    assign(missCount_, missCount_ + 1, &QuizSession::missCountChanged);
    Miss miss;
    // The trimmed text serves only as the blank test; the answer is kept exactly as given. For a
    // multiple-choice card this is the text of the chosen option.
    if (!given.trimmed().isEmpty())
        miss.typed = given;
    miss.canonical = card.primaryAnswer();
    miss.alsoAccepted = alsoAccepted(card);
    setPhase(Phase::missed(std::move(miss)));
}

void QuizSession::rereadTier() {
    try {
        const AppState* state = TessilorStore::appState(context_);
        assign(tier_, BufferTier{state->tier()}, &QuizSession::tierChanged);
    } catch (const std::exception&) {
        // Without a state record the rung shown stays as it was.
    }
}

void QuizSession::startDelayedClear() {
    // The handle goes with the session, so a lock that ended meanwhile is
    // never cleared twice.
    clearTimer_ = clock_.after(clearDelay, [this] {
        // The phase is tested again when the timer fires, since it may have moved on during the
        // wait.
        if (phase_.kind != PhaseKind::correct)
            return;
        setPhase(Phase::of(PhaseKind::cleared));
        // Copied: the hook may end the lock and destroy this session.
        const std::function<void()> hook = onCleared_;
        // This must stay the last step, because no member may be touched once the hook has
        // returned.
        if (hook)
            hook();
    });
}

QString QuizSession::describe(const std::exception& error) {
    if (const auto* store = dynamic_cast<const StoreError*>(&error))
        return store->description();
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error))
        return decoding->description();
    return QString::fromUtf8(error.what());
}

// Answers are compared by normalised form but returned as the card spells them. With the primary
// answer "car/auto" and the accepted answers "car", "vehicle", "vehicle", the covered forms are
// those of "car/auto", "car" and "auto", so "vehicle" is returned, once.
QStringList QuizSession::alsoAccepted(const Card& card) {
    const QString primary = card.primaryAnswer();
    QSet<QString> covered{AnswerNormaliser::normalise(primary)};
    for (const QString& part : splitAlternatives(primary))
        covered.insert(AnswerNormaliser::normalise(part));
    QSet<QString> met;
    QStringList kept;
    for (const QString& answer : card.acceptedAnswers()) {
        const QString form = AnswerNormaliser::normalise(answer);
        if (covered.contains(form) || met.contains(form))
            continue;
        met.insert(form);
        kept.append(answer);
    }
    return kept;
}

// Parts are not trimmed: "a; b//c" gives "a", " b" and "c". Callers that compare parts have to
// normalise them, as alsoAccepted does.
QStringList QuizSession::splitAlternatives(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[;,/]"));
    return text.split(separators, Qt::SkipEmptyParts);
}
