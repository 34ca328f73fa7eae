/*
 * Connects the builder's model to the application: the store, the clock, navigation and work
 * handed over from elsewhere. Handed work arrives through applyPending() or a signal of the
 * services, and a deck file replaces the work under way only after keepWork() has saved it.
 * Changes in the model clear `workKept_`, a successful save sets it, and leaving or destroying the
 * page saves whatever is still unsaved. The services may be absent, so code that reaches the store
 * checks for them first.
 */
#include "ui/builder/DeckBuilderPage.h"

#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "formats/ImportText.h"
#include "model/DeckDraft.h"
#include "platform/Clock.h"
#include "services/AppServices.h"
#include "store/StoreContainer.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVariantMap>
#include <QtDebug>

// The clock is passed as a lambda that asks now() at each call, so the model follows services that
// are set or exchanged later.
DeckBuilderPage::DeckBuilderPage(QObject* parent)
    : QObject(parent), model_([this] { return now(); }) {
    // A deck the builder names itself gets an id no stored deck holds.
    model_.setIDTaken([this](const QString& id) {
        // With no store to ask, or one that fails to answer, the id counts as free and is used
        // without a suffix.
        if (!services_)
            return false;
        try {
            return TessilorStore::deck(id, services_->context()) != nullptr;
        } catch (const std::exception&) {
            return false;
        }
    });
    connect(&model_, &DeckBuilderModel::stepChanged, this, &DeckBuilderPage::helpChanged);
    // The help texts contain the unit word, so they change with it as well as with the step.
    connect(&model_, &DeckBuilderModel::unitLabelChanged, this, &DeckBuilderPage::helpChanged);
    for (auto signal : {&DeckBuilderModel::cardsChanged, &DeckBuilderModel::unitsChanged,
                        &DeckBuilderModel::unitLabelChanged, &DeckBuilderModel::titleChanged,
                        &DeckBuilderModel::identityChanged})
        connect(&model_, signal, this, [this] {
            // Raised before the signal, so a handler that reads the revision gets the new number.
            // Title, unit label and identity count as changes too, since they go into unit names
            // and the deck file.
            ++cardsRevision_;
            emit cardsChanged();
        });
    // Any change to what a draft keeps leaves the draft behind the work.
    for (auto signal : {&DeckBuilderModel::stepChanged, &DeckBuilderModel::titleChanged,
                        &DeckBuilderModel::unitLabelChanged, &DeckBuilderModel::answerModeChanged,
                        &DeckBuilderModel::pastedChanged, &DeckBuilderModel::validationChanged,
                        &DeckBuilderModel::cardsChanged, &DeckBuilderModel::unitsChanged,
                        &DeckBuilderModel::identityChanged})
        connect(&model_, signal, this, [this] { workKept_ = false; });
    // The loop's prompt and file name follow the builder's choices.
    for (auto signal : {&DeckBuilderModel::promptChanged, &DeckBuilderModel::titleChanged})
        connect(&model_, signal, this, [this] { loop_.setConfig(deckLoopConfig()); });
    // The connections above react only to later changes, so the first configuration is set by
    // hand.
    loop_.setConfig(deckLoopConfig());
    refreshCurated();
}

// Delegating runs the other constructor to its end first, so the model's connections are in place
// when the services arrive.
DeckBuilderPage::DeckBuilderPage(AppServices& services, QObject* parent) : DeckBuilderPage(parent) {
    setServices(&services);
}

DeckBuilderPage::~DeckBuilderPage() {
    // Cut before the save below, whose didSave signal would otherwise call refreshDrafts() on a
    // page being destroyed.
    for (const auto& connection : connections_)
        disconnect(connection);
    // The container and its store outlive every window, so they are still
    // there when the page goes, also when Tessilor quits.
    if (!services_ || inSnapshot())
        return;
    // Nothing shows the model any more.
    const QSignalBlocker quiet(model_);
    // The blocker mutes the model's signals but not its state, so after a failure the reason can
    // still be read from message().
    if (keepWork())
        return;
    const QString reason = model_.message().value_or(QString());
    qWarning().noquote() << "The deck builder's work was not kept: " + reason;
    // The page can no longer show the reason, so it is left with the services, which remain.
    services_->setLastError(reason);
}

QObject* DeckBuilderPage::servicesObject() const {
    return services_.data();
}

void DeckBuilderPage::setServicesObject(QObject* services) {
    // An object of another type casts to null, which has the same effect as taking the services
    // away.
    setServices(qobject_cast<AppServices*>(services));
}

void DeckBuilderPage::setServices(AppServices* services) {
    if (services_ == services)
        return;
    // Without this the page would go on reacting to saves and hand-overs of the services it had
    // before.
    for (const auto& connection : connections_)
        disconnect(connection);
    connections_.clear();
    services_ = services;
    if (services_) {
        connections_.append(connect(&services_->context(), &ModelContext::didSave, this,
                                    [this](const QStringList& entities) {
                                        if (entities.contains(QStringLiteral("Deck")))
                                            refreshCurated();
                                        if (entities.contains(QStringLiteral("DeckDraft")))
                                            refreshDrafts();
                                    }));
        // Work handed over while the page is already shown.
        connections_.append(connect(services_, &AppServices::pendingImportChanged, this,
                                    &DeckBuilderPage::takeHandedWork));
        connections_.append(connect(services_, &AppServices::deckBuilderEditingChanged, this,
                                    &DeckBuilderPage::takeHandedWork));
    }
    // Both lists are refreshed by hand, since didSave reports only later saves. Work already
    // waiting is not picked up here; that takes applyPending() or one of the signals connected
    // above.
    refreshCurated();
    refreshDrafts();
    emit servicesChanged();
}

QDateTime DeckBuilderPage::now() const {
    return services_ ? services_->desktop().clock.now() : QDateTime::currentDateTimeUtc();
}

// --- Work handed over ---

void DeckBuilderPage::applyPending() {
    // A snapshot shows a prepared scene and leaves waiting work untouched.
    if (inSnapshot()) {
        applySnapshotScene(snapshotScene_.toString());
        return;
    }
    takeHandedWork();
}

void DeckBuilderPage::takeHandedWork() {
    // Clearing what was taken notifies again; the call under way reads both.
    if (!services_ || inSnapshot() || takingHandedWork_)
        return;
    // The guard restores the flag on every way out, an exception included; a flag left set would
    // block later hand-overs.
    const QScopedValueRollback taking(takingHandedWork_, true);
    takePendingImport();
    takeEditRequest();
}

void DeckBuilderPage::setSnapshotScene(const QVariant& scene) {
    if (snapshotScene_ == scene)
        return;
    snapshotScene_ = scene;
    emit snapshotSceneChanged();
}

void DeckBuilderPage::takePendingImport() {
    // A copy, because the pending import is cleared below while its text is still needed. Imports
    // of other kinds are left where they are.
    const auto pending = services_->pendingImport();
    if (!pending || pending->kind != ImportKind::deck)
        return;
    // The work under way is kept as a draft first; one that cannot be saved
    // stays, and the file waits until the builder is shown again.
    const bool hadWork = holdsWork();
    if (!keepWork())
        return;
    // Cleared only after the old work is kept, so a failed save leaves the file waiting.
    services_->setPendingImport(std::nullopt);
    model_.reset();
    // Set after the reset, which clears the message.
    if (hadWork)
        model_.setMessage(
            QStringLiteral("The deck you were building was saved as a draft. Find it under Choose."));
    if (pending->text) {
        // The builder's choices start from the file's own.
        const ImportText::TopLevel top = ImportText::parseTopLevel(*pending->text);
        // Text that is not a JSON object leaves the fields as reset, but is still pasted and shown
        // in the loop.
        if (const auto* object = std::get_if<QJsonObject>(&top)) {
            const QJsonValue name = object->value(QStringLiteral("name"));
            const QJsonValue unitLabel = object->value(QStringLiteral("unitLabel"));
            const QJsonValue mode = object->value(QStringLiteral("answerMode"));
            // A missing value or one of the wrong type falls back to the builder's own default: no
            // title, "Week", typed answers. A name of 12, say, gives an empty title.
            model_.setTitle(name.isString() ? name.toString() : QString());
            model_.setUnitLabel(unitLabel.isString() ? unitLabel.toString()
                                                     : QStringLiteral("Week"));
            model_.setAnswerMode(mode.isString() && mode.toString() == u"multipleChoice"
                                     ? AnswerMode::multipleChoice
                                     : AnswerMode::typed);
            // The id the file names is the deck's, in the prompt as in the
            // commit: a stored deck of that id is the one updated.
            const QJsonValue id = object->value(QStringLiteral("id"));
            // With an empty or missing id no source id is set, and deckID() falls back to the
            // title's slug.
            if (id.isString() && !id.toString().isEmpty())
                model_.takeFileID(id.toString());
        }
        // Kept with the work, so a draft written before the first check holds the file.
        model_.setPasted(*pending->text);
        // Comes after the setters: through promptChanged and titleChanged they have already given
        // the loop its new configuration.
        loop_.startOver(*pending->text);
    }
    model_.setStep(DeckBuilderModel::Step::aiLoop);
    // Sent last, when the text, the fields and the step are all in place.
    if (pending->text)
        emit loopTextArrived();
}

void DeckBuilderPage::takeEditRequest() {
    const auto deckID = services_->deckBuilderEditing();
    if (!deckID)
        return;
    ModelContext& context = services_->context();
    Deck* deck = nullptr;
    try {
        // If the lookup fails or finds no deck, the request is left standing and the work shown is
        // not touched.
        deck = TessilorStore::deck(*deckID, context);
    } catch (const std::exception&) {
        return;
    }
    if (!deck)
        return;
    services_->setDeckBuilderEditing(std::nullopt);
    try {
        const QList<DeckDraft*> drafts =
            context.fetch<DeckDraft>(FetchRequest()
                                         .where(QStringLiteral("editingDeckID"), *deckID)
                                         .sortedBy(QStringLiteral("updatedAt"), false));
        if (!drafts.isEmpty()) {
            // An unfinished edit is resumed in preference to the stored deck, so changes kept in
            // the draft are not passed over.
            model_.loadDraft(*drafts.front());
            // Must follow loadDraft(), whose signals have just cleared the flag. The work equals
            // the stored draft, so there is nothing to save yet.
            workKept_ = true;
            return;
        }
    } catch (const std::exception&) {
        // Without its drafts the deck itself is opened.
    }
    // The signals of loading leave `workKept_` false, so leaving the page writes a draft under the
    // id loadDeck() has set.
    model_.loadDeck(*deck);
}

// At the choose step nothing counts as work, whatever the fields hold. At a later step a title
// alone is enough.
bool DeckBuilderPage::holdsWork() const {
    return model_.step() != DeckBuilderModel::Step::choose &&
           (model_.cardCount() > 0 || !model_.pasted().isEmpty() || !model_.title().isEmpty());
}

// True means there is nothing left to lose: no work, work already kept, or work saved just now.
// The services must be set, since writeDraft() uses them unchecked.
bool DeckBuilderPage::keepWork() {
    return !holdsWork() || workKept_ || writeDraft();
}

bool DeckBuilderPage::writeDraft(const QDateTime& at, const std::optional<QByteArray>& cards) {
    // Assigned after saveDraft() returns, so a failed save leaves the flag false and the next
    // keepWork() tries again.
    workKept_ = model_.saveDraft(services_->context(), at, cards);
    return workKept_;
}

void DeckBuilderPage::backToDecks() {
    // Work that could not be kept stays on the page, with the reason shown.
    if (!services_ || !keepWork())
        return;
    services_->setRequestedSection(MainSection::decks);
    services_->advanceNavigation();
}

// --- Step 2 ---

void DeckBuilderPage::leaveTitleStep(int step) {
    const auto target = DeckBuilderModel::stepFromRaw(step);
    if (!target || !services_)
        return;
    // A title of spaces and tabs counts as none: "  " is refused, and the step stays as it is.
    if (DeckBuilderModel::blankTrimmed(model_.title()).isEmpty()) {
        model_.setMessage(QStringLiteral("Give the deck a title first."));
        return;
    }
    // Cleared before the draft is written, so an old complaint goes but a failed save can still
    // leave its own message.
    model_.setMessage(std::nullopt);
    model_.setStep(*target);
    // Written after the step is set, so a resumed draft opens at the step moved to. The step
    // changes even if this save fails.
    writeDraft();
}

void DeckBuilderPage::setMultipleChoice(bool multipleChoice) {
    // The model's own property is read-only, so the choice is made here. Choosing the mode already
    // set sends no signal.
    model_.setAnswerMode(multipleChoice ? AnswerMode::multipleChoice : AnswerMode::typed);
}

// --- Help ---

QVariantList DeckBuilderPage::help() const {
    using Step = DeckBuilderModel::Step;
    QList<std::pair<QString, QString>> entries;
    // Lower case because the word stands inside sentences: "Week" is shown as "week".
    const QString unit = model_.unitLabel().toLower();
    switch (model_.step()) {
    case Step::choose:
        entries = {
            {QStringLiteral("What is a deck?"),
             QStringLiteral("A set of questions with accepted answers. Tessilor draws from every "
                            "deck you switch on.")},
            {QStringLiteral("Curated sets"),
             QStringLiteral("Ship with the app. Switching one on copies it into your decks so you "
                            "can edit it freely.")},
            {QStringLiteral("Build my own"),
             QStringLiteral("A four-step flow. You can stop after any step and come back; "
                            "unfinished decks are saved as drafts.")},
            {QStringLiteral("Already have a JSON file?"),
             QStringLiteral("Skip the builder: Decks › Import deck JSON.")},
        };
        break;
    case Step::titleType:
        entries = {
            {QStringLiteral("Title"),
             QStringLiteral("Shows on the lock screen and in the menu bar, so keep it short.")},
            {QStringLiteral("Units"),
             QStringLiteral("How the deck is divided. You will mark units done as you progress; "
                            "the current one gets most of the questions.")},
            {QStringLiteral("Get help with AI"),
             QStringLiteral("If your material is in notes, a PDF or a spreadsheet, this writes a "
                            "prompt you can hand to Claude, ChatGPT or any assistant to turn it "
                            "into a deck file.")},
        };
        break;
    // No entries for this step, so the list returned is empty.
    case Step::aiLoop:
        break;
    case Step::review:
        entries = {
            {QStringLiteral("Fix anything here"),
             QStringLiteral("Click a row to edit the prompt, the answers, or the ") + unit +
                 QStringLiteral(". Comma-separate answers.")},
            {QStringLiteral("First answer matters"),
             QStringLiteral("It is the one shown when you miss the card, so put the best gloss "
                            "first.")},
            {QStringLiteral("Multiple choice decks"),
             QStringLiteral("Each row also shows its three wrong options; leave them blank and "
                            "Tessilor picks wrong answers from the same ") +
                 unit + QStringLiteral(".")},
            {QStringLiteral("After adding"),
             QStringLiteral("The deck starts disabled with ") + unit +
                 QStringLiteral(" 1 in progress. Switch it on and set its share in Decks.")},
        };
        break;
    }
    QVariantList list;
    // Each pair becomes a map with the keys "title" and "text", in the order written above; a view
    // that reads them depends on these names.
    for (const auto& [title, text] : entries)
        list.append(QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("text"), text}});
    return list;
}
