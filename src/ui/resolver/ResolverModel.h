#pragma once

#include "core/Calendar.h"
#include "schedule/ScheduleDraft.h"
#include "ui/resolver/ResolverEdits.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The conflict resolver's state: its own copy of a schedule draft, the
// overlapping pairs in it, the pair on show, the scope chosen per occurrence
// and the occurrence keys that whole-series moves changed. It never saves:
// its opener (the schedule import, the calendar) makes it over a draft, takes
// `draft()` and `movedIDs()` when commitRequested() fires, and drops it.
//
// The pair list is worked out once at opening and again after each edit
// (nothing else changes the copy), and everything the screen shows is read
// from it. Main thread only.
class ResolverModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that opens the resolver")
    Q_PROPERTY(bool isImport READ isImport CONSTANT)
    Q_PROPERTY(bool hasConflict READ hasConflict NOTIFY changed)
    Q_PROPERTY(int conflictCount READ conflictCount NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString summaryDate READ summaryDate NOTIFY changed)
    Q_PROPERTY(QString summarySentence READ summarySentence NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QString overlapText READ overlapText NOTIFY changed)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)
    Q_PROPERTY(QStringList dots READ dots NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString commitLabel READ commitLabel CONSTANT)

public:
    using Scope = ResolverEdits::Scope;
    using Conflict = ScheduleDraft::Collision;

    ResolverModel(ScheduleDraft draft, QSet<QString> importedIDs, bool isImport,
                  const QDateTime& now, Calendar calendar, QObject* parent = nullptr);

    const ScheduleDraft& draft() const { return draft_; }
    const QList<ScheduleDraft::KeyPair>& movedIDs() const { return movedIDs_; }
    const QSet<QString>& importedIDs() const { return importedIDs_; }
    bool isImport() const { return isImport_; }
    const Calendar& calendar() const { return calendar_; }
    qint64 initialCount() const { return initialCount_; }

    // The overlapping pairs, earlier first, within the check window from the
    // time of opening.
    const QList<Conflict>& conflicts() const { return conflicts_; }
    // The pair on show: the one at `index`, which falls back to the last when
    // pairs drop out; none when nothing overlaps.
    std::optional<Conflict> current() const;
    int index() const { return index_; }

    Scope scope(const ResolvedOccurrence& occurrence) const;
    void setScope(const ResolvedOccurrence& occurrence, Scope scope);
    void setStart(const ResolvedOccurrence& occurrence, const QDateTime& start);
    void setBlockMinutes(const ResolvedOccurrence& occurrence, qsizetype position, qint64 minutes);
    void remove(const ResolvedOccurrence& occurrence);

    // --- For the screen: each edit names its occurrence by key (a card's `key`)
    // and changes it only while it is one of the pair on show ---
    Q_INVOKABLE void setScopeOf(const QString& key, int scope);
    // Returns the key the occurrence has after the move (a move can change
    // it) while it is still on show, else an empty text.
    Q_INVOKABLE QString setStartOf(const QString& key, const QDateTime& start);
    // A minutes field's text, read as ResolverText::minutesFromText reads it.
    Q_INVOKABLE void setBlockMinutesOf(const QString& key, int position, const QString& text);
    Q_INVOKABLE void removeOf(const QString& key);
    Q_INVOKABLE void next();
    // Handing back is only possible once nothing overlaps.
    Q_INVOKABLE void commit();
    Q_INVOKABLE void cancel();

    bool hasConflict() const { return current().has_value(); }
    int conflictCount() const { return int(conflicts_.size()); }
    QString subtitle() const;
    QString summaryDate() const;
    QString summarySentence() const;
    QVariantList cards() const;
    QString overlapText() const;
    bool nextEnabled() const;
    QStringList dots() const;
    QString cancelLabel() const;
    QString commitLabel() const;

signals:
    void changed();
    void commitRequested();
    void cancelRequested();

private:
    // The occurrence of the pair on show with this key.
    std::optional<ResolvedOccurrence> shown(const QString& key) const;
    void refresh();
    QVariantMap card(const ResolvedOccurrence& occurrence) const;

    ScheduleDraft draft_;
    QSet<QString> importedIDs_;
    bool isImport_;
    QDateTime now_;
    Calendar calendar_;
    int index_ = 0;
    QHash<QString, Scope> scopes_;
    QList<ScheduleDraft::KeyPair> movedIDs_;
    QList<Conflict> conflicts_;
    qint64 initialCount_ = 0;
};
