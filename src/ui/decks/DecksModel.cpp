/*
 * Keeps a deck-management screen in step with the store and carries its actions back as saved
 * changes. An action finds its deck by id in the list last read and makes its change inside
 * commit(). The store's save signal then leads to refresh(), which reads the decks again, settles
 * which one is shown and rebuilds the deck, unit and curated rows from that one reading. The card
 * table is loaded apart from this, when another deck shows or an action asks for it, because its
 * order and ratios are costlier to read. Deck pointers come from the latest refresh, so ids are
 * what is kept across one.
 */
#include "ui/decks/DecksModel.h"

#include "ui/decks/CardTableModel.h"
#include "ui/decks/DeckTexts.h"
#include "ui/decks/RowListModel.h"

#include "core/LocalFormat.h"
#include "db/ModelContext.h"
#include "import/CuratedSet.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/ReviewLog.h"
#include "model/Unit.h"
#include "platform/Clock.h"
#include "quiz/MixShare.h"
#include "services/AppServices.h"
#include "store/StoreContainer.h"

#include <QHash>

namespace {

const QString dot = QStringLiteral(" \u00B7 ");

Unit* unitWithIndex(const QList<Unit*>& sorted, qint64 index) {
    for (Unit* unit : sorted) {
        if (unit->index() == index)
            return unit;
    }
    return nullptr;
}

// Weights are keyed by deck id. Should two decks share an id, the first one's weight counts.
MixShare::Weights weightsOf(const QList<Deck*>& decks) {
    MixShare::Weights weights;
    for (const Deck* deck : decks) {
        if (!weights.contains(deck->id()))
            weights.insert(deck->id(), deck->mixWeight());
    }
    return weights;
}

QSet<QString> enabledIDs(const QList<Deck*>& decks) {
    QSet<QString> ids;
    for (const Deck* deck : decks) {
        if (deck->enabled())
            ids.insert(deck->id());
    }
    return ids;
}

// One deck's units in three parts: the header values that end up under "strip" in shown_, and the
// rows for the group and tile models. Tiles form one flat list and name their group by key.
struct Strip {
    QVariantMap shown;
    QVariantList groups;
    QVariantList tiles;
};

Strip stripOf(const Deck& deck) {
    const QList<Unit*> units = deck.sortedUnits();
    // Groups refer to units by index, so a hash saves a scan of the units for every tile.
    QHash<qint64, Unit*> byIndex;
    for (Unit* unit : units)
        byIndex.insert(unit->index(), unit);
    const Unit* current = unitWithIndex(units, deck.currentUnitIndex());

    QVariantList options;
    for (const Unit* unit : units)
        options.append(QVariantMap{{QStringLiteral("index"), unit->index()},
                                   {QStringLiteral("label"), unit->label()}});
    Strip strip;
    const QList<DeckFileGroup> effective = deck.effectiveGroups();
    for (qsizetype g = 0; g < effective.size(); ++g) {
        const DeckFileGroup& group = effective[g];
        // The position in front keeps groups with equal labels apart: "0:Core" and "1:Core". A
        // tile adds its unit index, as in "1:Core/4", so a unit listed in two groups still has two
        // distinct keys.
        const QString groupKey = QString::number(g) + QLatin1Char(':') + group.label;
        for (qint64 index : group.unitIndices) {
            const Unit* unit = byIndex.value(index);
            // A group may name an index that no unit has; it gets no tile.
            if (!unit)
                continue;
            // 2 is the current unit, 1 a done one, 0 anything else. Being current is tested first,
            // so a current unit already marked done still gets 2.
            const int state = unit->index() == deck.currentUnitIndex() ? 2
                              : unit->status() == UnitStatus::done     ? 1
                                                                       : 0;
            strip.tiles.append(QVariantMap{
                {QStringLiteral("key"), groupKey + QLatin1Char('/') + QString::number(unit->index())},
                {QStringLiteral("group"), groupKey},
                {QStringLiteral("index"), unit->index()},
                {QStringLiteral("label"), unit->label()},
                {QStringLiteral("text"), DeckTexts::tileText(unit->label(), group.label, int(g))},
                {QStringLiteral("state"), state}});
        }
        const qsizetype count = group.unitIndices.size();
        strip.groups.append(QVariantMap{
            {QStringLiteral("key"), groupKey},
            {QStringLiteral("label"), group.label},
            {QStringLiteral("countText"),
             QString::number(count) + QStringLiteral(" unit") + (count == 1 ? QString() : QStringLiteral("s"))}});
    }
    strip.shown = {{QStringLiteral("heading"), QStringLiteral("Current ") + deck.unitLabel().toLower()},
            {QStringLiteral("pickerText"), current ? current->label() : QStringLiteral("none")},
            {QStringLiteral("summary"), DeckTexts::unitSummary(deck)},
            {QStringLiteral("currentIndex"), deck.currentUnitIndex()},
            {QStringLiteral("options"), options}};
    return strip;
}

} // namespace

// The row models are made once, before any services are known, and live as long as this object.
// Their properties are CONSTANT, so refresh() changes their rows and never replaces the models.
DecksModel::DecksModel(QObject* parent)
    : QObject(parent),
      deckRows_(new RowListModel(QStringLiteral("id"), this)),
      unitGroups_(new RowListModel(QStringLiteral("key"), this)),
      unitTiles_(new RowListModel(QStringLiteral("key"), this)),
      curatedRows_(new RowListModel(QStringLiteral("id"), this)) {}

DecksModel::DecksModel(AppServices& services, QObject* parent) : DecksModel(parent) {
    // Runs after the delegated constructor because setServices() refreshes at once and fills the
    // row models made there.
    setServices(&services);
}

QVariantList DecksModel::decks() const {
    return deckRows_->rows();
}

QVariantList DecksModel::curated() const {
    return curatedRows_->rows();
}

// A report left for this screen (the deck builder's) is shown until it goes.
DecksModel::~DecksModel() {
    // services_ is a QPointer, so it reads null if the services were destroyed first.
    if (services_)
        services_->setLastMessage(std::nullopt);
}

AppServices* DecksModel::services() const {
    return services_.data();
}

QObject* DecksModel::servicesObject() const {
    return services_.data();
}

void DecksModel::setServicesObject(QObject* services) {
    setServices(qobject_cast<AppServices*>(services));
}

// Moves the screen to another store, or to none with null. The card table is bound to one context
// for life, so it is replaced rather than redirected.
void DecksModel::setServices(AppServices* services) {
    if (services_ == services)
        return;
    // Cut before the table is deleted, since the connected handler uses cards_.
    QObject::disconnect(didSave_);
    delete cards_;
    cards_ = nullptr;
    services_ = services;
    if (services_) {
        cards_ = new CardTableModel(services_->context(), this);
        // Only saves that wrote what the screen shows: the heartbeat's stamp
        // every minute leaves a screen kept in a hidden window at rest.
        didSave_ = connect(&services_->context(), &ModelContext::didSave, this,
                           [this](const QStringList& names) {
                               if (!touchesShownRecords(names))
                                   return;
                               // refresh() reloads the table's rows when another deck comes to
                               // show. For the same deck the rows stay, and refreshShown() is what
                               // brings changed card texts into view.
                               refresh();
                               cards_->refreshShown();
                           });
    }
    // Forgetting the shown deck makes refresh() treat the new store's deck as another one, even
    // under the same id, and so fill the new, empty table.
    shownID_.clear();
    shownDeck_ = nullptr;
    emit servicesChanged();
    refresh();
}

bool DecksModel::touchesShownRecords(const QStringList& entityNames) {
    // Decks, their units and cards, and the answers behind the cards' miss ratios.
    for (const RecordSchema* shown :
         {&Deck::schema(), &Unit::schema(), &Card::schema(), &ReviewLog::schema()}) {
        if (entityNames.contains(shown->name))
            return true;
    }
    return false;
}

void DecksModel::setCuratedFolder(const QString& folder) {
    curatedFolder_ = folder;
    refresh();
}

// Dereferences services_ unchecked, so callers must make sure that services are set.
ModelContext& DecksModel::context() const {
    return services_->context();
}

// Searches the decks of the last refresh, not the store. Returns null for an unknown id, which
// callers take as "do nothing".
Deck* DecksModel::deckWithID(const QString& deckID) const {
    for (Deck* deck : deckList_) {
        if (deck->id() == deckID)
            return deck;
    }
    return nullptr;
}

void DecksModel::showError(const QString& text) {
    if (services_)
        services_->setLastError(text);
}

// Success needs both the change and unit.commit() to finish without throwing; an exception from
// either becomes the shown error. There is no refresh on success because the save's didSave signal
// brings it.
bool DecksModel::commit(const std::function<void()>& change) {
    bool saved = false;
    {
        // The inner block ends the unit of work before the refresh below, so that refresh reads
        // the values after the rollback and not the failed ones.
        UnitOfWork unit(context());
        try {
            change();
            unit.commit();
            saved = true;
        } catch (const std::exception& e) {
            showError(QString::fromUtf8(e.what()));
        }
    }
    if (!saved)
        refresh(); // the undone values show again
    return saved;
}

// The newest message shows: a report left for this screen (the deck
// builder's) gives way to the screen's own.
void DecksModel::setMessage(const QString& text) {
    // Done before the comparison, so repeating the same text still clears the older report. An
    // empty text leaves the report alone.
    if (!text.isEmpty() && services_)
        services_->setLastMessage(std::nullopt);
    if (message_ == text)
        return;
    message_ = text;
    emit stateChanged();
}

void DecksModel::setConfirmDelete(bool confirm) {
    if (confirmDelete_ == confirm)
        return;
    confirmDelete_ = confirm;
    emit stateChanged();
}

void DecksModel::setUnitPickerOpen(bool open) {
    if (unitPickerOpen_ == open)
        return;
    unitPickerOpen_ = open;
    emit stateChanged();
}

// The order matters: read the decks, choose the shown one, load its cards if it changed, then
// build the rows that depend on that choice. A failed read leaves the deck list empty, so the
// screen shows no decks along with the error.
void DecksModel::refresh() {
    const QString before = shownID_;
    const Deck* deckBefore = shownDeck_;
    deckList_.clear();
    if (services_) {
        try {
            deckList_ = TessilorStore::decks(context());
        } catch (const std::exception& e) {
            showError(QString::fromUtf8(e.what()));
        }
    }

    // Which deck is shown.
    Deck* shownDeck = selectedID_.isEmpty() ? nullptr : deckWithID(selectedID_);
    // Without a valid selection the heaviest enabled deck is taken. The comparison is strict, so a
    // tie goes to the earlier deck: enabled weights 2, 5, 5 choose the second.
    if (!shownDeck) {
        for (Deck* deck : std::as_const(deckList_)) {
            if (deck->enabled() && (!shownDeck || deck->mixWeight() > shownDeck->mixWeight()))
                shownDeck = deck;
        }
    }
    // Reached when every deck is disabled.
    if (!shownDeck && !deckList_.isEmpty())
        shownDeck = deckList_.front();
    // Must be set before loadRows(), which finds its deck through shownID_.
    shownID_ = shownDeck ? shownDeck->id() : QString();
    shownDeck_ = shownDeck;
    bool rowsLoaded = false;
    if (shownID_ != before || shownDeck_ != deckBefore) {
        // Another deck shows: its own rows, no sheet or confirmation of the last one.
        closeEdit();
        setConfirmDelete(false);
        if (cards_)
            cards_->setShowAll(false);
        rowsLoaded = loadRows();
    }

    const MixShare::Weights weights = weightsOf(deckList_);
    const QSet<QString> enabled = enabledIDs(deckList_);
    // Worked out once for all decks, so the list and the header below show the same share. A deck
    // without an entry shows 0.
    const MixShare::Shares shares = MixShare::shares(weights, enabled);

    QVariantList deckRows;
    for (const Deck* deck : std::as_const(deckList_)) {
        deckRows.append(QVariantMap{
            {QStringLiteral("id"), deck->id()},
            {QStringLiteral("name"), deck->name()},
            {QStringLiteral("colour"), deck->colorHex()},
            {QStringLiteral("position"),
             DeckTexts::positionText(*deck) + dot + DeckTexts::modeText(deck->answerMode())},
            {QStringLiteral("share"), shares.value(deck->id(), 0)},
            {QStringLiteral("enabled"), deck->enabled()},
            {QStringLiteral("selected"), deck == shownDeck}});
    }
    deckRows_->setRows(deckRows);

    // Without a shown deck this map and the strip stay empty, which also empties the group and
    // tile models below.
    shown_.clear();
    Strip strip;
    if (shownDeck) {
        // Rows just read hold every card of the deck.
        qint64 cardCount = rowsLoaded ? cards_->totalCount() : 0;
        // The store is asked for the count when the table was not loaded in this pass. If that
        // fails, the count stays 0 and the error is shown.
        try {
            if (!rowsLoaded)
                cardCount = context().count(
                    Card::schema(), FetchRequest().where(QStringLiteral("deck"), shownDeck->persistentId()));
        } catch (const std::exception& e) {
            showError(QString::fromUtf8(e.what()));
        }
        // "adjustable" needs a second enabled deck to trade share with. "answerMode" is 1 for
        // multiple choice and 0 for typed, the same positions setAnswerMode() takes.
        shown_ = {{QStringLiteral("id"), shownDeck->id()},
                  {QStringLiteral("name"), shownDeck->name()},
                  {QStringLiteral("summary"), DeckTexts::summary(*shownDeck, cardCount, services_->desktop().calendar(), LocalFormat::user())},
                  {QStringLiteral("enabled"), shownDeck->enabled()},
                  {QStringLiteral("share"), shares.value(shownDeck->id(), 0)},
                  {QStringLiteral("adjustable"), enabled.size() > 1},
                  {QStringLiteral("answerMode"),
                   shownDeck->answerMode() == AnswerMode::multipleChoice ? 1 : 0},
                  {QStringLiteral("promptFont"), shownDeck->promptFont().value_or(QString())},
};
        strip = stripOf(*shownDeck);
        shown_.insert(QStringLiteral("strip"), strip.shown);
    }
    unitGroups_->setRows(strip.groups);
    unitTiles_->setRows(strip.tiles);

    QVariantList curated;
    const QHash<QString, QString> summaries =
        curatedFolder_.isEmpty() ? CuratedSet::summaries() : CuratedSet::summariesIn(curatedFolder_);
    // "on" means that a deck with the set's id is in the store, whether or not that deck is
    // enabled.
    for (const CuratedSet& set : CuratedSet::catalogue()) {
        curated.append(QVariantMap{{QStringLiteral("id"), set.id},
                                    {QStringLiteral("name"), set.name},
                                    {QStringLiteral("description"), set.description},
                                    {QStringLiteral("colour"), set.colourHex},
                                    {QStringLiteral("summary"), summaries.value(set.id)},
                                    {QStringLiteral("on"), deckWithID(set.id) != nullptr}});
    }
    curatedRows_->setRows(curated);

    emit decksChanged();

    // A card that is gone (its deck deleted, here or elsewhere) closes its sheet.
    if (editingCard_ && (!editingCard_->isInserted() || editingCard_->isDeleted() ||
                         !deckWithID(editingCard_->deckID())))
        closeEdit();
}

// With no deck shown it loads id 0, which empties the table. False means no table or a failed
// read, and tells refresh() not to take its card count from the table.
bool DecksModel::loadRows() {
    if (!cards_)
        return false;
    const Deck* deck = deckWithID(shownID_);
    try {
        cards_->load(deck ? deck->persistentId() : 0, deck ? deck->unitLabel() : QString(),
                     deck ? deck->promptFont().value_or(QString()) : QString());
        return true;
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return false;
    }
}

// Resets the sheet, the confirmation and the row limit itself, since refresh() does so only when
// the shown deck changes.
void DecksModel::selectionChanged() {
    closeEdit();
    setConfirmDelete(false);
    if (cards_)
        cards_->setShowAll(false);
    const QString before = shownID_;
    refresh();
    // refresh() has already loaded the rows if another deck came to show. If the same one stays,
    // as when the default deck is clicked, they are read again here.
    if (shownID_ == before)
        loadRows();
}

// Compares with the explicit selection and not the shown deck, so clicking the deck shown by
// default still pins it.
void DecksModel::select(const QString& deckID) {
    if (selectedID_ == deckID)
        return;
    selectedID_ = deckID;
    selectionChanged();
}

void DecksModel::openBuilder() {
    if (!services_)
        return;
    // The section and the empty edit target are both in place when advanceNavigation() runs.
    services_->setRequestedSection(MainSection::deckBuilder);
    services_->setDeckBuilderEditing(std::nullopt);
    services_->advanceNavigation();
}

void DecksModel::startImport() {
    if (services_)
        services_->queueImport(ImportKind::deck, std::nullopt);
}

void DecksModel::editInBuilder(const QString& deckID) {
    if (!services_ || !deckWithID(deckID))
        return;
    services_->setDeckBuilderEditing(deckID);
    services_->setRequestedSection(MainSection::deckBuilder);
    services_->advanceNavigation();
}

// The first call only raises the confirmation and the second deletes. The flag holds no deck id;
// refresh() lowers it when another deck comes to show.
void DecksModel::deleteTapped(const QString& deckID) {
    if (!confirmDelete_) {
        setConfirmDelete(true);
        return;
    }
    Deck* deck = deckWithID(deckID);
    if (!deck)
        return;
    // Copied now because the message needs the name after the record is removed.
    const QString name = deck->name();
    // Lowered before the save, so a refused deletion has to be confirmed afresh.
    setConfirmDelete(false);
    // Nothing is reported deleted until the store says so; a refused save
    // leaves the deck in place and shown.
    if (!commit([&] { context().remove(deck); }))
        return;
    setMessage(name + QStringLiteral(" deleted."));
    // An explicit selection is dropped so that refresh() chooses the default deck. Without one,
    // the default rule was already in force.
    if (!selectedID_.isEmpty()) {
        selectedID_.clear();
        selectionChanged();
    }
}

void DecksModel::setDeckEnabled(const QString& deckID, bool enabled) {
    Deck* deck = deckWithID(deckID);
    // A refused save returns here and keeps the builder's report on screen.
    if (!deck || !commit([&] { deck->setEnabled(enabled); }))
        return;
    // The builder's report of a new deck asks for this; once done it is stale.
    if (enabled && services_ && services_->lastMessage())
        services_->setLastMessage(std::nullopt);
}

// A share depends on the weights of the other decks too, so changing one may rewrite several. They
// are saved in one unit of work, so a failure cannot leave a half-adjusted mix.
void DecksModel::applyShare(const QString& deckID, int percent) {
    Deck* target = deckWithID(deckID);
    if (!target || !services_)
        return;
    // The deck shown by default could change as its weight moves; a drag of
    // its share keeps it shown, so every step acts on the same deck.
    if (selectedID_.isEmpty() && shownID_ == deckID)
        selectedID_ = deckID;
    // Calculated in full from the current list before any deck is altered.
    const MixShare::Weights weights =
        MixShare::setShare(deckID, percent, weightsOf(deckList_), enabledIDs(deckList_));
    commit([&] {
        for (Deck* deck : std::as_const(deckList_)) {
            if (weights.contains(deck->id()))
                deck->setMixWeight(weights.value(deck->id()));
        }
    });
    // Runs whether or not the save succeeded.
    services_->reloadState();
}

void DecksModel::setAnswerMode(const QString& deckID, int position) {
    if (Deck* deck = deckWithID(deckID))
        commit([&] {
            // Any position other than 1 means typed.
            deck->setAnswerMode(position == 1 ? AnswerMode::multipleChoice : AnswerMode::typed);
        });
}

void DecksModel::makeCurrent(const QString& deckID, qint64 unitIndex) {
    Deck* deck = deckWithID(deckID);
    if (!deck)
        return;
    const QDateTime now = services_->desktop().clock.now();
    commit([&] { deck->setCurrentUnit(unitIndex, now); });
    // The save's refresh keeps the loaded rows while the same deck shows, so the table's order and
    // ratios are read again here. This also happens after a refused save.
    loadRows();
}

// The picker closes even if the change was refused; the error is then what tells the user.
void DecksModel::pickUnit(const QString& deckID, qint64 unitIndex) {
    makeCurrent(deckID, unitIndex);
    setUnitPickerOpen(false);
}

// Lasts until another deck shows or the selection changes, when the table goes back to its row
// limit.
void DecksModel::showAllRows() {
    if (cards_)
        cards_->setShowAll(true);
}
