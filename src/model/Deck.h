#pragma once

#include "db/Record.h"
#include "model/Card.h"
#include "values/DeckFileGroup.h"
#include "values/Enumerations.h"

#include <QSet>

#include <optional>

class Unit;

// One deck of flashcards: its units (weeks or chapters, one of them current)
// and its cards hang off it and are deleted with it.
class Deck : public Record {
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString unitLabel READ unitLabel WRITE setUnitLabel NOTIFY changed)
    Q_PROPERTY(
        qint64 currentUnitIndex READ currentUnitIndex WRITE setCurrentUnitIndex NOTIFY changed)
    Q_PROPERTY(double mixWeight READ mixWeight WRITE setMixWeight NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(QString answerModeRaw READ answerModeRaw WRITE setAnswerModeRaw NOTIFY changed)
    Q_PROPERTY(QDateTime importedAt READ importedAt WRITE setImportedAt NOTIFY changed)
    Q_PROPERTY(QDateTime updatedAt READ updatedAt WRITE setUpdatedAt NOTIFY changed)
    Q_PROPERTY(QString colorHex READ colorHex WRITE setColorHex NOTIFY changed)

public:
    enum Field {
        fId,
        fName,
        fKind,
        fUnitLabel,
        fPromptFont,
        fCurrentUnitIndex,
        fMixWeight,
        fEnabled,
        fAnswerModeRaw,
        fImportedAt,
        fUpdatedAt,
        fColorHex,
        fGroupsData
    };
    static const RecordSchema& schema();
    static inline const QString defaultColorHex = QStringLiteral("#397097");

    Deck(const QString& id, const QString& name, const QString& kind, const QString& unitLabel,
         const std::optional<QString>& promptFont, qint64 currentUnitIndex, double mixWeight,
         bool enabled, AnswerMode answerMode, const QDateTime& importedAt);

    QString id() const { return textAt(fId); }
    void setId(const QString& v) { setValue(fId, v); }
    QString name() const { return textAt(fName); }
    void setName(const QString& v) { setValue(fName, v); }
    QString kind() const { return textAt(fKind); }
    void setKind(const QString& v) { setValue(fKind, v); }
    QString unitLabel() const { return textAt(fUnitLabel); }
    void setUnitLabel(const QString& v) { setValue(fUnitLabel, v); }
    std::optional<QString> promptFont() const { return optionalTextAt(fPromptFont); }
    void setPromptFont(const std::optional<QString>& v) { setValue(fPromptFont, optionalValue(v)); }
    qint64 currentUnitIndex() const { return integerAt(fCurrentUnitIndex); }
    void setCurrentUnitIndex(qint64 v) { setValue(fCurrentUnitIndex, v); }
    double mixWeight() const { return realAt(fMixWeight); }
    void setMixWeight(double v) { setValue(fMixWeight, v); }
    bool enabled() const { return booleanAt(fEnabled); }
    void setEnabled(bool v) { setValue(fEnabled, v); }
    QString answerModeRaw() const { return textAt(fAnswerModeRaw); }
    void setAnswerModeRaw(const QString& v) { setValue(fAnswerModeRaw, v); }
    QDateTime importedAt() const { return dateAt(fImportedAt); }
    void setImportedAt(const QDateTime& v) { setValue(fImportedAt, v); }
    QDateTime updatedAt() const { return dateAt(fUpdatedAt); }
    void setUpdatedAt(const QDateTime& v) { setValue(fUpdatedAt, v); }
    QString colorHex() const { return textAt(fColorHex); }
    void setColorHex(const QString& v) { setValue(fColorHex, v); }
    std::optional<QByteArray> groupsData() const { return optionalBytesAt(fGroupsData); }
    void setGroupsData(const std::optional<QByteArray>& v) {
        setValue(fGroupsData, optionalValue(v));
    }

    QList<Unit*> units() const;
    void addUnit(Unit* unit);
    // Every card as a record: for screens and edits. A draw reads cardDrawValues.
    QList<Card*> cards() const;
    void addCard(Card* card);
    // The draw values of the deck's cards, in their order, read once and kept
    // until a card of the deck changes. Throws the fetch's error.
    const QList<Card::DrawValues>& cardDrawValues() const;
    // Whether a card lies outside the given units, read from the index (pending
    // changes included) and kept until a card of the deck changes. Throws the
    // fetch's error.
    bool hasCardOutside(const QSet<qint64>& unitIndices) const;

    // Only "multipleChoice" reads as multiple choice.
    AnswerMode answerMode() const;
    void setAnswerMode(AnswerMode mode);
    // The unit groups kept in groupsData; bytes that do not decode read as none.
    QList<DeckFileGroup> groups() const;
    void setGroups(const QList<DeckFileGroup>& groups);
    // The units by ascending index (the stored list is not reordered).
    QList<Unit*> sortedUnits() const;
    // The index of the unit just before the current one, if there is one.
    std::optional<qint64> previousUnitIndex() const;
    // The groups, with one more group ("" when there are no groups, else
    // "Other") for the units no group names.
    QList<DeckFileGroup> effectiveGroups() const;
    // Makes unit `index` current, restamps every unit's status, and sets updatedAt.
    void setCurrentUnit(qint64 index, const QDateTime& now);

protected:
    void linkedRecordsChanged(const Relation& relation) override;

private:
    Deck();

    mutable std::optional<QList<Card::DrawValues>> cardDrawValues_;
    mutable std::optional<QPair<QSet<qint64>, bool>>
        cardOutside_; // the units asked about, the answer
};
