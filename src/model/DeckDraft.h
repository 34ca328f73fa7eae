#pragma once

#include "values/Enumerations.h"
#include "db/Record.h"

#include <QByteArray>

#include <optional>

// The deck builder's work in progress, kept so the user can leave the builder
// and come back. It belongs to no deck: editingDeckID is a text link that
// nothing keeps valid.
class DeckDraft : public Record {
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString unitLabel READ unitLabel WRITE setUnitLabel NOTIFY changed)
    Q_PROPERTY(QString answerModeRaw READ answerModeRaw WRITE setAnswerModeRaw NOTIFY changed)
    Q_PROPERTY(qint64 step READ step WRITE setStep NOTIFY changed)
    // Optional fields: none is an undefined value.
    Q_PROPERTY(QVariant fileData READ fileDataValue WRITE setFileDataValue NOTIFY changed)
    Q_PROPERTY(QString pasted READ pasted WRITE setPasted NOTIFY changed)
    Q_PROPERTY(qint64 attempts READ attempts WRITE setAttempts NOTIFY changed)
    Q_PROPERTY(
        QVariant editingDeckID READ editingDeckIDValue WRITE setEditingDeckIDValue NOTIFY changed)
    Q_PROPERTY(QDateTime updatedAt READ updatedAt WRITE setUpdatedAt NOTIFY changed)

public:
    enum Field {
        fId, fTitle, fUnitLabel, fAnswerModeRaw, fStep, fFileData, fPasted, fAttempts,
        fEditingDeckID, fUpdatedAt
    };
    static const RecordSchema& schema();

    // A draft with no deck file, nothing pasted and no attempts.
    DeckDraft(const QString& id, const QString& title, const QString& unitLabel,
              AnswerMode answerMode, qint64 step, const std::optional<QString>& editingDeckID,
              const QDateTime& updatedAt);

    QString id() const { return textAt(fId); }
    void setId(const QString& v) { setValue(fId, v); }
    QString title() const { return textAt(fTitle); }
    void setTitle(const QString& v) { setValue(fTitle, v); }
    QString unitLabel() const { return textAt(fUnitLabel); }
    void setUnitLabel(const QString& v) { setValue(fUnitLabel, v); }
    QString answerModeRaw() const { return textAt(fAnswerModeRaw); }
    void setAnswerModeRaw(const QString& v) { setValue(fAnswerModeRaw, v); }
    // The builder's step number, kept as written; the builder reads numbers
    // outside its steps as the title step.
    qint64 step() const { return integerAt(fStep); }
    void setStep(qint64 v) { setValue(fStep, v); }
    // The deck built so far as deck-file JSON; none while it has no cards.
    std::optional<QByteArray> fileData() const { return optionalBytesAt(fFileData); }
    void setFileData(const std::optional<QByteArray>& v) { setValue(fFileData, optionalValue(v)); }
    QVariant fileDataValue() const { return value(fFileData); }
    void setFileDataValue(const QVariant& v) { setValue(fFileData, v); }
    QString pasted() const { return textAt(fPasted); }
    void setPasted(const QString& v) { setValue(fPasted, v); }
    qint64 attempts() const { return integerAt(fAttempts); }
    void setAttempts(qint64 v) { setValue(fAttempts, v); }
    std::optional<QString> editingDeckID() const { return optionalTextAt(fEditingDeckID); }
    void setEditingDeckID(const std::optional<QString>& v) {
        setValue(fEditingDeckID, optionalValue(v));
    }
    QVariant editingDeckIDValue() const { return value(fEditingDeckID); }
    void setEditingDeckIDValue(const QVariant& v) { setValue(fEditingDeckID, v); }
    QDateTime updatedAt() const { return dateAt(fUpdatedAt); }
    void setUpdatedAt(const QDateTime& v) { setValue(fUpdatedAt, v); }

    // Only "multipleChoice" reads as multiple choice.
    AnswerMode answerMode() const { return enumFromRaw(answerModeRaw(), AnswerMode::typed); }
    void setAnswerMode(AnswerMode mode) { setAnswerModeRaw(rawValue(mode)); }

private:
    DeckDraft();
};
