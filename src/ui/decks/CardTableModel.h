#pragma once

#include "ui/decks/CardRows.h"

#include <QAbstractListModel>
#include <QHash>
#include <QtQml/qqmlregistration.h>

class ModelContext;

// The card table's rows for a ListView: the order and ratios read once per
// reload, each row's shown fields read by query only when the view asks for
// them (kept for the rows on screen), so a deck of any size costs a number per
// card. At most 80 rows until all are asked for.
class CardTableModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by DecksModel")
    Q_PROPERTY(int totalCount READ totalCount NOTIFY rowsChanged)
    Q_PROPERTY(bool showAll READ showAll NOTIFY rowsChanged)
    Q_PROPERTY(QString promptFont READ promptFont NOTIFY rowsChanged)
    // The prompts and answers of the first rows (at most `limit`), by which the
    // table shares its width between those two columns.
    Q_PROPERTY(QStringList samplePrompts READ samplePrompts NOTIFY samplesChanged)
    Q_PROPERTY(QStringList sampleAnswers READ sampleAnswers NOTIFY samplesChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        PromptRole,
        AnswersRole,
        UnitRole,
        RatioRole,
        MissTextRole,
        MissColourRole,
        SeenRole,
        HighlightedRole,
    };
    static constexpr int limit = 80;

    explicit CardTableModel(ModelContext& context, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The deck's rows afresh (none for deck id 0). Throws the fetch's error
    // and then shows no rows.
    void load(qint64 deckId, const QString& unitLabel, const QString& promptFont);
    void setShowAll(bool all);
    bool showAll() const { return showAll_; }
    int totalCount() const { return int(rows_.size()); }
    QString promptFont() const { return promptFont_; }
    // The key of the card being edited, whose row is highlighted.
    void setEditingKey(const QString& key);
    // The shown fields are read again (a card changed).
    void refreshShown();
    const QList<CardRows::Row>& rows() const { return rows_; }
    QStringList samplePrompts() const;
    QStringList sampleAnswers() const;
    // The prompt column's width in the room the other columns leave.
    Q_INVOKABLE qreal promptWidth(qreal room, qreal promptNeed, qreal answersNeed) const;

signals:
    void rowsChanged();
    void samplesChanged();

private:
    const CardRows::Shown* shownAt(int row) const;

    ModelContext& context_;
    QList<CardRows::Row> rows_;
    QString unitLabel_;
    QString promptFont_;
    QString editingKey_;
    bool showAll_ = false;
    // Rows the view asked for lately; cleared whenever it grows large.
    mutable QHash<qint64, CardRows::Shown> shown_;
};
