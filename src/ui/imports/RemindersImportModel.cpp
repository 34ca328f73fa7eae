/*
 * Holds the editable list between a checked reminders file and its commit. load() turns the file's
 * reminders into rows and marks those that repeat a stored one or are past; edits then find a row
 * by id and change it in place. Changes to the list as a whole go through rowsReplaced(), edits of
 * one row through rowEdited(), which holds back rowsChanged until the editor moves or closes.
 * exportFile() reads the rows back into a file, leaving out those not to be imported.
 */
#include "ui/imports/RemindersImportModel.h"

#include "formats/DeckValidator.h"
#include "formats/ImportPalette.h"
#include "formats/ImportText.h"
#include "model/Category.h"
#include "model/Reminder.h"
#include "quiz/QuizText.h"
#include "quiz/ReminderIcons.h"

#include <QUuid>
#include <QVariantMap>

#include <algorithm>

namespace {

// The first group of a UUID has eight hex digits, so six characters never reach a hyphen. Six
// digits give about 16.7 million ids, few enough that addRow() checks for a clash.
QString randomRowId() {
    return QStringLiteral("reminder-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces).left(6).toLower();
}

// The category's part of a duplicate key. Stored reminders and file rows must build it alike,
// lower-cased short name first and the unchanged id as fallback, or repeats would not match.
QString categoryPart(const QString& shortName, const QString& id) {
    return shortName.isEmpty() ? id : shortName.toLower();
}

} // namespace

RemindersImportModel::RemindersImportModel(std::function<QDateTime()> now,
                                           std::function<Calendar()> calendar, QObject* parent)
    : QObject(parent), now_(std::move(now)), calendar_(std::move(calendar)),
      newRowId_(&randomRowId) {}

RemindersImportModel::~RemindersImportModel() = default;

QString RemindersImportModel::duplicateKey(const QString& category, const QString& title,
                                           const QDateTime& due) {
    // Whole minutes, truncated toward zero.
    const qint64 minutes = due.toMSecsSinceEpoch() / 60000;
    return category + u'|' + ImportText::blankTrimmed(title).toLower() + u'|' +
           QString::number(minutes);
}

void RemindersImportModel::load(const QList<RemindersFile::Category>& categories,
                                const QList<RemindersFile::Reminder>& reminders,
                                const QList<Reminder*>& existing, const QDateTime& now) {
    categories_ = categories;
    QSet<QString> storedKeys;
    storedIds_.clear();
    for (const Reminder* reminder : existing) {
        // Kept beyond this call, because addRow() must avoid these ids too. The id is recorded
        // even for a reminder without a category, which gets no key and so can make no row a
        // duplicate.
        storedIds_.insert(reminder->id());
        if (const Category* category = reminder->category())
            storedKeys.insert(duplicateKey(categoryPart(category->shortName(), category->id()),
                                           reminder->title(), reminder->due()));
    }
    QList<Row> rows;
    for (const RemindersFile::Reminder& reminder : reminders) {
        // The file's own category id stands in when the category is not listed or has no short
        // name, matching categoryPart().
        QString part = reminder.categoryId;
        const auto category = std::find_if(categories.begin(), categories.end(),
                                           [&](const auto& c) { return c.id == reminder.categoryId; });
        if (category != categories.end() && !category->shortName.isEmpty())
            part = category->shortName.toLower();
        // Keys are compared with stored reminders only; two equal reminders within the file do not
        // mark each other. A due time equal to now is not past.
        Row row{reminder.id, reminder.categoryId, reminder.title, reminder.due, reminder.kind,
                storedKeys.contains(duplicateKey(part, reminder.title, reminder.due)),
                reminder.due < now, reminder.notes, reminder.lockLeadHours};
        rows.append(row);
    }
    rows_ = rows;
    emit categoriesChanged();
    rowsReplaced();
}

// Announces the list in full, so no edit is left waiting and edited_ can be cleared.
void RemindersImportModel::rowsReplaced() {
    edited_ = false;
    emit rowsChanged();
    emit countsChanged();
}

// Withholds rowsChanged and remembers that it is owed; the counts are announced at once because
// the toolbar and canCommit depend on them.
void RemindersImportModel::rowEdited() {
    edited_ = true;
    emit countsChanged();
}

void RemindersImportModel::setAddingCategory(bool on) {
    if (addingCategory_ == on)
        return;
    addingCategory_ = on;
    emit addingCategoryChanged();
}

void RemindersImportModel::setNewShort(const QString& text) {
    if (newShort_ == text)
        return;
    newShort_ = text;
    emit newShortChanged();
}

void RemindersImportModel::setNewName(const QString& text) {
    if (newName_ == text)
        return;
    newName_ = text;
    emit newNameChanged();
}

void RemindersImportModel::setNewColor(const QString& color) {
    if (newColor_ == color)
        return;
    newColor_ = color;
    emit newColorChanged();
}

void RemindersImportModel::setEditingRow(const std::optional<QString>& id) {
    if (editingRow_ == id)
        return;
    // Pays the owed rowsChanged before the editor moves, so the list shows the finished edits.
    // Slots on that signal still see the old editingRow_. Asking for the row already open returns
    // above and leaves the edits waiting.
    if (edited_)
        rowsReplaced();
    editingRow_ = id;
    emit editingRowChanged();
}

void RemindersImportModel::addRow() {
    if (categories_.isEmpty())
        return;
    // Never the id of another row or of a stored reminder, which the commit
    // would otherwise overwrite.
    QString id;
    // A source given to setRowIdSource() must come up with an unused id sooner or later, since the
    // loop runs until it does.
    do {
        id = newRowId_();
    } while (storedIds_.contains(id) ||
             std::any_of(rows_.begin(), rows_.end(), [&id](const Row& r) { return r.id == id; }));

    const QDateTime now = now_();
    const Calendar calendar = calendar_();
    // 604800 seconds are 7 × 24 × 60 × 60, one week. At 10:00 on 3 March the new row is due on 10
    // March at 23:59 in the review's calendar.
    QDateTime due = calendar.instant(calendar.date(now.addSecs(604800)), QTime(23, 59));
    if (!due.isValid())
        due = now;
    // The title starts empty, so exportFile() leaves the row out until one is typed.
    rows_.append(Row{id, categories_.first().id, QString(), due, ReminderKind::other, false, false,
                     std::nullopt, std::nullopt});
    // Comes before the editor opens, so the new row is already in the announced list. It also
    // clears edited_, which spares setEditingRow() a second announcement.
    rowsReplaced();
    setEditingRow(id);
}

void RemindersImportModel::addCategory() {
    const QString shortName = ImportText::blankTrimmed(newShort_);
    const QString name = ImportText::blankTrimmed(newName_);
    if (shortName.isEmpty())
        return;
    // The id is derived from the short name, so two short names with the same slug count as the
    // same category. In that case nothing is added and the typed text stays in the form.
    const QString id = DeckValidator::slug(shortName, now_());
    if (std::any_of(categories_.begin(), categories_.end(), [&id](const auto& c) { return c.id == id; }))
        return;
    // The short name doubles as the full name when none was typed.
    categories_.append({id, shortName, name.isEmpty() ? shortName : name, newColor_});
    emit categoriesChanged();
    rowsReplaced(); // a row's category cell may name it now
    setNewShort(QString());
    setNewName(QString());
    setAddingCategory(false);
}

// Duplicates and rows with a blank title are dropped, while categories go out even if no row uses
// them. canCommit() asks this same method, so it is false when no row would survive.
RemindersFile RemindersImportModel::exportFile() const {
    RemindersFile file;
    file.version = 1;
    file.categories = categories_;
    for (const Row& row : rows_) {
        if (row.duplicate || ImportText::blankTrimmed(row.title).isEmpty())
            continue;
        file.reminders.append({row.id, row.categoryID, row.title, row.due, row.kind, row.notes,
                               row.lockLeadHours});
    }
    return file;
}

qsizetype RemindersImportModel::duplicateCount() const {
    return std::count_if(rows_.begin(), rows_.end(), [](const Row& row) { return row.duplicate; });
}

QString RemindersImportModel::shortName(const QString& categoryID) const {
    for (const RemindersFile::Category& category : categories_)
        if (category.id == categoryID)
            return category.shortName;
    return categoryID;
}

// The pointer leads into rows_ and holds only until rows are added, removed or replaced; callers
// use it at once and do not keep it.
RemindersImportModel::Row* RemindersImportModel::row(const QString& id) {
    for (Row& row : rows_)
        if (row.id == id)
            return &row;
    return nullptr;
}

void RemindersImportModel::openRow(const QString& id) {
    if (row(id))
        setEditingRow(id);
}

void RemindersImportModel::closeRow() {
    setEditingRow(std::nullopt);
}

void RemindersImportModel::setRowCategory(const QString& id, const QString& categoryID) {
    if (Row* found = row(id); found && found->categoryID != categoryID) {
        found->categoryID = categoryID;
        rowEdited();
    }
}

void RemindersImportModel::setRowTitle(const QString& id, const QString& title) {
    if (Row* found = row(id); found && found->title != title) {
        found->title = title;
        rowEdited();
    }
}

// Unlike the other setters this one also reports an edit when the date is unchanged. The past mark
// is worked out afresh, so moving a past row to a later date clears it.
void RemindersImportModel::setRowDue(const QString& id, const QDateTime& due) {
    Row* found = row(id);
    if (!found || !due.isValid())
        return;
    found->due = due;
    found->past = due < now_();
    rowEdited();
}

void RemindersImportModel::setRowKind(const QString& id, const QString& kindRaw) {
    // A raw value that names no kind gives no result, and the row keeps its kind.
    const std::optional<ReminderKind> kind = enumFromRaw<ReminderKind>(kindRaw);
    if (Row* found = row(id); found && kind && found->kind != *kind) {
        found->kind = *kind;
        rowEdited();
    }
}

void RemindersImportModel::removeRow(const QString& id) {
    const auto before = rows_.size();
    rows_.removeIf([&id](const Row& row) { return row.id == id; });
    // Announced before the editor closes. As this clears edited_, closing the removed row's editor
    // does not announce the list again.
    if (rows_.size() != before)
        rowsReplaced();
    if (editingRow_ == id)
        setEditingRow(std::nullopt);
}

QString RemindersImportModel::toolbarText() const {
    const qsizetype duplicates = duplicateCount();
    // Duplicates are taken out of the main count and named separately: 12 rows with 2 duplicates
    // and 1 category read "Passed · 10 reminders · 1 category · 2 duplicates skipped".
    const qsizetype count = rows_.size() - duplicates;
    const qsizetype categories = categories_.size();
    QString text = QStringLiteral("Passed \u00B7 %1 reminder%2 \u00B7 %3 categor%4")
                       .arg(count)
                       .arg(count == 1 ? QStringLiteral("") : QStringLiteral("s"))
                       .arg(categories)
                       .arg(categories == 1 ? QStringLiteral("y") : QStringLiteral("ies"));
    if (duplicates > 0)
        text += QStringLiteral(" \u00B7 %1 duplicate%2 skipped").arg(duplicates).arg(duplicates == 1 ? QStringLiteral("") : QStringLiteral("s"));
    return text;
}

QString RemindersImportModel::footerText() const {
    // One arg() call fills both %1 markers, so 5 rows give "5 of 5 shown".
    return QStringLiteral("%1 of %1 shown \u00B7 edits save as you go").arg(rows_.size());
}

QStringList RemindersImportModel::swatches() {
    return ImportPalette::colors + QStringList{QStringLiteral("#5B3A6E"), QStringLiteral("#6B7280")};
}

QVariantList RemindersImportModel::categoryList() const {
    QVariantList list;
    for (const RemindersFile::Category& category : categories_)
        list.append(QVariantMap{{QStringLiteral("id"), category.id},
                                {QStringLiteral("shortName"), category.shortName},
                                {QStringLiteral("name"), category.name},
                                {QStringLiteral("color"), category.color}});
    return list;
}

QVariantList RemindersImportModel::rowList() const {
    // Fetched once, so the due texts of one list are written in the same calendar.
    const Calendar calendar = calendar_();
    QVariantList list;
    for (const Row& row : rows_) {
        QString status = rawValue(row.kind);
        if (row.past)
            status += QStringLiteral(" \u00B7 done");
        list.append(QVariantMap{
            {QStringLiteral("id"), row.id},
            {QStringLiteral("categoryID"), row.categoryID},
            {QStringLiteral("category"), shortName(row.categoryID)},
            {QStringLiteral("title"), row.title},
            {QStringLiteral("due"), row.due},
            {QStringLiteral("dueText"), QuizText::dateTime(row.due, calendar)},
            {QStringLiteral("kind"), rawValue(row.kind)},
            {QStringLiteral("icon"), ReminderIcons::icon(row.kind)},
            {QStringLiteral("duplicate"), row.duplicate},
            {QStringLiteral("past"), row.past},
            {QStringLiteral("status"), row.duplicate ? QStringLiteral("duplicate") : status},
        });
    }
    return list;
}
