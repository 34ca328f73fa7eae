#pragma once

#include "ui/reminders/CategoryEdit.h"
#include "ui/reminders/ReminderEdit.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppServices;
class Category;

// The reminders page: every category as a card with its upcoming and past
// reminders (reminders without a category in a group of their own), the
// reminder being edited in the sheet and the category being edited in the
// category editor. Every change is one unit of work: saved whole, or undone
// whole with its error in `error` while its editor stays open with what the
// user typed. Each change is followed by a rebuild of the reminder
// notifications. Main thread only.
class RemindersModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY servicesChanged)
    // One map per card: id, shortName, name, color, uncategorised, upcoming
    // (rows), upcomingCount, past (the three latest rows), pastCount. A row:
    // id, title, icon, dateText, dueLabel, onLocks.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY contentChanged)
    Q_PROPERTY(bool hasCategories READ hasCategories NOTIFY contentChanged)
    // The sheet's category chips: id, shortName, color.
    Q_PROPERTY(QVariantList categoryChoices READ categoryChoices NOTIFY contentChanged)
    Q_PROPERTY(int reloadToken READ reloadToken NOTIFY contentChanged)
    Q_PROPERTY(ReminderEdit* editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(CategoryEdit* categoryEdit READ categoryEdit NOTIFY categoryEditChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QStringList categoryColors READ categoryColors CONSTANT)
    Q_PROPERTY(QVariantList kindChoices READ kindChoices CONSTANT)
    Q_PROPERTY(QVariantList leadOptions READ leadOptions CONSTANT)
    // A still rendering: a fixed now (a date, or undefined for the clock's)
    // and a scene; the scene "sheet" shows the sheet with `sceneEdit`.
    Q_PROPERTY(QVariant snapshotNow READ snapshotNow WRITE setSnapshotNow NOTIFY snapshotChanged)
    Q_PROPERTY(QVariant snapshotScene READ snapshotScene WRITE setSnapshotScene NOTIFY snapshotChanged)
    // What the sheet shows when nothing is being edited: the "sheet" scene's
    // new quiz in the first category, titled as its first reminder. Never saved.
    Q_PROPERTY(ReminderEdit* sceneEdit READ sceneEdit NOTIFY sceneEditChanged)

public:
    static inline const QString uncategorisedName = QStringLiteral("Uncategorised");

    explicit RemindersModel(QObject* parent = nullptr);
    explicit RemindersModel(AppServices& services, QObject* parent = nullptr);
    ~RemindersModel() override;

    QObject* servicesObject() const;
    void setServicesObject(QObject* services);
    void setServices(AppServices* services);

    QVariantList categories() const { return categories_; }
    bool hasCategories() const { return !choices_.isEmpty(); }
    QVariantList categoryChoices() const { return choices_; }
    int reloadToken() const { return reloadToken_; }
    ReminderEdit* editing() const { return editing_; }
    CategoryEdit* categoryEdit() const { return categoryEdit_; }
    QString message() const { return message_; }
    QString error() const { return error_; }
    static QStringList categoryColors();
    static QVariantList kindChoices();
    static QVariantList leadOptions();
    QVariant snapshotNow() const { return snapshotNow_; }
    void setSnapshotNow(const QVariant& now);
    QVariant snapshotScene() const { return snapshotScene_; }
    void setSnapshotScene(const QVariant& scene);
    ReminderEdit* sceneEdit() const { return sceneEdit_; }

    // Opening editors.
    Q_INVOKABLE void addReminder();
    Q_INVOKABLE void addReminderIn(const QString& categoryId);
    Q_INVOKABLE void editReminder(const QString& reminderId);
    Q_INVOKABLE void cancelEdit();
    Q_INVOKABLE void addCategory();
    Q_INVOKABLE void editCategory(const QString& categoryId);
    Q_INVOKABLE void cancelCategoryEdit();

    // Changes: true when saved (or nothing was asked).
    Q_INVOKABLE bool saveReminder();
    Q_INVOKABLE bool deleteReminder();
    // The sheet's new category: its id, or empty when one by that name or id
    // exists (then `error` is empty) or the save failed (then it holds why).
    Q_INVOKABLE QString createCategory(const QString& shortName, const QString& name,
                                       const QString& color);
    Q_INVOKABLE bool saveCategory();
    Q_INVOKABLE bool deleteCategory();

    Q_INVOKABLE void importReminders();
    // The page goes off screen: the import's summary it showed goes with it.
    Q_INVOKABLE void leave();
    Q_INVOKABLE void clearError() { setError({}); }

signals:
    void servicesChanged();
    void contentChanged();
    void editingChanged();
    void categoryEditChanged();
    void messageChanged();
    void errorChanged();
    void snapshotChanged();
    void sceneEditChanged();

private:
    void reload();
    ReminderEdit::Setting setting() const;
    // The snapshot's now when one is set, else the clock's.
    QDateTime now() const;
    QDateTime clockNow() const;
    void rebuildSceneEdit();
    QList<Category*> fetchCategories() const;
    Category* categoryById(const QString& id) const;
    void setEditing(ReminderEdit* edit);
    void setCategoryEdit(CategoryEdit* edit);
    // `reported`: the reminder an "Added" message names; the message goes
    // when that reminder does.
    void setMessage(const QString& text, const QString& reported = {});
    void setError(const QString& text);
    // Runs `change` as one unit of work: true when saved; otherwise it is
    // undone and `error` says why, prefixed with `what`.
    bool commit(const QString& what, const std::function<void()>& change);
    void changed();
    bool reminderExists(const QString& id) const;

    QPointer<AppServices> services_;
    QMetaObject::Connection saved_;
    QVariantList categories_;
    QVariantList choices_;
    QStringList choiceIds_;
    int reloadToken_ = 0;
    ReminderEdit* editing_ = nullptr;
    CategoryEdit* categoryEdit_ = nullptr;
    ReminderEdit* sceneEdit_ = nullptr;
    QVariant snapshotNow_;
    QVariant snapshotScene_;
    QString message_;
    QString messageReminderId_;
    QString error_;
};
