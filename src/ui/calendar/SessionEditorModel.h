#pragma once

#include "core/Calendar.h"
#include "schedule/ScheduleDraft.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ApplicationCatalogue;

// Everything the session editor sheet shows and edits for one session: an
// occurrence of the schedule (edited alone or as its whole series) or a new
// session. It never touches the store: save() and remove() return the
// schedule as it would be, built from the draft the editor opened on.
// Writes notify only when a value changes; `repeats` and `hasUntil` run
// their follow-up on every write. Main thread only.
class SessionEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that opens the editor")

    Q_PROPERTY(int scope READ scopeValue WRITE setScopeValue NOTIFY edited)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY edited)
    Q_PROPERTY(QDateTime start READ start WRITE setStart NOTIFY edited)
    Q_PROPERTY(int repeats READ repeats WRITE setRepeats NOTIFY edited)
    Q_PROPERTY(QVariantList weekdays READ weekdayList NOTIFY edited) // raw numbers, 1 = Sunday
    Q_PROPERTY(QDateTime from READ from WRITE setFrom NOTIFY edited)
    Q_PROPERTY(QDateTime until READ untilValue NOTIFY edited) // invalid: none
    Q_PROPERTY(bool hasUntil READ hasUntil WRITE setHasUntil NOTIFY edited)
    Q_PROPERTY(QVariantList blockRows READ blockRows NOTIFY edited)
    Q_PROPERTY(int editingBlock READ editingBlockValue WRITE setEditingBlockValue NOTIFY edited)
    Q_PROPERTY(int dragging READ draggingValue NOTIFY edited) // -1: no drag
    Q_PROPERTY(bool sabbathMode READ sabbathMode NOTIFY edited)

    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(QString weekdayName READ weekdayName NOTIFY edited)
    Q_PROPERTY(QString totalText READ totalText NOTIFY edited)
    Q_PROPERTY(bool showsSundayWarning READ showsSundayWarning NOTIFY edited)
    Q_PROPERTY(QDateTime suggestedUntil READ suggestedUntil NOTIFY edited)
    Q_PROPERTY(QString activePeriodNote READ activePeriodNoteText NOTIFY edited)
    Q_PROPERTY(QString windowText READ windowText NOTIFY edited)
    Q_PROPERTY(bool showsScopeSwitch READ showsScopeSwitch NOTIFY edited)
    Q_PROPERTY(bool recurrenceEditable READ recurrenceEditable NOTIFY edited)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY edited)
    Q_PROPERTY(bool canSave READ canSave NOTIFY edited)

public:
    enum class Scope { thisOnly = 0, every = 1 };
    using KeyPair = ScheduleDraft::KeyPair;
    // Makes a candidate id for a new session; the default is random.
    using IdSource = std::function<QString()>;

    // An occurrence of `draft`, as the calendar resolved it.
    SessionEditorModel(const ScheduleDraft& draft, const ResolvedOccurrence& occurrence,
                       Calendar calendar, QObject* parent = nullptr);
    // A new session starting at `start`; its id is drawn from `ids` until it
    // names no session and no template of the draft.
    SessionEditorModel(const ScheduleDraft& draft, const QDateTime& start, Calendar calendar,
                       const IdSource& ids = {}, QObject* parent = nullptr);

    // "session-" and eight lower-case hexadecimal digits of a random UUID.
    static QString randomSessionID();

    // Names the applications of the allow lists; none names them by their ids.
    void setApplications(ApplicationCatalogue* catalogue) { applications_ = catalogue; }
    ApplicationCatalogue* applications() const { return applications_; }

    // --- Set up ---
    const ScheduleDraft& base() const { return base_; }
    const Calendar& calendar() const { return calendar_; }
    const QString& sessionID() const { return sessionID_; }
    const std::optional<ResolvedOccurrence>& occurrence() const { return occurrence_; }

    // --- Fields ---
    Scope scope() const { return scope_; }
    void setScope(Scope scope);
    const QString& name() const { return name_; }
    void setName(const QString& name);
    const QDateTime& start() const { return start_; }
    void setStart(const QDateTime& start);
    int repeats() const { return repeats_; }
    void setRepeats(int repeats);
    const QSet<Weekday>& weekdays() const { return weekdays_; }
    void setWeekdays(const QSet<Weekday>& weekdays);
    const QDateTime& from() const { return from_; }
    void setFrom(const QDateTime& from);
    const std::optional<QDateTime>& until() const { return until_; }
    void setUntil(const std::optional<QDateTime>& until);
    bool hasUntil() const { return hasUntil_; }
    void setHasUntil(bool on);
    const QList<SessionBlock>& blocks() const { return blocks_; }
    void setBlocks(const QList<SessionBlock>& blocks);
    const std::optional<int>& editingBlock() const { return editingBlock_; }
    void setEditingBlock(const std::optional<int>& position);
    const QList<KeyPair>& movedIDs() const { return movedIDs_; }
    const std::optional<QDateTime>& activePeriodEnd() const { return activePeriodEnd_; }
    void setActivePeriodEnd(const std::optional<QDateTime>& end);
    bool sabbathMode() const { return sabbathMode_; }
    void setSabbathMode(bool on);

    // --- Derived ---
    bool isNew() const { return !occurrence_.has_value(); }
    bool landsOnSunday() const;
    bool showsSundayWarning() const;
    QString weekdayName() const;
    qint64 totalMinutes() const; // held at the 64-bit limits
    QDateTime suggestedUntil() const;
    std::optional<QString> activePeriodNote() const;
    std::optional<RecurrenceRule> editedRule() const;
    bool showsScopeSwitch() const;
    bool recurrenceEditable() const;
    QString deleteTitle() const;
    bool canSave() const { return !blocks_.isEmpty(); }
    QString totalText() const;
    // The blocks as the list shows them: label, activity, isWork, minutes, duration,
    // allowance, sites and apps ({id, name}).
    QVariantList blockRows() const;

    // --- Operations ---
    // The schedule with the edit applied; sets movedIDs to the series move's pairs.
    ScheduleDraft save();
    // The schedule without the occurrence (this one only) or the session.
    ScheduleDraft remove() const;
    // Until when the occurrence must be started, as the saved schedule says.
    QString windowText();

    // --- What the sheet calls ---
    Q_INVOKABLE void toggleWeekday(int rawWeekday);
    Q_INVOKABLE void setUntilDate(const QDateTime& date); // the until field chose a day
    Q_INVOKABLE void clearUntil();
    // Blocks list.
    Q_INVOKABLE void addWorkBlock();
    Q_INVOKABLE void addRestBlock();
    Q_INVOKABLE void toggleBlock(int position);
    Q_INVOKABLE void closeBlock() { setEditingBlock(std::nullopt); }
    Q_INVOKABLE void removeBlock(int position);
    Q_INVOKABLE void setBlockLabel(int position, const QString& text);
    Q_INVOKABLE void setBlockActivity(int position, const QString& text);
    Q_INVOKABLE void setBlockMinutesText(int position, const QString& text);
    // The typed site, made a bare host; false when it gave none (and nothing changed).
    Q_INVOKABLE bool addBlockSite(int position, const QString& typed);
    Q_INVOKABLE void removeBlockSite(int position, const QString& host);
    Q_INVOKABLE void addBlockApp(int position, const QString& id);
    Q_INVOKABLE void removeBlockApp(int position, const QString& id);
    // The installed applications a block can allow, as {id, name, icon}.
    Q_INVOKABLE QVariantList applicationChoices() const;
    // Reordering by drag: the row under the pointer takes the dragged block.
    Q_INVOKABLE void beginDrag(int position);
    Q_INVOKABLE void dragEnter(int position);
    Q_INVOKABLE void dropOnRow();
    // Every drag ends here, on a row or anywhere else.
    Q_INVOKABLE void endDrag();
    const std::optional<int>& dragging() const { return dragging_; }

signals:
    void edited();

private:
    int scopeValue() const { return int(scope_); }
    void setScopeValue(int value) { setScope(value == 1 ? Scope::every : Scope::thisOnly); }
    QVariantList weekdayList() const;
    QDateTime untilValue() const { return until_.value_or(QDateTime()); }
    int editingBlockValue() const { return editingBlock_.value_or(-1); }
    void setEditingBlockValue(int value);
    int draggingValue() const { return dragging_.value_or(-1); }
    QString activePeriodNoteText() const { return activePeriodNote().value_or(QString()); }

    // A new block as the editor adds it: Work 25 min or Rest 5 min.
    static SessionBlock defaultBlock(qint64 index, BlockKind kind);
    std::optional<Weekday> weekdayOf(const QDateTime& instant) const;
    QSet<Weekday> oneWeekday(const QDateTime& instant) const;
    QString appName(const QString& id) const;
    void changeBlock(int position, const std::function<void(SessionBlock&)>& change);

    ScheduleDraft base_;
    Calendar calendar_;
    QString sessionID_;
    std::optional<ResolvedOccurrence> occurrence_;
    ApplicationCatalogue* applications_ = nullptr;

    Scope scope_ = Scope::every;
    QString name_;
    QDateTime start_;
    int repeats_ = 0;
    QSet<Weekday> weekdays_;
    QDateTime from_;
    // Until "From" is set by hand it keeps to the start's day, so a session
    // planned from tomorrow does not begin today.
    bool fromFollowsStart_ = true;
    std::optional<QDateTime> until_;
    bool hasUntil_ = false;
    QList<SessionBlock> blocks_;
    QList<KeyPair> movedIDs_;
    std::optional<int> editingBlock_;
    std::optional<int> dragging_;
    std::optional<QDateTime> activePeriodEnd_;
    bool sabbathMode_ = false;
    // The start-window text of the last fields it was worked out for: a drag
    // reorders blocks without changing what the text says.
    QString windowInputs() const;
    QString windowTextFor();
    QString cachedWindowInputs_;
    QString cachedWindowText_;
    QList<KeyPair> cachedWindowMoves_;
    // The series as the editor opened it, to tell which fields were changed.
    std::optional<RecurrenceRule> openedRule_;
};
