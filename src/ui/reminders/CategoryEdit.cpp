/*
 * Copies a category's texts and colour once, at construction; the setters then change only the
 * copies, signal real changes and write nothing back.
 */
#include "ui/reminders/CategoryEdit.h"

#include "model/Category.h"

// isExisting_ is fixed here because the QPointer turns null if the category is deleted, which must
// not make isNew() true.
CategoryEdit::CategoryEdit(Category* category, QObject* parent)
    : QObject(parent), category_(category), isExisting_(category != nullptr) {
    if (category) {
        shortName_ = category->shortName();
        name_ = category->name();
        color_ = category->color();
    }
}

void CategoryEdit::setShortName(const QString& v) {
    if (shortName_ == v)
        return;
    shortName_ = v;
    emit changed();
}

void CategoryEdit::setName(const QString& v) {
    if (name_ == v)
        return;
    name_ = v;
    emit changed();
}

void CategoryEdit::setColor(const QString& v) {
    if (color_ == v)
        return;
    color_ = v;
    emit changed();
}
