#pragma once

#include "values/Enumerations.h"
#include "db/Record.h"

#include <QStringList>

#include <optional>

class SessionTemplate;

Q_MOC_INCLUDE("model/SessionTemplate.h")

// One timed block of a session template, with the applications and sites
// that stay usable while it runs. The stored form of a SessionBlock plus the
// link to its template.
class Block : public Record {
    Q_OBJECT
    Q_PROPERTY(qint64 index READ index WRITE setIndex NOTIFY changed)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY changed)
    Q_PROPERTY(QString activity READ activity WRITE setActivity NOTIFY changed)
    Q_PROPERTY(QString kindRaw READ kindRaw WRITE setKindRaw NOTIFY changed)
    Q_PROPERTY(qint64 minutes READ minutes WRITE setMinutes NOTIFY changed)
    // None is an undefined value.
    Q_PROPERTY(QVariant notes READ notesValue WRITE setNotesValue NOTIFY changed)
    Q_PROPERTY(QStringList allowedApps READ allowedApps WRITE setAllowedApps NOTIFY changed)
    Q_PROPERTY(QStringList allowedSites READ allowedSites WRITE setAllowedSites NOTIFY changed)
    Q_PROPERTY(
        SessionTemplate* template READ sessionTemplate WRITE setSessionTemplate NOTIFY changed)

public:
    enum Field {
        fIndex, fLabel, fActivity, fKindRaw, fMinutes, fNotes, fAllowedApps, fAllowedSites,
        fTemplate
    };
    static const RecordSchema& schema();

    Block(qint64 index, const QString& label, const QString& activity, BlockKind kind,
          qint64 minutes, const std::optional<QString>& notes, const QStringList& allowedApps,
          const QStringList& allowedSites);

    qint64 index() const { return integerAt(fIndex); }
    void setIndex(qint64 v) { setValue(fIndex, v); }
    QString label() const { return textAt(fLabel); }
    void setLabel(const QString& v) { setValue(fLabel, v); }
    QString activity() const { return textAt(fActivity); }
    void setActivity(const QString& v) { setValue(fActivity, v); }
    QString kindRaw() const { return textAt(fKindRaw); }
    void setKindRaw(const QString& v) { setValue(fKindRaw, v); }
    qint64 minutes() const { return integerAt(fMinutes); }
    void setMinutes(qint64 v) { setValue(fMinutes, v); }
    std::optional<QString> notes() const { return optionalTextAt(fNotes); }
    void setNotes(const std::optional<QString>& v) { setValue(fNotes, optionalValue(v)); }
    QVariant notesValue() const { return value(fNotes); }
    void setNotesValue(const QVariant& v) { setValue(fNotes, v); }
    QStringList allowedApps() const { return stringListAt(fAllowedApps); }
    void setAllowedApps(const QStringList& v) { setStringList(fAllowedApps, v); }
    QStringList allowedSites() const { return stringListAt(fAllowedSites); }
    void setAllowedSites(const QStringList& v) { setStringList(fAllowedSites, v); }
    // The stored field is "template", a C++ keyword.
    SessionTemplate* sessionTemplate() const;
    // Also tells the old and the new template that their block lists changed.
    void setSessionTemplate(SessionTemplate* sessionTemplate);

    // Only "rest" reads as rest.
    BlockKind kind() const { return enumFromRaw(kindRaw(), BlockKind::work); }

private:
    Block();
};
