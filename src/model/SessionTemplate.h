#pragma once

#include "db/Record.h"

class Block;

Q_MOC_INCLUDE("model/Block.h")

// A named list of timed work and rest blocks from which sessions run. Its
// blocks hang off it and are deleted with it; their order is their `index`,
// not the order of the list.
class SessionTemplate : public Record {
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QList<Block*> blocks READ blocks NOTIFY changed)

public:
    enum Field { fId, fName };
    static const RecordSchema& schema();

    SessionTemplate(const QString& id, const QString& name);

    QString id() const { return textAt(fId); }
    void setId(const QString& v) { setValue(fId, v); }
    QString name() const { return textAt(fName); }
    void setName(const QString& v) { setValue(fName, v); }
    QList<Block*> blocks() const;
    void addBlock(Block* block);

    // The blocks by ascending index, as a session runs them (ties keep the
    // list's order; indexes are neither renumbered nor checked).
    QList<Block*> sortedBlocks() const;

private:
    SessionTemplate();
};
