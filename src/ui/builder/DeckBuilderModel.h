#pragma once

#include "formats/DeckFile.h"
#include "formats/DeckValidator.h"
#include "values/Enumerations.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class Deck;
class DeckDraft;
class ModelContext;

// The deck builder's work in progress: the step shown, the deck's title, unit
// word and answer mode, the cards and units being built, the last check of a
// pasted deck file, and what ties the work to a stored deck or a saved draft.
// It turns into a deck file, is kept as a DeckDraft and writes the AI prompts.
// Setters notify only on a change. Main thread only.
class DeckBuilderModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the deck builder page.")
    Q_PROPERTY(int step READ stepValue WRITE setStepValue NOTIFY stepChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString unitLabel READ unitLabel WRITE setUnitLabel NOTIFY unitLabelChanged)
    Q_PROPERTY(bool multipleChoice READ multipleChoice NOTIFY answerModeChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(QString message READ messageText NOTIFY messageChanged)
    Q_PROPERTY(bool editingDeck READ editingDeck NOTIFY identityChanged)
    Q_PROPERTY(int editingRow READ editingRowValue NOTIFY editingRowChanged)
    Q_PROPERTY(int cardCount READ cardCount NOTIFY cardsChanged)
    Q_PROPERTY(int unitCount READ unitCount NOTIFY unitsChanged)
    Q_PROPERTY(QString buildPrompt READ buildPrompt NOTIFY promptChanged)

public:
    enum class Step { choose = 0, titleType = 1, aiLoop = 2, review = 3 };
    Q_ENUM(Step)

    // `now` dates the slug of a title without letters or digits.
    explicit DeckBuilderModel(std::function<QDateTime()> now, QObject* parent = nullptr);

    // Whether a stored deck holds an id. Set, the builder gives a deck of its
    // own an id no stored deck holds ("-2", "-3", … after a taken one).
    using IDTaken = std::function<bool(const QString&)>;
    void setIDTaken(IDTaken taken) { idTaken_ = std::move(taken); }
    // `id`, or the first of `id`-2, `id`-3, … that `taken` refuses.
    static QString freeID(const QString& id, const IDTaken& taken);

    // The step of a stored number; none outside 0…3.
    static std::optional<Step> stepFromRaw(qint64 raw);

    Step step() const { return step_; }
    void setStep(Step step);
    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    const QString& unitLabel() const { return unitLabel_; }
    void setUnitLabel(const QString& label);
    AnswerMode answerMode() const { return answerMode_; }
    void setAnswerMode(AnswerMode mode);
    bool multipleChoice() const { return answerMode_ == AnswerMode::multipleChoice; }
    const QString& pasted() const { return pasted_; }
    void setPasted(const QString& text);
    // A handed file's own id: the deck's, in the prompt as in the commit.
    void takeFileID(const QString& id) { setSourceID(id, true); }
    qint64 attempts() const { return attempts_; }
    void setAttempts(qint64 attempts);
    const std::optional<DeckValidator::Result>& validation() const { return validation_; }
    const QList<DeckFile::Card>& cards() const { return cards_; }
    void setCards(const QList<DeckFile::Card>& cards);
    const QList<DeckFile::Unit>& units() const { return units_; }
    void setUnits(const QList<DeckFile::Unit>& units);
    const QList<DeckFile::Group>& groups() const { return groups_; }
    const std::optional<QString>& editingDeckID() const { return editingDeckID_; }
    const std::optional<QString>& draftID() const { return draftID_; }
    const std::optional<qint64>& editingRow() const { return editingRow_; }
    void setEditingRow(const std::optional<qint64>& row);
    const std::optional<QString>& message() const { return message_; }
    void setMessage(const std::optional<QString>& message);
    const std::optional<QString>& sourceID() const { return sourceID_; }
    // The source id is one the checked file gives itself, not the builder's:
    // a stored deck of that id is the deck the file updates.
    bool sourceNamedByFile() const { return sourceNamedByFile_; }
    const std::optional<QString>& kind() const { return kind_; }
    const std::optional<QString>& promptFont() const { return promptFont_; }
    const std::optional<qint64>& currentUnit() const { return currentUnit_; }

    bool editingDeck() const { return editingDeckID_.has_value(); }
    int cardCount() const { return int(cards_.size()); }
    int unitCount() const { return int(units_.size()); }

    // The id the deck is built under: the edited deck's, else the adopted
    // file's, else the title's slug; an id the builder gives itself (a
    // title's, a draft's) is made free of the stored decks' ids.
    QString deckID() const;
    QString subtitle() const;
    QString buildPrompt() const;
    QString fixupPrompt() const;

    // Checks `pasted` and adopts the deck file when it passes.
    void validate();

    void addCard();
    QString nextCardID() const;
    void addUnit();
    void removeCard(qint64 index);
    Q_INVOKABLE QString unitName(qint64 index) const;

    // The deck file of the cards, or none while a card lacks a prompt or an answer.
    std::optional<DeckFile> builtFile() const;
    DeckFile makeFile(const QList<DeckFile::Card>& cards) const;
    // "Card 3 has no prompt", one per incomplete card.
    QStringList cardProblems() const;

    // Resume a draft or open a stored deck; both start from an empty builder,
    // so nothing of earlier work is carried into them.
    void loadDraft(const DeckDraft& draft);
    void loadDeck(const Deck& deck);
    // Writes the work to its draft (made on first use) as one unit of work.
    // False, with the reason in `message`, when it could not be saved.
    bool saveDraft(ModelContext& context, const QDateTime& now);
    // The same with the cards already written by draftFileData(), for a
    // caller that saves twice over unchanged cards.
    bool saveDraft(ModelContext& context, const QDateTime& now,
                   const std::optional<QByteArray>& fileData);
    // The cards as the draft keeps them: a deck file, none without cards or
    // when they cannot be written.
    std::optional<QByteArray> draftFileData() const;
    // Deletes the draft inside the caller's unit of work (which resets the
    // builder once it is saved).
    void deleteDraft(ModelContext& context);
    // The same for every other draft that holds only a file naming the deck
    // `id`, not yet made into cards (a hand-over left waiting in the check):
    // once that deck is stored, it is done with.
    void deleteDraftsOfFile(ModelContext& context, const QString& id);
    void reset();

    // Spaces and tabs trimmed at both ends; line breaks stay.
    static QString blankTrimmed(const QString& text);

signals:
    void stepChanged();
    void titleChanged();
    void unitLabelChanged();
    void answerModeChanged();
    void subtitleChanged();
    void messageChanged();
    void identityChanged();
    void editingRowChanged();
    void cardsChanged();
    void unitsChanged();
    void pastedChanged();
    void validationChanged();
    void promptChanged();

private:
    int stepValue() const { return int(step_); }
    void setStepValue(int raw);
    QString messageText() const { return message_.value_or(QString()); }
    int editingRowValue() const { return editingRow_ ? int(*editingRow_) : -1; }
    void setEditingDeckID(const std::optional<QString>& id);
    void setSourceID(const std::optional<QString>& id, bool namedByFile);
    void setGroups(const QList<DeckFile::Group>& groups);
    // `asked`: the id the check fell back on, which the prompt asked for.
    void adopt(const DeckFile& file, const QString& asked);
    // Whether a draft's cards carry the id of a stored deck because the file
    // its last check adopted named it (a draft keeps the text of that check);
    // a draft built from a title keeps an id the builder gave it.
    bool draftNamesDeck(const DeckDraft& draft, const QString& id) const;
    QString defaultUnitLabel(qint64 index) const;

    std::function<QDateTime()> now_;
    IDTaken idTaken_;
    Step step_ = Step::choose;
    QString title_;
    QString unitLabel_ = QStringLiteral("Week");
    AnswerMode answerMode_ = AnswerMode::typed;
    QString pasted_;
    qint64 attempts_ = 0;
    std::optional<DeckValidator::Result> validation_;
    QList<DeckFile::Card> cards_;
    QList<DeckFile::Unit> units_;
    std::optional<QString> editingDeckID_;
    std::optional<QString> draftID_;
    std::optional<qint64> editingRow_;
    std::optional<QString> message_;
    QList<DeckFile::Group> groups_;
    std::optional<QString> sourceID_;
    bool sourceNamedByFile_ = false;
    std::optional<QString> kind_;
    std::optional<QString> promptFont_;
    std::optional<qint64> currentUnit_;
};
