#pragma once

#include "values/SessionBlock.h"
#include "db/Record.h"

#include <QByteArray>

#include <optional>

// A change to one occurrence of a scheduled session: moved, renamed, given
// other blocks, or removed. Its id is the occurrence key (the session's id,
// "@", the seconds of the occurrence's original start), so an occurrence has
// at most one override; the session is named by id only, and deleting the
// session leaves its overrides.
class OccurrenceOverride : public Record {
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY changed)
    Q_PROPERTY(QString sessionID READ sessionID WRITE setSessionID NOTIFY changed)
    Q_PROPERTY(QDateTime originalStart READ originalStart WRITE setOriginalStart NOTIFY changed)
    // Optional fields: none is an undefined value.
    Q_PROPERTY(QVariant newStart READ newStartValue WRITE setNewStartValue NOTIFY changed)
    Q_PROPERTY(QVariant name READ nameValue WRITE setNameValue NOTIFY changed)
    Q_PROPERTY(QVariant blocksData READ blocksDataValue WRITE setBlocksDataValue NOTIFY changed)
    Q_PROPERTY(bool removed READ removed WRITE setRemoved NOTIFY changed)

public:
    enum Field { fId, fSessionID, fOriginalStart, fNewStart, fName, fBlocksData, fRemoved };
    static const RecordSchema& schema();

    // An override that changes nothing yet.
    OccurrenceOverride(const QString& id, const QString& sessionID, const QDateTime& originalStart);

    QString id() const { return textAt(fId); }
    void setId(const QString& v) { setValue(fId, v); }
    QString sessionID() const { return textAt(fSessionID); }
    void setSessionID(const QString& v) { setValue(fSessionID, v); }
    QDateTime originalStart() const { return dateAt(fOriginalStart); }
    void setOriginalStart(const QDateTime& v) { setValue(fOriginalStart, v); }
    std::optional<QDateTime> newStart() const { return optionalDateAt(fNewStart); }
    void setNewStart(const std::optional<QDateTime>& v) { setValue(fNewStart, optionalValue(v)); }
    QVariant newStartValue() const { return value(fNewStart); }
    void setNewStartValue(const QVariant& v) { setValue(fNewStart, v); }
    std::optional<QString> name() const { return optionalTextAt(fName); }
    void setName(const std::optional<QString>& v) { setValue(fName, optionalValue(v)); }
    QVariant nameValue() const { return value(fName); }
    void setNameValue(const QVariant& v) { setValue(fName, v); }
    std::optional<QByteArray> blocksData() const { return optionalBytesAt(fBlocksData); }
    void setBlocksData(const std::optional<QByteArray>& v) {
        setValue(fBlocksData, optionalValue(v));
    }
    QVariant blocksDataValue() const { return value(fBlocksData); }
    void setBlocksDataValue(const QVariant& v) { setValue(fBlocksData, v); }
    bool removed() const { return booleanAt(fRemoved); }
    void setRemoved(bool v) { setValue(fRemoved, v); }

    // The blocks kept in blocksData; none keeps the template's blocks, and so
    // do bytes that do not decode. An empty list is not none.
    std::optional<QList<SessionBlock>> blocks() const;
    void setBlocks(const std::optional<QList<SessionBlock>>& blocks);

    // The one JSON form of a block list inside a record (an override's blocks,
    // an occurrence's snapshot): a pretty-printed array of block objects.
    static QByteArray encodeBlocks(const QList<SessionBlock>& blocks);
    // None when the bytes are not such an array.
    static std::optional<QList<SessionBlock>> decodeBlocks(const QByteArray& data);

private:
    OccurrenceOverride();
};
