#pragma once

#include "db/Record.h"

class Reminder;

Q_MOC_INCLUDE("model/Reminder.h")

// A reminder category: a short label, a name and a colour. Its reminders
// hang off it and are deleted with it.
class Category : public Record {
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY changed)
    Q_PROPERTY(QString shortName READ shortName WRITE setShortName NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QList<Reminder*> reminders READ reminders NOTIFY changed)

public:
    enum Field { fId, fShortName, fName, fColor };
    static const RecordSchema& schema();

    Category(const QString& id, const QString& shortName, const QString& name,
             const QString& color);

    QString id() const { return textAt(fId); }
    void setId(const QString& v) { setValue(fId, v); }
    QString shortName() const { return textAt(fShortName); }
    void setShortName(const QString& v) { setValue(fShortName, v); }
    QString name() const { return textAt(fName); }
    void setName(const QString& v) { setValue(fName, v); }
    // A hexadecimal colour text such as "#397097", kept as written.
    QString color() const { return textAt(fColor); }
    void setColor(const QString& v) { setValue(fColor, v); }
    QList<Reminder*> reminders() const;
    void addReminder(Reminder* reminder);

private:
    Category();
};
