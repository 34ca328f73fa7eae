// The builder's drafts and the stored deck it edits.

#include "ui/builder/DeckBuilderModel.h"

#include "core/DecodingError.h"
#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "formats/ImportText.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/DeckDraft.h"
#include "model/Unit.h"
#include "ui/builder/BuilderErrors.h"

#include <QUuid>

#include <algorithm>

namespace {

// Gives null when no draft has the id. The lookup can throw when the store cannot be read, so both
// callers wrap it.
DeckDraft* draftWithID(ModelContext& context, const QString& id) {
    return context.fetchFirst<DeckDraft>(FetchRequest().where(QStringLiteral("id"), id));
}

} // namespace

bool DeckBuilderModel::draftNamesDeck(const DeckDraft& draft, const QString& id) const {
    // Only a held id matters, and only then is the checked text read again.
    if (!idTaken_ || !idTaken_(id) || draft.pasted().isEmpty())
        return false;
    // The text may be something other than a JSON object, in which case get_if gives null and the
    // answer is no. The id has to be a JSON string: the number 5 does not match "5".
    const ImportText::TopLevel top = ImportText::parseTopLevel(draft.pasted());
    const auto* object = std::get_if<QJsonObject>(&top);
    return object && object->value(QStringLiteral("id")) == QJsonValue(id);
}

void DeckBuilderModel::loadDraft(const DeckDraft& draft) {
    // Must come first, since it clears the draft id and the fields filled below.
    reset();
    // From here on, saveDraft() writes back to this same record.
    draftID_ = draft.id();
    setTitle(draft.title());
    setUnitLabel(draft.unitLabel());
    setAnswerMode(draft.answerMode());
    // A stored step outside the known ones opens at the title step.
    setStep(stepFromRaw(draft.step()).value_or(Step::titleType));
    setPasted(draft.pasted());
    attempts_ = draft.attempts();
    // Has to be set before the cards are read, because the source id is taken from the file only
    // when no stored deck is being edited.
    setEditingDeckID(draft.editingDeckID());
    if (const auto data = draft.fileData()) {
        try {
            // Reading throws before any setter runs, so an unreadable file leaves the cards empty
            // rather than half filled.
            const DeckFile file = DeckFile::read(*data);
            setCards(file.cards);
            setUnits(file.units.value_or(QList<DeckFile::Unit>{}));
            setGroups(file.groups.value_or(QList<DeckFile::Group>{}));
            // The draft has no field for who named the id, so it is worked out again from the
            // pasted text. With a stored deck "verbs", a draft whose text says "verbs" keeps that
            // id, while one that merely arrived at it gets "verbs-2" from deckID().
            if (!editingDeckID_)
                setSourceID(file.id, draftNamesDeck(draft, file.id));
            kind_ = file.kind;
            promptFont_ = file.promptFont;
            currentUnit_ = file.currentUnit;
        } catch (const DecodingError&) {
            // A draft whose cards cannot be read still gives back its title and step.
        }
    }
    validation_.reset();
    // The attempts were assigned directly above, so this signal is what announces them. The result
    // of the last check is not restored, only the count.
    emit validationChanged();
}

void DeckBuilderModel::loadDeck(const Deck& deck) {
    reset();
    setEditingDeckID(deck.id());
    // The id is derived from the deck, so repeated edits of "verbs" meet in the one record
    // "edit-verbs" instead of piling up drafts.
    draftID_ = QStringLiteral("edit-") + deck.id();
    setTitle(deck.name());
    setUnitLabel(deck.unitLabel());
    setAnswerMode(deck.answerMode());

    QList<DeckFile::Unit> units;
    for (const Unit* unit : deck.sortedUnits())
        units.append(DeckFile::Unit{unit->index(), unit->label()});
    setUnits(units);
    setGroups(deck.groups());
    // The deck stores a missing kind as an empty text, the file as an absent value.
    kind_ = deck.kind().isEmpty() ? std::nullopt : std::optional<QString>(deck.kind());
    promptFont_ = deck.promptFont();
    currentUnit_ = deck.currentUnitIndex();
    setSourceID(deck.id(), false);

    QList<const Card*> stored;
    for (const Card* card : deck.cards())
        stored.append(card);
    // Ordered by unit, then by card id. Ids compare as text, so "10" comes before "2".
    std::stable_sort(stored.begin(), stored.end(), [](const Card* a, const Card* b) {
        if (a->unitIndex() != b->unitIndex())
            return a->unitIndex() < b->unitIndex();
        return a->cardID() < b->cardID();
    });
    QList<DeckFile::Card> cards;
    for (const Card* card : stored) {
        // A local list, because takeFirst() below shortens it. Accepted answers "dog" and "hound"
        // become the answer "dog" with "hound" left as the alternative.
        QStringList answers = card->acceptedAnswers();
        DeckFile::Card entry;
        entry.id = card->cardID();
        entry.unit = card->unitIndex();
        entry.prompt = card->prompt();
        if (!answers.isEmpty())
            entry.answer = answers.takeFirst();
        entry.acceptedAnswers = answers;
        entry.distractors = card->distractors();
        entry.hint = card->hint();
        entry.tags = card->tags();
        cards.append(entry);
    }
    setCards(cards);
    // Last, so the review step opens on cards that are already there.
    setStep(Step::review);
}

// Goes through makeFile() and not builtFile(), so cards still lacking a prompt or an answer are
// kept in the draft too.
std::optional<QByteArray> DeckBuilderModel::draftFileData() const {
    if (cards_.isEmpty())
        return std::nullopt;
    try {
        return makeFile(cards_).write();
    } catch (const std::exception&) {
        // Cards that cannot be written leave the draft without them.
        return std::nullopt;
    }
}

bool DeckBuilderModel::saveDraft(ModelContext& context, const QDateTime& now) {
    return saveDraft(context, now, draftFileData());
}

bool DeckBuilderModel::saveDraft(ModelContext& context, const QDateTime& now,
                                 const std::optional<QByteArray>& fileData) {
    // The id is fixed before the attempt to save and stays if it fails, so a retry writes to the
    // same draft. It looks like "draft-" and eight hexadecimal digits.
    if (!draftID_)
        draftID_ = QStringLiteral("draft-") +
                   QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
    try {
        UnitOfWork unit(context);
        DeckDraft* draft = nullptr;
        try {
            draft = draftWithID(context, *draftID_);
        } catch (const std::exception&) {
            // An unreadable store gets a new record; the save says whether it took.
        }
        // A new record is inserted first and then runs through the same setters as a found one,
        // which give it the pasted text, attempts and cards its constructor was not passed.
        if (!draft) {
            draft = new DeckDraft(*draftID_, title_, unitLabel_, answerMode_, qint64(step_),
                                  editingDeckID_, now);
            context.insert(draft);
        }
        draft->setTitle(title_);
        draft->setUnitLabel(unitLabel_);
        draft->setAnswerMode(answerMode_);
        draft->setStep(qint64(step_));
        draft->setPasted(pasted_);
        draft->setAttempts(attempts_);
        draft->setEditingDeckID(editingDeckID_);
        draft->setFileData(fileData);
        draft->setUpdatedAt(now);
        // An exception in any step above skips the commit and ends in the handler below, which
        // turns it into a message and false.
        unit.commit();
        return true;
    } catch (const std::exception& error) {
        setMessage(QStringLiteral("The draft could not be saved: ") +
                   BuilderErrors::describe(error));
        return false;
    }
}

// Passes over the draft now open, drafts that edit a stored deck, drafts with cards and drafts
// without text. Of the rest, those whose text is a JSON object with exactly this id are removed.
// If the drafts cannot be read, none are removed and the caller is not told.
void DeckBuilderModel::deleteDraftsOfFile(ModelContext& context, const QString& id) {
    QList<DeckDraft*> drafts;
    try {
        drafts = context.fetch<DeckDraft>();
    } catch (const std::exception&) {
        return;
    }
    for (DeckDraft* draft : drafts) {
        // Cards of its own are work of its own, whatever file they came from.
        if (draft->id() == draftID_ || draft->editingDeckID() || draft->fileData() ||
            draft->pasted().isEmpty())
            continue;
        const ImportText::TopLevel top = ImportText::parseTopLevel(draft->pasted());
        const auto* object = std::get_if<QJsonObject>(&top);
        if (object && object->value(QStringLiteral("id")) == QJsonValue(id))
            context.remove(draft);
    }
}

// Does nothing without a draft id, without a matching record or when the lookup fails; the caller
// gets no sign of which. It does not commit.
void DeckBuilderModel::deleteDraft(ModelContext& context) {
    if (!draftID_)
        return;
    DeckDraft* draft = nullptr;
    try {
        draft = draftWithID(context, *draftID_);
    } catch (const std::exception&) {
        return;
    }
    if (!draft)
        return;
    // The id stays until the caller's unit is saved: a failed save keeps the draft.
    context.remove(draft);
}
