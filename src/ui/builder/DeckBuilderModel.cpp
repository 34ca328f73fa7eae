/*
 * Holds a deck while it is being built and turns it into a deck file. Setters store a field and
 * signal a change, and those signals also refresh the subtitle and the prompts. A pasted file goes
 * through validate(), which hands a passing one to adopt(); that fills the same fields hand edits
 * fill. makeFile() reads them back, adds units the cards need and takes the id from deckID(),
 * which weighs the edited deck, the adopted file and the title in that order. reset() returns it
 * all to the starting state.
 */
#include "ui/builder/DeckBuilderModel.h"

#include "formats/PromptTemplates.h"

#include <QSet>

#include <algorithm>

DeckBuilderModel::DeckBuilderModel(std::function<QDateTime()> now, QObject* parent)
    : QObject(parent), now_(std::move(now)) {
    // The subtitle and the prompt follow the fields they are made of.
    for (auto signal : {&DeckBuilderModel::stepChanged, &DeckBuilderModel::titleChanged,
                        &DeckBuilderModel::identityChanged})
        connect(this, signal, this, &DeckBuilderModel::subtitleChanged);
    // The identity is in this list because the build prompt contains deckID(), which changes with
    // the edited deck and the source id.
    for (auto signal : {&DeckBuilderModel::titleChanged, &DeckBuilderModel::unitLabelChanged,
                        &DeckBuilderModel::answerModeChanged, &DeckBuilderModel::identityChanged})
        connect(this, signal, this, &DeckBuilderModel::promptChanged);
}

// Without a checker the id is returned as it is. With "verbs" and "verbs-2" taken, n = 2 is
// refused and n = 3 gives "verbs-3". The loop has no upper bound, so `taken` must refuse some
// candidate sooner or later.
QString DeckBuilderModel::freeID(const QString& id, const IDTaken& taken) {
    if (!taken || !taken(id))
        return id;
    for (qint64 n = 2;; ++n) {
        const QString candidate = id + u'-' + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
}

// The range is tested on the full 64-bit number before the cast, so a stored 4 or -1 gives none
// instead of a Step without a name. The bounds must follow the enum when a step is added.
std::optional<DeckBuilderModel::Step> DeckBuilderModel::stepFromRaw(qint64 raw) {
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return Step(raw);
}

// For a text of blanks only, `start` runs up to `end`, the second loop does not run and the result
// is empty. For " \ta b " the bounds become 2 and 5, which leaves "a b" with its inner space.
QString DeckBuilderModel::blankTrimmed(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// --- Fields ---

void DeckBuilderModel::setStep(Step step) {
    if (step_ == step)
        return;
    step_ = step;
    emit stepChanged();
}

void DeckBuilderModel::setStepValue(int raw) {
    // A number outside the steps is dropped without a signal, so the step shown stays.
    if (const auto step = stepFromRaw(raw))
        setStep(*step);
}

void DeckBuilderModel::setTitle(const QString& title) {
    if (title_ == title)
        return;
    title_ = title;
    emit titleChanged();
}

void DeckBuilderModel::setUnitLabel(const QString& label) {
    if (unitLabel_ == label)
        return;
    unitLabel_ = label;
    emit unitLabelChanged();
}

void DeckBuilderModel::setAnswerMode(AnswerMode mode) {
    if (answerMode_ == mode)
        return;
    answerMode_ = mode;
    emit answerModeChanged();
}

void DeckBuilderModel::setPasted(const QString& text) {
    if (pasted_ == text)
        return;
    pasted_ = text;
    emit pastedChanged();
}

void DeckBuilderModel::setAttempts(qint64 attempts) {
    if (attempts_ == attempts)
        return;
    attempts_ = attempts;
    // The attempt count has no signal of its own; it is announced together with the check's
    // result.
    emit validationChanged();
}

void DeckBuilderModel::setCards(const QList<DeckFile::Card>& cards) {
    if (cards_ == cards)
        return;
    cards_ = cards;
    emit cardsChanged();
}

void DeckBuilderModel::setUnits(const QList<DeckFile::Unit>& units) {
    if (units_ == units)
        return;
    units_ = units;
    emit unitsChanged();
}

void DeckBuilderModel::setGroups(const QList<DeckFile::Group>& groups) {
    // No signal here: none of the properties or texts of the model is made from the groups.
    groups_ = groups;
}

void DeckBuilderModel::setEditingRow(const std::optional<qint64>& row) {
    if (editingRow_ == row)
        return;
    editingRow_ = row;
    emit editingRowChanged();
}

void DeckBuilderModel::setMessage(const std::optional<QString>& message) {
    if (message_ == message)
        return;
    message_ = message;
    emit messageChanged();
}

void DeckBuilderModel::setEditingDeckID(const std::optional<QString>& id) {
    if (editingDeckID_ == id)
        return;
    editingDeckID_ = id;
    emit identityChanged();
}

void DeckBuilderModel::setSourceID(const std::optional<QString>& id, bool namedByFile) {
    // The id and the flag are compared as a pair, since the flag alone can change deckID(): a
    // taken "verbs" stays "verbs" when the file named it and becomes "verbs-2" when it did not.
    if (sourceID_ == id && sourceNamedByFile_ == namedByFile)
        return;
    sourceID_ = id;
    sourceNamedByFile_ = namedByFile;
    emit identityChanged();
}

// --- Texts ---

QString DeckBuilderModel::deckID() const {
    // An edited deck's id is taken by that very deck, so it must not pass through freeID(), which
    // would add a suffix and make it a different deck.
    if (editingDeckID_)
        return *editingDeckID_;
    if (sourceID_ && !sourceID_->isEmpty())
        return sourceNamedByFile_ ? *sourceID_ : freeID(*sourceID_, idTaken_);
    // The slug is worked out afresh on each call, so the id follows the title, the clock and the
    // stored decks until a source id is set.
    return freeID(DeckValidator::slug(title_, now_()), idTaken_);
}

QString DeckBuilderModel::subtitle() const {
    if (step_ == Step::choose)
        return QStringLiteral(
            "Select from curated sets of questions and answers or build your own");
    if (editingDeckID_)
        return QStringLiteral("Editing · ") + title_;
    return title_.isEmpty() ? QStringLiteral("Build my own")
                            : QStringLiteral("Build my own · ") + title_;
}

QString DeckBuilderModel::buildPrompt() const {
    return PromptTemplates::deckBuildPrompt(PromptTemplates::deck(), deckID(), title_, unitLabel_,
                                            answerMode_, PromptTemplates::deckSchema());
}

// Before the first check there is no result, and the prompt is made with an empty list of
// problems.
QString DeckBuilderModel::fixupPrompt() const {
    return PromptTemplates::deckFixupPrompt(
        PromptTemplates::deck(), title_, unitLabel_, answerMode_,
        validation_ ? validation_->problems : QList<DeckValidator::Problem>{});
}

// --- The check ---

void DeckBuilderModel::validate() {
    // Counted before the check, so a failed check is an attempt too.
    attempts_ += 1;
    // Read once, before adopt(): adopting may change the title and the source id, and with them
    // what deckID() returns.
    const QString asked = deckID();
    validation_ = DeckValidator::validate(pasted_, asked, title_, unitLabel_, answerMode_);
    // A check without a file leaves the cards and fields as they were. Adopting comes before the
    // signal, so whoever reacts to it already sees the new cards.
    if (validation_->file)
        adopt(*validation_->file, asked);
    emit validationChanged();
}

// Replaces the cards, units, groups and unit label outright, but keeps the title when the file has
// no name and the answer mode when it gives none. If "verbs-2" was asked for and the file says
// "verbs-2", the id counts as the builder's own; if it says "verbs", it counts as named by the
// file. While a stored deck is edited, the file's id is ignored.
void DeckBuilderModel::adopt(const DeckFile& file, const QString& asked) {
    setCards(file.cards);
    setUnits(file.units.value_or(QList<DeckFile::Unit>{}));
    setGroups(file.groups.value_or(QList<DeckFile::Group>{}));
    if (!file.name.isEmpty())
        setTitle(file.name);
    setUnitLabel(file.unitLabel);
    if (file.answerMode)
        setAnswerMode(*file.answerMode);
    // The id the builder asked for is its own (free of the stored decks'),
    // unless it was already a file's; any other id the file names itself.
    if (!editingDeckID_)
        setSourceID(file.id, file.id != asked || (sourceNamedByFile_ && sourceID_ == file.id));
    // Not editable through the model; they are carried along so that makeFile() can write them
    // back.
    kind_ = file.kind;
    promptFont_ = file.promptFont;
    currentUnit_ = file.currentUnit;
}

// --- Cards and units ---

QString DeckBuilderModel::defaultUnitLabel(qint64 index) const {
    return unitLabel_ + u' ' + QString::number(index);
}

void DeckBuilderModel::addCard() {
    // A new card joins the first unit in list order, or unit 1, which is created below if there
    // are no units.
    const qint64 unit = units_.isEmpty() ? 1 : units_.front().index;
    // The unit is added and announced before the card, so no listener finds a card whose unit is
    // missing from the list.
    if (units_.isEmpty()) {
        units_.append(DeckFile::Unit{1, defaultUnitLabel(1)});
        emit unitsChanged();
    }
    DeckFile::Card card;
    card.id = nextCardID();
    card.unit = unit;
    card.answer = QString();
    cards_.append(card);
    emit cardsChanged();
    // Set after the append, so the row points at the new last card.
    setEditingRow(cards_.size() - 1);
}

QString DeckBuilderModel::nextCardID() const {
    QSet<QString> taken;
    for (const DeckFile::Card& card : cards_)
        taken.insert(card.id);
    // Starts above the count and climbs past taken ids, so gaps lower down are not filled: cards
    // "1" and "3" give n = 3, which is taken, and then "4".
    qint64 n = cards_.size() + 1;
    while (taken.contains(QString::number(n)))
        ++n;
    return QString::number(n);
}

// Counts on from the highest index, not from the number of units: units 1, 2 and 5 are followed by
// 6.
void DeckBuilderModel::addUnit() {
    qint64 highest = 0;
    for (const DeckFile::Unit& unit : units_)
        highest = std::max(highest, unit.index);
    const qint64 n = units_.isEmpty() ? 1 : highest + 1;
    units_.append(DeckFile::Unit{n, defaultUnitLabel(n)});
    emit unitsChanged();
}

void DeckBuilderModel::removeCard(qint64 index) {
    if (index < 0 || index >= cards_.size())
        return;
    cards_.removeAt(index);
    emit cardsChanged();
    // Rows after the removed one move up by one, so a kept editing row could point at another card
    // or past the end.
    setEditingRow(std::nullopt);
}

QString DeckBuilderModel::unitName(qint64 index) const {
    for (const DeckFile::Unit& unit : units_) {
        if (unit.index == index)
            return unit.label ? *unit.label : defaultUnitLabel(index);
    }
    return defaultUnitLabel(index);
}

// --- The deck file ---

std::optional<DeckFile> DeckBuilderModel::builtFile() const {
    // All or nothing: one card with a blank prompt or no answers withholds the whole file, and so
    // does an empty card list.
    if (cards_.isEmpty())
        return std::nullopt;
    for (const DeckFile::Card& card : cards_) {
        if (blankTrimmed(card.prompt).isEmpty() || card.allAnswers().isEmpty())
            return std::nullopt;
    }
    return makeFile(cards_);
}

DeckFile DeckBuilderModel::makeFile(const QList<DeckFile::Card>& cards) const {
    // Works on a copy, so units added for the file do not appear in the builder. Since the copy
    // grows during the loop, two cards in a missing unit 3 add "Week 3" once.
    QList<DeckFile::Unit> units = units_;
    for (const DeckFile::Card& card : cards) {
        const bool known = std::any_of(units.cbegin(), units.cend(), [&](const DeckFile::Unit& u) {
            return u.index == card.unit;
        });
        if (!known)
            units.append(DeckFile::Unit{card.unit, defaultUnitLabel(card.unit)});
    }
    // Sorted before the current unit is chosen below, so the fallback is the unit with the lowest
    // index.
    std::stable_sort(
        units.begin(), units.end(),
        [](const DeckFile::Unit& a, const DeckFile::Unit& b) { return a.index < b.index; });

    DeckFile file;
    file.version = DeckFile::currentVersion;
    file.id = deckID();
    file.name = title_.isEmpty() ? QStringLiteral("Untitled deck") : title_;
    file.kind = kind_;
    file.unitLabel = unitLabel_;
    file.promptFont = promptFont_;
    file.answerMode = answerMode_;
    file.units = units;
    file.currentUnit = currentUnit_;
    if (!file.currentUnit && !units.isEmpty())
        file.currentUnit = units.front().index;
    if (!groups_.isEmpty())
        file.groups = groups_;
    file.cards = cards;
    return file;
}

// Applies the same two tests as builtFile(), prompt first, and numbers the cards from 1. An empty
// list does not promise a file: with no cards there are no problems either.
QStringList DeckBuilderModel::cardProblems() const {
    QStringList problems;
    for (qsizetype i = 0; i < cards_.size(); ++i) {
        const QString number = QString::number(i + 1);
        if (blankTrimmed(cards_.at(i).prompt).isEmpty())
            problems.append(QStringLiteral("Card ") + number + QStringLiteral(" has no prompt"));
        else if (cards_.at(i).allAnswers().isEmpty())
            problems.append(QStringLiteral("Card ") + number + QStringLiteral(" has no answer"));
    }
    return problems;
}

// --- Reset ---

void DeckBuilderModel::reset() {
    setStep(Step::choose);
    setTitle(QString());
    setUnitLabel(QStringLiteral("Week"));
    setAnswerMode(AnswerMode::typed);
    setPasted(QString());
    // Both are cleared under one signal, which is sent only if there was something to clear.
    if (attempts_ != 0 || validation_) {
        attempts_ = 0;
        validation_.reset();
        emit validationChanged();
    }
    setCards({});
    setUnits({});
    setGroups({});
    setEditingDeckID(std::nullopt);
    // Cut loose from the old draft: otherwise the next save would overwrite it with unrelated
    // work.
    draftID_.reset();
    setEditingRow(std::nullopt);
    setMessage(std::nullopt);
    setSourceID(std::nullopt, false);
    kind_.reset();
    promptFont_.reset();
    currentUnit_.reset();
}
