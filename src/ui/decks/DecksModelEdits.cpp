// The decks screen's card edit sheet, export and curated decks.
#include "ui/decks/DecksModel.h"

#include "ui/decks/CardTableModel.h"
#include "ui/decks/DeckExport.h"
#include "ui/decks/DeckTexts.h"

#include "db/ModelContext.h"
#include "formats/DeckParser.h"
#include "import/CuratedSet.h"
#include "import/DeckImporter.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "platform/Clock.h"
#include "services/AppServices.h"
#include "store/StoreContainer.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

namespace {

// Qt's save dialog, brought to the front (Tessilor usually has no window there).
std::optional<QString> askWhereToExport(const QString& proposedName) {
    QFileDialog dialog(nullptr, QStringLiteral("Export deck"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setMimeTypeFilters({QStringLiteral("application/json")});
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.selectFile(proposedName);
    // The zero delay defers this until exec() runs its event loop, by which time the dialog is on
    // screen and can be raised. Passing the dialog as context drops the call if the dialog is
    // destroyed first, so the captured reference cannot dangle.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.raise();
        dialog.activateWindow();
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

// Null for an id the catalogue does not list; both callers test for that before going on.
const CuratedSet* curatedSet(const QString& id) {
    for (const CuratedSet& set : CuratedSet::catalogue()) {
        if (set.id == id)
            return &set;
    }
    return nullptr;
}

} // namespace

// Builds the file's contents before asking where to put them, so a deck that cannot be exported
// shows its error without a dialog. A cancelled or empty choice ends quietly, with nothing written
// and no message.
void DecksModel::exportDeck() {
    Deck* deck = deckWithID(shownID_);
    if (!deck || !services_)
        return;
    services_->clearLastError();
    DeckFile file;
    try {
        file = DeckExport::fileOf(*deck, context());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return;
    }
    // A target function that has been set replaces the dialog, so an export can run without any
    // window.
    const ExportTarget ask = exportTarget_ ? exportTarget_ : ExportTarget(askWhereToExport);
    const std::optional<QString> target = ask(DeckExport::proposedFileName(file.id));
    if (!target || target->isEmpty())
        return;
    try {
        DeckExport::write(file, *target);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return;
    }
    setMessage(QStringLiteral("Exported ") + QFileInfo(*target).fileName());
}

// --- The card edit sheet ---

QString DecksModel::editDetail() const {
    if (!editingCard_)
        return {};
    const Deck* deck = deckWithID(editingCard_->deckID());
    const QString unit = deck ? DeckTexts::unitTitle(*deck, editingCard_->unitIndex())
                              : QString::number(editingCard_->unitIndex());
    // An id starting "0123456789" shows as "01234567" and an ellipsis. The ellipsis is added to
    // shorter ids as well.
    return unit + QStringLiteral(" \u00B7 id ") + editingCard_->cardID().left(8) + QChar(0x2026);
}

QStringList DecksModel::editAnswers() const {
    QStringList texts;
    for (const AnswerEdits::Entry& entry : editAnswers_)
        texts.append(entry.text);
    return texts;
}

// Copies the card's prompt and answers into the edit fields. Typing changes only those copies; the
// card itself is written in saveCardEdit(), which is why cancelling needs no undo.
void DecksModel::beginCardEdit(const QString& cardKey) {
    if (!services_)
        return;
    Card* card = nullptr;
    try {
        card = context().fetchFirst<Card>(FetchRequest().where(QStringLiteral("key"), cardKey));
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return;
    }
    if (!card)
        return;
    // The sheet's deck stays shown while it is open, even when a save
    // elsewhere makes another deck the default.
    if (selectedID_.isEmpty() && card->deckID() == shownID_)
        selectedID_ = shownID_;
    editingCard_ = card;
    editPrompt_ = card->prompt();
    // Cleared for each card, so that an earlier card's typing does not make this prompt count as
    // edited.
    promptTouched_ = false;
    editAnswers_ = AnswerEdits::entriesOf(card->acceptedAnswers());
    if (cards_)
        cards_->setEditingKey(card->key());
    emit editChanged();
    emit answerListChanged();
}

// Ends the edit for both cancelling and saving. The typed prompt and answers stay in their fields,
// and beginCardEdit() overwrites them for the next card.
void DecksModel::closeEdit() {
    if (!editingCard_)
        return;
    editingCard_ = nullptr;
    if (cards_)
        cards_->setEditingKey({});
    emit editChanged();
}

void DecksModel::cancelCardEdit() {
    closeEdit();
}

void DecksModel::setEditPrompt(const QString& text) {
    // Text equal to the current prompt returns before the touched flag is set, so a field that
    // merely writes back what it was given is not an edit.
    if (!editingCard_ || editPrompt_ == text)
        return;
    editPrompt_ = text;
    promptTouched_ = true;
    emit editChanged();
}

void DecksModel::setEditAnswer(int position, const QString& text) {
    if (!editingCard_ || position < 0 || position >= editAnswers_.size() ||
        editAnswers_[position].text == text)
        return;
    // Replaces the entry and marks it as touched. answerListChanged is emitted only when an answer
    // is added or removed or a card is opened, so typing does not announce a new list.
    editAnswers_[position] = {text, true};
}

void DecksModel::addEditAnswer() {
    if (!editingCard_)
        return;
    editAnswers_.append({QString(), true});
    emit answerListChanged();
}

void DecksModel::removeEditAnswer(int position) {
    if (!editingCard_ || position < 0 || position >= editAnswers_.size())
        return;
    editAnswers_.removeAt(position);
    emit answerListChanged();
}

void DecksModel::saveCardEdit() {
    Card* card = editingCard_;
    if (!card)
        return;
    // An untouched prompt is saved exactly as stored, outer spaces included; only a typed one is
    // trimmed. A stored " a " stays " a " until it is edited, after which it is saved as "a".
    const QString prompt = promptTouched_ ? editPrompt_.trimmed() : card->prompt();
    const QStringList answers = AnswerEdits::saved(editAnswers_);
    // Trimmed again here because an untouched prompt comes straight from the card and may be
    // blank.
    if (prompt.trimmed().isEmpty() || answers.isEmpty()) {
        setMessage(QStringLiteral("A card needs a prompt and at least one accepted answer."));
        return;
    }
    // A refused save keeps the sheet open with what was typed; the card is
    // back as stored.
    if (!commit([&] {
            card->setPrompt(prompt);
            card->setAcceptedAnswers(answers);
        }))
        return;
    closeEdit();
    // The prompt and answers decide nothing of the order: the rows stay,
    // their shown fields are read again (the save did that).
}

// --- Curated decks ---

void DecksModel::switchCurated(const QString& setID, bool on) {
    const CuratedSet* set = curatedSet(setID);
    if (!set || !services_)
        return;
    if (on) {
        switchOn(*set);
        return;
    }
    // Switching off asks first; the deck goes only on "Remove".
    if (removingCurated_ != setID) {
        // Recording the id is the whole first step: removeCurated() or keepCurated() settles it.
        // One id is held at a time, so asking about a second set replaces the first question, and
        // repeating the same one changes nothing.
        removingCurated_ = setID;
        emit stateChanged();
    }
}

// Finds, reads and parses the set's file before commit() starts, so a missing or malformed file
// ends with an error and the store is not touched.
void DecksModel::switchOn(const CuratedSet& set) {
    services_->clearLastError();
    const std::optional<QString> url = set.url(curatedFolder_.isEmpty() ? CuratedSet::resourceFolder
                                                                        : curatedFolder_);
    if (!url) {
        showError(set.name + QStringLiteral(" is not in this build."));
        return;
    }
    QFile file(*url);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("Could not read %1: %2").arg(set.name, file.errorString()));
        return;
    }
    ParsedDeck parsed;
    try {
        parsed = DeckParser::parseData(file.readAll());
    } catch (const std::exception& e) {
        showError(set.name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return;
    }
    // Declared outside the lambda so the count is still there for the message once the save has
    // succeeded.
    qint64 added = 0;
    const QDateTime now = services_->desktop().clock.now();
    const bool saved = commit([&] {
        added = DeckImporter(context(), services_->events()).importDeck(parsed, now).cardsAdded;
        // The colour is filled in only where the deck has none, so one already chosen survives
        // switching the set on again.
        if (Deck* deck = TessilorStore::deck(set.id, context()); deck && deck->colorHex().isEmpty())
            deck->setColorHex(set.colourHex);
    });
    if (!saved)
        return;
    services_->reloadState();
    setMessage(set.name + QStringLiteral(": ") + QString::number(added) +
               QStringLiteral(" cards added. It is on; set its share in Decks."));
}

void DecksModel::removeCurated(const QString& setID) {
    const CuratedSet* set = curatedSet(setID);
    if (!set || !services_)
        return;
    // A deck that is already gone skips the removal, but the pending question is still cleared and
    // the set is reported as removed.
    if (Deck* deck = deckWithID(set->id)) {
        // Only a removal the store kept is reported; a refused one leaves
        // the deck on, with the store's error.
        if (!commit([&] { context().remove(deck); })) {
            // Withdraws the question too, so after a refused removal the user has to switch off
            // again to retry.
            keepCurated();
            return;
        }
        services_->reloadState();
    }
    removingCurated_.clear();
    emit stateChanged();
    setMessage(set->name + QStringLiteral(" removed. Switch it on again any time."));
}

void DecksModel::keepCurated() {
    if (removingCurated_.isEmpty())
        return;
    removingCurated_.clear();
    emit stateChanged();
}
