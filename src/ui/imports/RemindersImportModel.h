#pragma once

#include "core/Calendar.h"
#include "formats/RemindersFile.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class Reminder;

// The review of a checked reminders file before it is applied: the file's
// categories and one row per reminder, each marked when it repeats a stored
// reminder (same category short name, title and minute, case and outer blanks
// ignored) or is already past. Rows and categories can be added and rows
// edited or removed; `exportFile` is what the commit applies. It reads the
// store only through the reminders it is given and writes nothing.
class RemindersImportModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its page")
    Q_PROPERTY(QVariantList categories READ categoryList NOTIFY categoriesChanged)
    Q_PROPERTY(QVariantList rows READ rowList NOTIFY rowsChanged)
    Q_PROPERTY(QString editingRow READ editingRowText NOTIFY editingRowChanged)
    Q_PROPERTY(bool addingCategory READ addingCategory WRITE setAddingCategory NOTIFY addingCategoryChanged)
    Q_PROPERTY(QString newShort READ newShort WRITE setNewShort NOTIFY newShortChanged)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY newNameChanged)
    Q_PROPERTY(QString newColor READ newColor WRITE setNewColor NOTIFY newColorChanged)
    Q_PROPERTY(int duplicateCount READ duplicateCountValue NOTIFY countsChanged)
    Q_PROPERTY(QString toolbarText READ toolbarText NOTIFY countsChanged)
    Q_PROPERTY(QString footerText READ footerText NOTIFY countsChanged)
    Q_PROPERTY(bool canCommit READ canCommit NOTIFY countsChanged)
    Q_PROPERTY(QStringList swatches READ swatches CONSTANT)

public:
    struct Row {
        QString id;
        QString categoryID;
        QString title;
        QDateTime due;
        ReminderKind kind = ReminderKind::other;
        bool duplicate = false;
        bool past = false;
        std::optional<QString> notes;
        std::optional<qint64> lockLeadHours;

        friend bool operator==(const Row&, const Row&) = default;
    };

    // The time of the review and the calendar its dates are read in.
    explicit RemindersImportModel(std::function<QDateTime()> now,
                                  std::function<Calendar()> calendar, QObject* parent = nullptr);
    ~RemindersImportModel() override;

    // Where new row ids come from: "reminder-" and six lower-case hex digits.
    void setRowIdSource(std::function<QString()> source) { newRowId_ = std::move(source); }

    // "category|title|minutes since 1970": the key two reminders repeat each
    // other by.
    static QString duplicateKey(const QString& categoryPart, const QString& title, const QDateTime& due);

    void load(const QList<RemindersFile::Category>& categories,
              const QList<RemindersFile::Reminder>& reminders, const QList<Reminder*>& existing,
              const QDateTime& now);

    const QList<RemindersFile::Category>& categories() const { return categories_; }
    const QList<Row>& rows() const { return rows_; }
    const std::optional<QString>& editingRow() const { return editingRow_; }
    bool addingCategory() const { return addingCategory_; }
    void setAddingCategory(bool on);
    const QString& newShort() const { return newShort_; }
    void setNewShort(const QString& text);
    const QString& newName() const { return newName_; }
    void setNewName(const QString& text);
    const QString& newColor() const { return newColor_; }
    void setNewColor(const QString& color);

    // A blank row in the first category, due at 23:59 a week from now, open
    // for editing; nothing without categories. Its id is used by no row and
    // no stored reminder.
    Q_INVOKABLE void addRow();
    Q_INVOKABLE void addCategory();
    RemindersFile exportFile() const;
    qsizetype duplicateCount() const;
    Q_INVOKABLE QString shortName(const QString& categoryID) const;

    // Edits of one row, by id; an unknown id changes nothing.
    Q_INVOKABLE void openRow(const QString& id);
    Q_INVOKABLE void closeRow();
    Q_INVOKABLE void setRowCategory(const QString& id, const QString& categoryID);
    Q_INVOKABLE void setRowTitle(const QString& id, const QString& title);
    // Also marks the row past when the new date is before now.
    Q_INVOKABLE void setRowDue(const QString& id, const QDateTime& due);
    Q_INVOKABLE void setRowKind(const QString& id, const QString& kindRaw);
    Q_INVOKABLE void removeRow(const QString& id);

    QString toolbarText() const;
    QString footerText() const;
    bool canCommit() const { return !exportFile().reminders.isEmpty(); }
    static QStringList swatches();

signals:
    void categoriesChanged();
    // The list of rows as a whole: loaded, added to, removed from, and when
    // an editor opens or closes after edits (not at every keystroke, so the
    // open editor stays as it is).
    void rowsChanged();
    // The counts and whether anything can be added: after every change.
    void countsChanged();
    void editingRowChanged();
    void addingCategoryChanged();
    void newShortChanged();
    void newNameChanged();
    void newColorChanged();

private:
    Row* row(const QString& id);
    void setEditingRow(const std::optional<QString>& id);
    void rowsReplaced();
    void rowEdited();
    QVariantList categoryList() const;
    QVariantList rowList() const;
    QString editingRowText() const { return editingRow_.value_or(QString()); }
    int duplicateCountValue() const { return int(duplicateCount()); }

    std::function<QDateTime()> now_;
    std::function<Calendar()> calendar_;
    std::function<QString()> newRowId_;
    QList<RemindersFile::Category> categories_;
    QList<Row> rows_;
    QSet<QString> storedIds_;
    std::optional<QString> editingRow_;
    bool edited_ = false; // rows edited since the list was last announced
    bool addingCategory_ = false;
    QString newShort_;
    QString newName_;
    QString newColor_ = QStringLiteral("#397097");
};
