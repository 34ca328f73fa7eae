#pragma once

#include "core/Calendar.h"
#include "core/LocalFormat.h"
#include "model/Reminder.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>


// The editable copy of one reminder that the reminder sheet works on; the
// store is touched only when the page saves it. Also answers what the sheet
// shows about it: whether it can be saved, the Sunday warning and the lead
// time. Every property notifies through changed().
class ReminderEdit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the reminders page")
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QDateTime due READ due WRITE setDue NOTIFY changed)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY changed)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
    // Hours of its own before `due`; undefined follows the window setting.
    Q_PROPERTY(QVariant leadHours READ leadHoursValue NOTIFY changed)
    Q_PROPERTY(int windowHours READ windowHours CONSTANT)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool dueIsSunday READ dueIsSunday NOTIFY changed)
    Q_PROPERTY(int effectiveLead READ effectiveLead NOTIFY changed)
    Q_PROPERTY(QString visibleFromText READ visibleFromText NOTIFY changed)
    Q_PROPERTY(QString leadSuffix READ leadSuffix NOTIFY changed)

public:
    struct Setting {
        qint64 windowHours = 36;
        bool sabbathMode = false;
        Calendar calendar;
        LocalFormat format;
    };

    // A new reminder in `categoryId`, due at 8:00 a week after `now`.
    ReminderEdit(const QString& categoryId, const QDateTime& now, Setting setting,
                 QObject* parent = nullptr);
    // A copy of a stored reminder.
    ReminderEdit(Reminder& reminder, Setting setting, QObject* parent = nullptr);

    Reminder* reminder() const { return reminder_; }
    bool isNew() const { return !isExisting_; }
    QString title() const { return title_; }
    void setTitle(const QString& v);
    QDateTime due() const { return due_; }
    void setDue(const QDateTime& v);
    QString kind() const { return kind_; }
    void setKind(const QString& v);
    QString categoryId() const { return categoryId_; }
    void setCategoryId(const QString& v);
    QString notes() const { return notes_; }
    void setNotes(const QString& v);
    std::optional<qint64> leadHours() const { return leadHours_; }
    QVariant leadHoursValue() const;
    int windowHours() const { return int(setting_.windowHours); }

    // The ids the sheet's category chips offer; a save needs one of them.
    void setCategoryIds(const QStringList& ids);

    bool canSave() const;
    bool dueIsSunday() const;
    int effectiveLead() const { return int(leadHours_.value_or(setting_.windowHours)); }
    // When locks start to show it, as the locale writes the day and the time:
    // "Mon, Mar 3 · 9:00 AM", "Mo., 3. März · 09:00".
    QString visibleFromText() const;
    // " (36 h before)" or " (2 weeks before, this one only)".
    QString leadSuffix() const;

    // A pick in the lead-time menu: the setting's own value means none.
    Q_INVOKABLE void chooseLead(int hours);
    // "36 h before", "1 week before".
    Q_INVOKABLE QString leadLabel(int hours) const;

signals:
    void changed();

private:
    QPointer<Reminder> reminder_;
    bool isExisting_ = false;
    Setting setting_;
    QString title_;
    QDateTime due_;
    QString kind_;
    QString categoryId_;
    QString notes_;
    std::optional<qint64> leadHours_;
    QStringList categoryIds_;
};
