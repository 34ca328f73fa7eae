/*
 * Turns the stored categories and reminders into plain maps for the page and carries the user's
 * edits back to the store. reload() rebuilds the lists from scratch; it runs when the services or
 * the fixed time change, when the context reports a save, and after a change made here. An edit
 * passes through an editor object: an add or edit call opens it, a save or delete call reads it
 * and writes inside commit(), and success drops it. changed() then reloads and reschedules the
 * notifications, so it must follow a successful commit().
 */
#include "ui/reminders/RemindersModel.h"

#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "formats/DeckValidator.h"
#include "model/AppSettings.h"
#include "model/Category.h"
#include "model/Reminder.h"
#include "platform/Clock.h"
#include "quiz/QuizText.h"
#include "quiz/ReminderIcons.h"
#include "reminders/ReminderNotifier.h"
#include "services/AppServices.h"
#include "store/StoreContainer.h"
#include "ui/reminders/ReminderRules.h"
#include "values/Enumerations.h"

#include <QVariantMap>

#include <algorithm>
#include <exception>

namespace {

// Stands in while there are no services or the settings cannot be read.
constexpr qint64 fallbackWindowHours = 36;
constexpr int pastShown = 3;
const QString uncategorisedColor = QStringLiteral("#6b7280");

} // namespace

RemindersModel::RemindersModel(QObject* parent) : QObject(parent) {}

RemindersModel::RemindersModel(AppServices& services, QObject* parent) : QObject(parent) {
    setServices(&services);
}

RemindersModel::~RemindersModel() = default;

QObject* RemindersModel::servicesObject() const {
    return services_.data();
}

void RemindersModel::setServicesObject(QObject* services) {
    setServices(qobject_cast<AppServices*>(services));
}

void RemindersModel::setServices(AppServices* services) {
    if (services == services_)
        return;
    // Without this, the former context would go on triggering reloads after the services were
    // swapped. On the first call saved_ holds no connection and this does nothing.
    disconnect(saved_);
    services_ = services;
    if (services)
        // An import or another window's change shows at once.
        saved_ = connect(&services->context(), &ModelContext::didSave, this, [this] { reload(); });
    // Also runs for null services, which leaves the page with empty lists.
    reload();
    emit servicesChanged();
}

QStringList RemindersModel::categoryColors() {
    return {QStringLiteral("#397097"), QStringLiteral("#BA4949"), QStringLiteral("#38858A"),
            QStringLiteral("#B07A2A"), QStringLiteral("#5B3A6E"), QStringLiteral("#6B7280")};
}

QVariantList RemindersModel::kindChoices() {
    // Paired by position with allCases<ReminderKind>(), so the order here must match the
    // enumeration's. value() gives an empty label, not a failed index, if there are more kinds
    // than labels.
    static const QStringList labels{QStringLiteral("Quiz"), QStringLiteral("Exam"),
                                    QStringLiteral("Paper"), QStringLiteral("Reading"),
                                    QStringLiteral("Other")};
    QVariantList choices;
    qsizetype i = 0;
    for (const ReminderKind kind : allCases<ReminderKind>())
        choices.append(QVariantMap{{QStringLiteral("kind"), rawValue(kind)},
                                   {QStringLiteral("label"), labels.value(i++)},
                                   {QStringLiteral("icon"), ReminderIcons::icon(kind)}});
    return choices;
}

QVariantList RemindersModel::leadOptions() {
    return {12, 24, 36, 48, 72, 168};
}

QDateTime RemindersModel::clockNow() const {
    return services_ ? services_->desktop().clock.now() : QDateTime::currentDateTimeUtc();
}

QDateTime RemindersModel::now() const {
    // An undefined snapshotNow_ converts to an invalid date, which selects the clock.
    const QDateTime fixed = snapshotNow_.toDateTime();
    return fixed.isValid() ? fixed : clockNow();
}

void RemindersModel::setSnapshotNow(const QVariant& now) {
    // Anything that does not convert to a valid date is stored as undefined, so two different
    // unusable values compare equal and cause no second reload.
    const QVariant value = now.toDateTime().isValid() ? QVariant(now.toDateTime()) : QVariant();
    if (value == snapshotNow_)
        return;
    snapshotNow_ = value;
    emit snapshotChanged();
    reload();
}

void RemindersModel::setSnapshotScene(const QVariant& scene) {
    const QVariant value = scene.typeId() == QMetaType::QString ? scene : QVariant();
    if (value == snapshotScene_)
        return;
    snapshotScene_ = value;
    emit snapshotChanged();
    rebuildSceneEdit();
}

void RemindersModel::rebuildSceneEdit() {
    ReminderEdit* edit = nullptr;
    // A real edit takes precedence: the scene's editor exists only while editing_ is null, which
    // is why setEditing() calls this too.
    if (!editing_ && services_ && snapshotScene_.toString() == QStringLiteral("sheet")) {
        const QList<Category*> all = fetchCategories();
        if (!all.isEmpty()) {
            edit = new ReminderEdit(all.front()->id(), now(), setting(), this);
            edit->setKind(rawValue(ReminderKind::quiz));
            const QList<Reminder*> reminders = all.front()->reminders();
            edit->setTitle(reminders.isEmpty() ? QString() : reminders.front()->title());
            edit->setCategoryIds(choiceIds_);
        }
    }
    // There was no scene editor and there still is none, so nobody needs a signal.
    if (!edit && !sceneEdit_)
        return;
    // deleteLater() keeps the old object alive until control is back in the event loop, so
    // bindings can move to the new one on the signal below before it goes.
    if (sceneEdit_)
        sceneEdit_->deleteLater();
    sceneEdit_ = edit;
    emit sceneEditChanged();
}

ReminderEdit::Setting RemindersModel::setting() const {
    // Usable defaults come first, so each early way out below still returns a complete setting.
    ReminderEdit::Setting setting{fallbackWindowHours, false, Calendar::system(), LocalFormat::user()};
    if (!services_)
        return setting;
    setting.calendar = services_->desktop().calendar();
    try {
        const AppSettings* settings = TessilorStore::settings(services_->context());
        setting.windowHours = settings->reminderWindowHours();
        setting.sabbathMode = settings->sabbathMode();
    } catch (const std::exception&) {
        // Unreadable settings: the default window, no Sunday warning.
    }
    return setting;
}

QList<Category*> RemindersModel::fetchCategories() const {
    if (!services_)
        return {};
    try {
        // This order is what the page shows for cards and chips, and it decides which category
        // addReminder() and the sheet scene take as the first.
        return services_->context().fetch<Category>(
            FetchRequest().sortedBy(QStringLiteral("shortName")));
    } catch (const std::exception&) {
        return {};
    }
}

// Searches a fresh fetch because callers need the Category object itself, which choices_ does not
// hold. Null when no category has the id.
Category* RemindersModel::categoryById(const QString& id) const {
    for (Category* category : fetchCategories())
        if (category->id() == id)
            return category;
    return nullptr;
}

void RemindersModel::reload() {
    categories_.clear();
    choices_.clear();
    choiceIds_.clear();
    if (services_) {
        // The settings and the time are read once, so every row of this reload is judged against
        // the same window and the same instant.
        const ReminderEdit::Setting set = setting();
        const QDateTime at = now();
        const auto row = [&](const Reminder* r) {
            return QVariantMap{
                {QStringLiteral("id"), r->id()},
                {QStringLiteral("title"), r->title()},
                {QStringLiteral("icon"), ReminderIcons::icon(r->kind())},
                {QStringLiteral("dateText"), QuizText::dateTime(r->due(), set.calendar)},
                {QStringLiteral("dueLabel"), QuizText::dueLabel(r->due(), at, false)},
                {QStringLiteral("onLocks"),
                 ReminderRules::onLocks(r->due(), r->lockLeadHours(), set.windowHours, at)}};
        };
        // Takes a category's own fields as `base` and adds its reminders, split by isUpcoming().
        // Real categories and the group without one both pass through here, so their cards have
        // the same keys.
        const auto card = [&](QVariantMap base, const QList<Reminder*>& reminders) {
            QList<Reminder*> upcoming;
            QList<Reminder*> past;
            for (Reminder* r : reminders)
                (ReminderRules::isUpcoming(r->due(), at) ? upcoming : past).append(r);
            std::stable_sort(upcoming.begin(), upcoming.end(),
                             [](Reminder* a, Reminder* b) { return a->due() < b->due(); });
            // Latest first, the reverse of the upcoming list, so that the cut to pastShown below
            // keeps the most recent ones.
            std::stable_sort(past.begin(), past.end(),
                             [](Reminder* a, Reminder* b) { return a->due() > b->due(); });
            QVariantList upcomingRows;
            for (const Reminder* r : upcoming)
                upcomingRows.append(row(r));
            QVariantList pastRows;
            // With five past reminders, three rows are built while pastCount still says 5; with
            // two, both are shown.
            for (qsizetype i = 0; i < std::min<qsizetype>(past.size(), pastShown); ++i)
                pastRows.append(row(past[i]));
            base.insert(QStringLiteral("upcoming"), upcomingRows);
            base.insert(QStringLiteral("upcomingCount"), int(upcoming.size()));
            base.insert(QStringLiteral("past"), pastRows);
            base.insert(QStringLiteral("pastCount"), int(past.size()));
            return base;
        };
        for (Category* category : fetchCategories()) {
            choiceIds_.append(category->id());
            choices_.append(QVariantMap{{QStringLiteral("id"), category->id()},
                                        {QStringLiteral("shortName"), category->shortName()},
                                        {QStringLiteral("color"), category->color()}});
            categories_.append(card({{QStringLiteral("id"), category->id()},
                                     {QStringLiteral("shortName"), category->shortName()},
                                     {QStringLiteral("name"), category->name()},
                                     {QStringLiteral("color"), category->color()},
                                     {QStringLiteral("uncategorised"), false}},
                                    category->reminders()));
        }
        // Reminders without a category (left by an older store or a file)
        // are listed too, so they can be given one or deleted.
        QList<Reminder*> loose;
        try {
            for (Reminder* r : services_->context().fetch<Reminder>())
                if (!r->category())
                    loose.append(r);
        } catch (const std::exception&) {
            // A failed read drops the whole group instead of showing part of it.
            loose.clear();
        }
        // This card goes into categories_ only. It is not offered as a chip, and hasCategories()
        // stays false when it is the only card.
        if (!loose.isEmpty())
            categories_.append(card({{QStringLiteral("id"), QString()},
                                     {QStringLiteral("shortName"), uncategorisedName},
                                     {QStringLiteral("name"), QString()},
                                     {QStringLiteral("color"), uncategorisedColor},
                                     {QStringLiteral("uncategorised"), true}},
                                    loose));
    }
    // An open sheet must learn of added and removed categories, since its canSave() checks the
    // chosen id against this list.
    if (editing_)
        editing_->setCategoryIds(choiceIds_);
    ++reloadToken_;
    emit contentChanged();
    rebuildSceneEdit();
    // "Added …" outlives no reminder it names: deleted here, with its
    // category, or by any other change to the store, it takes the message.
    if (services_ && !messageReminderId_.isEmpty() && !reminderExists(messageReminderId_))
        setMessage({});
}

// Replaces the open reminder editor, or closes it when `edit` is null. The previous editor is
// deleted later, not at once, because bindings may still read it until editingChanged() reaches
// them.
void RemindersModel::setEditing(ReminderEdit* edit) {
    if (edit == editing_)
        return;
    if (editing_)
        editing_->deleteLater();
    editing_ = edit;
    // Handed over before the signal, so canSave() is already right when the sheet first reads it.
    if (edit)
        edit->setCategoryIds(choiceIds_);
    emit editingChanged();
    rebuildSceneEdit();
}

void RemindersModel::setCategoryEdit(CategoryEdit* edit) {
    if (edit == categoryEdit_)
        return;
    if (categoryEdit_)
        categoryEdit_->deleteLater();
    categoryEdit_ = edit;
    emit categoryEditChanged();
}

void RemindersModel::setMessage(const QString& text, const QString& reported) {
    // Stored before the comparison below: adding two reminders titled "Essay" gives the same text
    // twice, and the message must then follow the second one's id.
    messageReminderId_ = reported;
    if (text == message_)
        return;
    message_ = text;
    emit messageChanged();
}

void RemindersModel::setError(const QString& text) {
    if (text == error_)
        return;
    error_ = text;
    emit errorChanged();
}

// --- Opening editors ---

void RemindersModel::addReminder() {
    const QList<Category*> all = fetchCategories();
    // A reminder needs a category to be saved, so with none to choose from the category editor
    // opens instead.
    if (all.isEmpty()) {
        addCategory();
        return;
    }
    addReminderIn(all.front()->id());
}

void RemindersModel::addReminderIn(const QString& categoryId) {
    if (!services_)
        return;
    setError({});
    setEditing(new ReminderEdit(categoryId, now(), setting(), this));
}

void RemindersModel::editReminder(const QString& reminderId) {
    if (!services_)
        return;
    Reminder* found = nullptr;
    try {
        found = services_->context().fetchFirst<Reminder>(
            FetchRequest().where(QStringLiteral("id"), reminderId));
    } catch (const std::exception& e) {
        setError(QStringLiteral("Could not read the reminder: ") + QString::fromUtf8(e.what()));
        return;
    }
    // The reminder is no longer in the store, so whatever editor is open stays as it is.
    if (!found)
        return;
    setError({});
    setEditing(new ReminderEdit(*found, setting(), this));
}

void RemindersModel::cancelEdit() {
    setError({});
    setEditing(nullptr);
}

void RemindersModel::addCategory() {
    setError({});
    setCategoryEdit(new CategoryEdit(nullptr, this));
}

void RemindersModel::editCategory(const QString& categoryId) {
    Category* category = categoryById(categoryId);
    if (!category)
        return;
    setError({});
    setCategoryEdit(new CategoryEdit(category, this));
}

void RemindersModel::cancelCategoryEdit() {
    setError({});
    setCategoryEdit(nullptr);
}

// --- Changes ---

bool RemindersModel::commit(const QString& what, const std::function<void()>& change) {
    if (!services_)
        return false;
    try {
        // If change() or commit() throws, the unit goes out of scope uncommitted, which is what
        // undoes the change. Everything that belongs to one user action must therefore happen
        // inside `change`.
        UnitOfWork unit(services_->context());
        change();
        unit.commit();
    } catch (const std::exception& e) {
        setError(what + QString::fromUtf8(e.what()));
        // Rebuilds the rows from the store after the undo, so the page does not go on showing
        // values from the failed attempt.
        reload();
        return false;
    }
    // A success clears the error an earlier attempt left behind.
    setError({});
    return true;
}

// Uses services_ without a check, so call it only after commit() has returned true. Callers close
// their editor first, so the reload does not update an editor that is about to go.
void RemindersModel::changed() {
    reload();
    services_->reminders().reschedule();
}

// The caller must have checked services_, which is used here directly.
bool RemindersModel::reminderExists(const QString& id) const {
    try {
        return services_->context().fetchFirst<Reminder>(
                   FetchRequest().where(QStringLiteral("id"), id)) != nullptr;
    } catch (const std::exception&) {
        return true; // unknown: the message stays
    }
}

bool RemindersModel::saveReminder() {
    ReminderEdit* edit = editing_;
    if (!edit || !services_)
        return false;
    // Title and category are checked again here, whatever canSave() said, because the category is
    // looked up in the store and may be gone by now.
    const QString title = ReminderRules::trimSpacesAndTabs(edit->title());
    Category* category = categoryById(edit->categoryId());
    if (title.isEmpty() || !category)
        return false;
    // Notes of nothing but white space are saved as no notes. Unlike the title's trimming, this
    // also takes line breaks off both ends.
    const QString trimmedNotes = edit->notes().trimmed();
    const std::optional<QString> notes =
        trimmedNotes.isEmpty() ? std::nullopt : std::optional<QString>(trimmedNotes);
    const ReminderKind kind = enumFromRaw(edit->kind(), ReminderKind::other);
    ModelContext& context = services_->context();
    Reminder* existing = edit->reminder();
    // The reminder was destroyed while its sheet was open. Without this check the null pointer
    // would lead into the branch for new reminders and create it again.
    if (!edit->isNew() && !existing)
        return false;

    // Declared outside the change because the message needs the id after the commit.
    QString addedId;
    const bool saved = commit(QStringLiteral("Could not save the reminder: "), [&] {
        if (!existing) {
            addedId = ReminderRules::newReminderId();
            auto* reminder = new Reminder(addedId, title, edit->due(), kind);
            reminder->setNotes(notes);
            reminder->setLockLeadHours(edit->leadHours());
            context.insert(reminder);
            category->addReminder(reminder);
            return;
        }
        existing->setTitle(title);
        existing->setDue(edit->due());
        existing->setKindRaw(rawValue(kind));
        existing->setNotes(notes);
        existing->setLockLeadHours(edit->leadHours());
        if (existing->category() != category)
            existing->setCategory(category);
    });
    if (!saved)
        return false; // the sheet stays open with what was typed
    // Set only after the commit and before changed(): reload() removes a message whose reminder it
    // cannot find in the store. Saving an existing reminder clears the message instead, so an
    // older "Added" text does not linger.
    if (existing)
        setMessage({});
    else
        setMessage(QStringLiteral("Added ") + title + QStringLiteral("."), addedId);
    setEditing(nullptr);
    changed();
    return true;
}

bool RemindersModel::deleteReminder() {
    ReminderEdit* edit = editing_;
    // The editor of a new reminder has no stored one behind it, so there is nothing to delete.
    if (!edit || !services_ || !edit->reminder())
        return false;
    Reminder* reminder = edit->reminder();
    ModelContext& context = services_->context();
    // On failure the sheet stays open and `error` says why.
    if (!commit(QStringLiteral("Could not delete the reminder: "),
                [&] { context.remove(reminder); }))
        return false;
    setEditing(nullptr);
    changed();
    return true;
}

QString RemindersModel::createCategory(const QString& shortName, const QString& name,
                                       const QString& color) {
    if (!services_)
        return {};
    // Takes the clock's time, not now(), so a fixed snapshot time plays no part in the id.
    const QString id = DeckValidator::slug(shortName, clockNow());
    QStringList ids;
    QStringList shortNames;
    for (const Category* c : fetchCategories()) {
        ids.append(c->id());
        shortNames.append(c->shortName());
    }
    if (ReminderRules::categoryClashes(shortName, id, ids, shortNames)) {
        setError({}); // the sheet's clash note is the latest word, not an older failure
        return {};
    }
    ModelContext& context = services_->context();
    if (!commit(QStringLiteral("Could not add the category: "), [&] {
            context.insert(new Category(id, shortName, name.isEmpty() ? shortName : name, color));
        }))
        return {};
    // The reload passes the new id on to an open reminder sheet, so the caller can select the
    // returned id and canSave() will accept it.
    changed();
    return id;
}

bool RemindersModel::saveCategory() {
    CategoryEdit* edit = categoryEdit_;
    if (!edit || !services_)
        return false;
    const QString shortName = ReminderRules::trimSpacesAndTabs(edit->shortName());
    if (shortName.isEmpty())
        return false;
    const QString trimmedName = ReminderRules::trimSpacesAndTabs(edit->name());
    // A category left without a long name uses its short one for both.
    const QString name = trimmedName.isEmpty() ? shortName : trimmedName;
    ModelContext& context = services_->context();
    Category* category = edit->category();
    // An editor for an existing category that no longer has one is refused; otherwise it would
    // fall into the branch that inserts a new category.
    if (!edit->isNew() && !category)
        return false;
    bool saved = false;
    if (!category) {
        const QString id = DeckValidator::slug(shortName, clockNow());
        QStringList ids;
        QStringList shortNames;
        for (const Category* c : fetchCategories()) {
            ids.append(c->id());
            shortNames.append(c->shortName());
        }
        if (ReminderRules::categoryClashes(shortName, id, ids, shortNames)) {
            // The clash is reported through `message`, not `error`, and the editor stays open so
            // another name can be tried.
            setMessage(QStringLiteral("A category called ") + shortName
                       + QStringLiteral(" already exists."));
            return false;
        }
        saved = commit(QStringLiteral("Could not save the category: "), [&] {
            context.insert(new Category(id, shortName, name, edit->color()));
        });
    } else {
        saved = commit(QStringLiteral("Could not save the category: "), [&] {
            category->setShortName(shortName);
            category->setName(name);
            category->setColor(edit->color());
        });
    }
    if (!saved)
        return false;
    // Reached only after a successful save, so a failed one leaves the typed values in the open
    // editor.
    setCategoryEdit(nullptr);
    changed();
    return true;
}

bool RemindersModel::deleteCategory() {
    CategoryEdit* edit = categoryEdit_;
    // A category that was never saved has nothing to delete; cancelCategoryEdit() closes its
    // editor.
    if (!edit || !services_ || !edit->category())
        return false;
    Category* category = edit->category();
    ModelContext& context = services_->context();
    if (!commit(QStringLiteral("Could not delete the category: "),
                [&] { context.remove(category); }))
        return false;
    setCategoryEdit(nullptr);
    changed();
    return true;
}

void RemindersModel::importReminders() {
    // Only queues the request. Reminders saved to this context later reach the page through the
    // didSave connection.
    if (services_)
        services_->queueImport(ImportKind::reminders, std::nullopt);
}

void RemindersModel::leave() {
    // The import's summary is kept by the services, so it is cleared there; message_ is left
    // alone.
    if (services_ && services_->lastMessage())
        services_->setLastMessage(std::nullopt);
}
