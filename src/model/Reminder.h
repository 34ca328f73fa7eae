#pragma once

#include "values/Enumerations.h"
#include "db/Record.h"

#include <optional>

class Category;

Q_MOC_INCLUDE("model/Category.h")

// A dated item (a quiz, an exam, a paper, a reading …) that locks show and
// ask the user to acknowledge as it comes due.
class Reminder : public Record {
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QDateTime due READ due WRITE setDue NOTIFY changed)
    Q_PROPERTY(QString kindRaw READ kindRaw WRITE setKindRaw NOTIFY changed)
    Q_PROPERTY(QList<QDateTime> acknowledged READ acknowledged WRITE setAcknowledged NOTIFY changed)
    Q_PROPERTY(Category* category READ category WRITE setCategory NOTIFY changed)
    // Optional fields: none is an undefined value.
    Q_PROPERTY(QVariant notes READ notesValue WRITE setNotesValue NOTIFY changed)
    Q_PROPERTY(
        QVariant lockLeadHours READ lockLeadHoursValue WRITE setLockLeadHoursValue NOTIFY changed)

public:
    enum Field { fId, fTitle, fDue, fKindRaw, fAcknowledged, fCategory, fNotes, fLockLeadHours };
    static const RecordSchema& schema();

    // A reminder without category, notes, lead hours or acknowledgements.
    Reminder(const QString& id, const QString& title, const QDateTime& due, ReminderKind kind);

    QString id() const { return textAt(fId); }
    void setId(const QString& v) { setValue(fId, v); }
    QString title() const { return textAt(fTitle); }
    void setTitle(const QString& v) { setValue(fTitle, v); }
    QDateTime due() const { return dateAt(fDue); }
    void setDue(const QDateTime& v) { setValue(fDue, v); }
    QString kindRaw() const { return textAt(fKindRaw); }
    void setKindRaw(const QString& v) { setValue(fKindRaw, v); }
    // When the reminder was acknowledged on a lock, in the order added.
    QList<QDateTime> acknowledged() const;
    void setAcknowledged(const QList<QDateTime>& times);
    Category* category() const;
    // Also tells the old and the new category that their reminder lists changed.
    void setCategory(Category* category);
    std::optional<QString> notes() const { return optionalTextAt(fNotes); }
    void setNotes(const std::optional<QString>& v) { setValue(fNotes, optionalValue(v)); }
    QVariant notesValue() const { return value(fNotes); }
    void setNotesValue(const QVariant& v) { setValue(fNotes, v); }
    // Hours before `due` that locks start to show it; none: the settings' window.
    std::optional<qint64> lockLeadHours() const { return optionalIntegerAt(fLockLeadHours); }
    void setLockLeadHours(const std::optional<qint64>& v) {
        setValue(fLockLeadHours, optionalValue(v));
    }
    QVariant lockLeadHoursValue() const { return value(fLockLeadHours); }
    void setLockLeadHoursValue(const QVariant& v) { setValue(fLockLeadHours, v); }

    // Text that names no kind reads as other.
    ReminderKind kind() const { return enumFromRaw(kindRaw(), ReminderKind::other); }

private:
    Reminder();
};
