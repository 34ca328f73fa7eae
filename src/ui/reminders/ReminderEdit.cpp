/*
 * Holds the sheet's fields apart from the stored reminder: one constructor starts from defaults,
 * the other copies a reminder's values in, and the setters then change only these copies. A setter
 * given the value it already holds returns without a signal, so a two-way binding settles instead
 * of looping. The texts and checks are worked out from the fields on each read.
 */
#include "ui/reminders/ReminderEdit.h"

#include "core/Weekday.h"
#include "model/Category.h"
#include "model/Reminder.h"
#include "session/SessionText.h"
#include "ui/reminders/ReminderRules.h"
#include "values/Enumerations.h"

ReminderEdit::ReminderEdit(const QString& categoryId, const QDateTime& now, Setting setting,
                           QObject* parent)
    : QObject(parent), setting_(std::move(setting)),
      due_(ReminderRules::newReminderDue(now, setting_.calendar)),
      kind_(rawValue(ReminderKind::other)), categoryId_(categoryId) {}

// isExisting_ is kept beside the QPointer because the pointer turns null if the reminder is
// destroyed while the sheet is open; isNew() must still say false then.
ReminderEdit::ReminderEdit(Reminder& reminder, Setting setting, QObject* parent)
    : QObject(parent), reminder_(&reminder), isExisting_(true), setting_(std::move(setting)),
      title_(reminder.title()), due_(reminder.due()), kind_(rawValue(reminder.kind())),
      categoryId_(reminder.category() ? reminder.category()->id() : QString()),
      notes_(reminder.notes().value_or(QString())), leadHours_(reminder.lockLeadHours()) {}

void ReminderEdit::setTitle(const QString& v) {
    if (title_ == v)
        return;
    title_ = v;
    emit changed();
}

void ReminderEdit::setDue(const QDateTime& v) {
    if (due_ == v || !v.isValid())
        return;
    due_ = v;
    emit changed();
}

void ReminderEdit::setKind(const QString& v) {
    if (kind_ == v)
        return;
    // A raw value that matches no kind is stored as `other`.
    kind_ = rawValue(enumFromRaw(v, ReminderKind::other));
    emit changed();
}

void ReminderEdit::setCategoryId(const QString& v) {
    if (categoryId_ == v)
        return;
    categoryId_ = v;
    emit changed();
}

void ReminderEdit::setNotes(const QString& v) {
    if (notes_ == v)
        return;
    notes_ = v;
    emit changed();
}

QVariant ReminderEdit::leadHoursValue() const {
    return leadHours_ ? QVariant(*leadHours_) : QVariant();
}

void ReminderEdit::setCategoryIds(const QStringList& ids) {
    if (categoryIds_ == ids)
        return;
    categoryIds_ = ids;
    emit changed();
}

bool ReminderEdit::canSave() const {
    return !ReminderRules::trimSpacesAndTabs(title_).isEmpty() && categoryIds_.contains(categoryId_);
}

bool ReminderEdit::dueIsSunday() const {
    return setting_.sabbathMode && setting_.calendar.weekday(due_) == Weekday::sunday;
}

QString ReminderEdit::visibleFromText() const {
    // Elapsed hours, so a lead of 36 goes back 129,600 seconds, and the clock time can shift
    // across a daylight-saving change.
    const QDateTime from = due_.addSecs(-qint64(effectiveLead()) * 3600);
    return setting_.format.date(from, setting_.calendar, LocalFormat::weekdayMonthDay) +
           QStringLiteral(" \u00B7 ") + setting_.format.time(from, setting_.calendar);
}

QString ReminderEdit::leadSuffix() const {
    return QStringLiteral(" (") + SessionText::weeks(effectiveLead()) + QStringLiteral(" before")
           + (leadHours_ ? QStringLiteral(", this one only)") : QStringLiteral(")"));
}

void ReminderEdit::chooseLead(int hours) {
    // With a window of 36, picking 48 stores 48, while picking 36 stores nothing, so the reminder
    // keeps following the setting.
    const std::optional<qint64> lead =
        hours == setting_.windowHours ? std::nullopt : std::optional<qint64>(hours);
    if (lead == leadHours_)
        return;
    leadHours_ = lead;
    emit changed();
}

QString ReminderEdit::leadLabel(int hours) const {
    return SessionText::weeks(hours) + QStringLiteral(" before");
}
