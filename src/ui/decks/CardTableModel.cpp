/*
 * Serves a deck's cards to a view as a list, with the texts read late. load() fetches the order
 * and the ratios for the whole deck, while shownAt() fetches a card's texts when a role or a
 * sample first needs them and keeps them in shown_. rowCount() applies the limit unless showAll_
 * is set, and the other methods take their range from it.
 */
#include "ui/decks/CardTableModel.h"

#include "ui/decks/CardColumns.h"
#include "ui/decks/DeckTexts.h"

namespace {
constexpr qsizetype shownKept = 400;
const QString dot = QStringLiteral(" \u00B7 ");
} // namespace

CardTableModel::CardTableModel(ModelContext& context, QObject* parent)
    : QAbstractListModel(parent), context_(context) {}

int CardTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return showAll_ ? int(rows_.size()) : int(std::min<qsizetype>(rows_.size(), limit));
}

// The row must lie within rows_. The pointer leads into the cache, so use it before the next call,
// which may clear or grow shown_; null means that the card could not be read or is gone.
const CardRows::Shown* CardTableModel::shownAt(int row) const {
    const CardRows::Row& r = rows_[row];
    auto found = shown_.constFind(r.id);
    if (found != shown_.constEnd())
        return &*found;
    std::optional<CardRows::Shown> read;
    try {
        read = CardRows::shown(context_, r.key);
    } catch (const std::exception&) {
        return nullptr; // drawn empty; the next refresh reads it again
    }
    if (!read)
        return nullptr;
    // Drops the whole cache at 400 entries instead of tracking which are oldest; rows still in
    // view are read again when asked for.
    if (shown_.size() >= shownKept)
        shown_.clear();
    return &*shown_.insert(r.id, *read);
}

QVariant CardTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CardRows::Row& row = rows_[index.row()];
    // These roles need only the loaded row, so they cause no fetch.
    switch (role) {
    case KeyRole:
        return row.key;
    case RatioRole:
        return row.ratio;
    case MissTextRole:
        return DeckTexts::missPercent(row.ratio);
    case MissColourRole:
        return DeckTexts::missColour(row.ratio);
    case HighlightedRole:
        // The first row is highlighted whatever is being edited.
        return index.row() == 0 || row.key == editingKey_;
    default:
        break;
    }
    const CardRows::Shown* shown = shownAt(index.row());
    if (!shown)
        return QString();
    switch (role) {
    case PromptRole:
        return shown->prompt;
    case AnswersRole:
        return shown->answers.join(dot);
    case UnitRole:
        return DeckTexts::shortUnitLabel(unitLabel_, shown->unitIndex);
    case SeenRole:
        return QString::number(shown->seen) + QStringLiteral(" / ") + QString::number(shown->missed);
    default:
        return {};
    }
}

QHash<int, QByteArray> CardTableModel::roleNames() const {
    return {{KeyRole, "key"},           {PromptRole, "prompt"},       {AnswersRole, "answers"},
            {UnitRole, "unit"},         {RatioRole, "ratio"},         {MissTextRole, "missText"},
            {MissColourRole, "missColour"}, {SeenRole, "seenText"}, {HighlightedRole, "highlighted"}};
}

void CardTableModel::load(qint64 deckId, const QString& unitLabel, const QString& promptFont) {
    beginResetModel();
    rows_.clear();
    shown_.clear();
    unitLabel_ = unitLabel;
    promptFont_ = promptFont;
    try {
        // Deck id 0 stands for no deck and leaves the table empty.
        if (deckId != 0)
            rows_ = CardRows::load(context_, deckId);
    } catch (...) {
        // The reset has to be closed on failure too, or views would stay in the middle of it. The
        // rows are empty by then, and the caller still gets the error.
        endResetModel();
        emit rowsChanged();
        emit samplesChanged();
        throw;
    }
    endResetModel();
    emit rowsChanged();
    emit samplesChanged();
}

void CardTableModel::setShowAll(bool all) {
    if (showAll_ == all)
        return;
    // rowCount() depends on showAll_, so it is taken on both sides of the change.
    const int before = rowCount();
    showAll_ = all;
    const int after = rowCount();
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        endRemoveRows();
    }
    emit rowsChanged();
}

void CardTableModel::setEditingKey(const QString& key) {
    if (editingKey_ == key)
        return;
    editingKey_ = key;
    // Covers the whole range, since the row that loses the highlight and the one that gains it are
    // not looked up.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {HighlightedRole});
}

// Only the texts are read anew; order and ratios stay as load() left them.
void CardTableModel::refreshShown() {
    shown_.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
    emit samplesChanged();
}

QStringList CardTableModel::samplePrompts() const {
    QStringList texts;
    // Stays within the limit even when all rows are shown, so sampling a large deck does not fetch
    // every card.
    for (int row = 0; row < std::min<int>(rowCount(), limit); ++row) {
        // Unreadable cards are left out, so a position in the list need not match a row.
        if (const CardRows::Shown* shown = shownAt(row))
            texts.append(shown->prompt);
    }
    return texts;
}

QStringList CardTableModel::sampleAnswers() const {
    QStringList texts;
    for (int row = 0; row < std::min<int>(rowCount(), limit); ++row) {
        // Joined as for AnswersRole, so a sample is the text its row shows.
        if (const CardRows::Shown* shown = shownAt(row))
            texts.append(shown->answers.join(dot));
    }
    return texts;
}

qreal CardTableModel::promptWidth(qreal room, qreal promptNeed, qreal answersNeed) const {
    // Leaves promptLeast at its default of 160 points.
    return CardColumns::promptWidth(room, promptNeed, answersNeed);
}
