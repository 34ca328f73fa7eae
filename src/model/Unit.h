#pragma once

#include "values/Enumerations.h"
#include "db/Record.h"

class Deck;

// One unit (week, chapter) of a deck.
class Unit : public Record {
    Q_OBJECT
    Q_PROPERTY(qint64 index READ index WRITE setIndex NOTIFY changed)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY changed)
    Q_PROPERTY(QString statusRaw READ statusRaw WRITE setStatusRaw NOTIFY changed)

public:
    enum Field { fIndex, fLabel, fStatusRaw, fDeck };
    static const RecordSchema& schema();

    Unit(qint64 index, const QString& label, UnitStatus status);

    qint64 index() const { return integerAt(fIndex); }
    void setIndex(qint64 v) { setValue(fIndex, v); }
    QString label() const { return textAt(fLabel); }
    void setLabel(const QString& v) { setValue(fLabel, v); }
    QString statusRaw() const { return textAt(fStatusRaw); }
    void setStatusRaw(const QString& v) { setValue(fStatusRaw, v); }
    Deck* deck() const;
    void setDeck(Deck* deck);

    // Text that names no status reads as future.
    UnitStatus status() const { return enumFromRaw(statusRaw(), UnitStatus::future); }
    void setStatus(UnitStatus status) { setStatusRaw(rawValue(status)); }

private:
    Unit();
};
