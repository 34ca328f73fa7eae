#pragma once

#include "core/Calendar.h"
#include "platform/Clock.h"
#include "reminders/ReminderItem.h"
#include "schedule/ScheduleDraft.h"
#include "services/AppServices.h"
#include "ui/calendar/CalendarRows.h"
#include "ui/calendar/SessionEditorModel.h"
#include "ui/resolver/ResolverModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>


// The calendar screen: the stored schedule as a week or month grid with the
// reminders pinned on it, the count of overlapping sessions, and the session
// editor it opens. It reads the store when it comes on screen and after every
// save, and writes only through the schedule store, one unit of work per
// save (a failed save leaves nothing pending and shows its error).
class CalendarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The AppServices; anything else counts as none.
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY servicesChanged)
    // A fixed "now" for still pictures; invalid: the clock's.
    Q_PROPERTY(QDateTime pinnedNow READ pinnedNow WRITE setPinnedNow NOTIFY viewChanged)
    // The scene of a still picture: "editor" or "resolver" opens that modal
    // on the page's schedule while none is open; anything else, none.
    Q_PROPERTY(QString scene READ scene WRITE setScene NOTIFY modalChanged)
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY viewChanged) // 0 week, 1 month
    Q_PROPERTY(QString title READ title NOTIFY viewChanged)
    Q_PROPERTY(QVariantList weekColumns READ weekColumns NOTIFY viewChanged)
    Q_PROPERTY(QVariantList monthCells READ monthCells NOTIFY viewChanged)
    // The rows the grids draw, kept in place from one week or month to the
    // next (each kept in step with the view only once a grid asked for it).
    Q_PROPERTY(CalendarRows* weekDays READ weekDayRows CONSTANT)
    Q_PROPERTY(CalendarRows* monthRows READ monthRows CONSTANT)
    Q_PROPERTY(QStringList hourLabels READ hourLabels CONSTANT)
    Q_PROPERTY(int startHour READ startHour NOTIFY loaded)
    Q_PROPERTY(bool sabbathMode READ sabbathMode NOTIFY loaded)
    Q_PROPERTY(QString conflictText READ conflictText NOTIFY loaded)
    Q_PROPERTY(QString loadErrorText READ loadErrorText NOTIFY loaded)
    Q_PROPERTY(QString message READ messageText NOTIFY messageChanged)
    Q_PROPERTY(SessionEditorModel* editor READ editor NOTIFY modalChanged)
    Q_PROPERTY(ResolverModel* resolver READ resolver NOTIFY modalChanged)
    // What the page shows: the open modal, else the scene's (which nothing saves).
    Q_PROPERTY(SessionEditorModel* shownEditor READ shownEditor NOTIFY modalChanged)
    Q_PROPERTY(ResolverModel* shownResolver READ shownResolver NOTIFY modalChanged)

public:
    explicit CalendarModel(QObject* parent = nullptr);
    CalendarModel(AppServices& services, QObject* parent = nullptr);
    ~CalendarModel() override;

    void setServices(AppServices* services);
    AppServices* services() const { return services_; }

    QDateTime now() const;
    const QDateTime& pinnedNow() const { return pinnedNow_; }
    void setPinnedNow(const QDateTime& now);
    Calendar calendar() const;

    int mode() const { return mode_; }
    void setMode(int mode);
    const std::optional<QDateTime>& anchor() const { return anchor_; }
    QDateTime focusDate() const { return anchor_.value_or(now()); }
    QDateTime weekStart() const;
    QString title() const;
    QVariantList weekColumns() { return week().data; }
    QVariantList monthCells() { return month().data; }
    QStringList hourLabels() const;
    // The week grid's days (label, isToday, hatched, restNote: what a hatched
    // day holds), a day's blocks (key, session, title, time, top, stack,
    // height, twoLines) and pins (text, colour, top), and the month grid's 42
    // cells (day, inMonth, isToday, hatched, chipTexts, chipKeys, pins,
    // beyond: how many are not listed), as weekColumns and monthCells hold them.
    CalendarRows* weekDayRows();
    Q_INVOKABLE CalendarRows* weekBlocks(int day);
    Q_INVOKABLE CalendarRows* weekPins(int day);
    CalendarRows* monthRows();
    // How many times a grid was worked out from the draft (the views read the
    // lists many times between changes).
    int gridBuilds() const { return gridBuilds_; }
    int startHour() const { return startHour_; }
    bool sabbathMode() const { return sabbathMode_; }
    QString conflictText() const;
    const std::optional<QString>& loadError() const { return loadError_; }
    QString loadErrorText() const;
    const std::optional<QString>& message() const { return message_; }
    const ScheduleDraft& draft() const { return draft_; }
    // The overlapping pairs found in the draft's whole window at the last load.
    qsizetype storedCollisions() const { return storedCollisions_; }
    const QList<ReminderItem>& reminders() const { return reminders_; }
    SessionEditorModel* editor() const { return editor_; }
    // The conflict resolver, open over the page's draft (from the banner) or
    // over an edit that overlaps something (nothing is saved before it commits).
    ResolverModel* resolver() const { return resolver_; }
    const QString& scene() const { return scene_; }
    void setScene(const QString& scene);
    SessionEditorModel* shownEditor() const;
    ResolverModel* shownResolver() const;

    // Reads the schedule, its overlaps and the reminders again.
    void reload();
    // Coming on screen: reload, then take the anchor and message another screen left.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void step(int by);
    Q_INVOKABLE void today();
    // The month grid's cell (0 ... 41): its week in the week grid.
    Q_INVOKABLE void showDay(int cell);
    Q_INVOKABLE void importSchedule();

    // Opening the editor; nothing while the schedule could not be read.
    Q_INVOKABLE void openOccurrence(const QString& key);
    void openOccurrence(const ResolvedOccurrence& occurrence);
    Q_INVOKABLE void openNewSession();
    // A click at `y` points in the week grid's column `day` (0 = Monday).
    Q_INVOKABLE void openNewSessionAt(int day, double y);
    void openNewSession(const std::optional<QDateTime>& start);
    Q_INVOKABLE void saveEditor();
    Q_INVOKABLE void deleteEditor();
    Q_INVOKABLE void openResolver();
    Q_INVOKABLE void closeModal();
    // Writes the draft with its moved keys, then reloads and makes the session engine rescan.
    void commit(ScheduleDraft draft, QList<ScheduleDraft::KeyPair> moved);

signals:
    void servicesChanged();
    void viewChanged();
    void loaded();
    void messageChanged();
    void modalChanged();

private:
    QObject* servicesObject() const;
    void setServicesObject(QObject* services);
    QString messageText() const { return message_.value_or(QString()); }
    void setMessage(const std::optional<QString>& message);
    void setEditor(SessionEditorModel* editor);
    void prepareEditor(SessionEditorModel& editor);
    void editorSaved(ScheduleDraft draft, QList<ScheduleDraft::KeyPair> moved, const QString& sessionID);
    void setResolver(ResolverModel* resolver);
    void presentResolver(ScheduleDraft draft, QSet<QString> editedIDs, QList<ScheduleDraft::KeyPair> moved);
    QList<QDate> monthDays() const;
    // Makes the scene's modal afresh for the schedule and week on show.
    void rebuildScene();
    // The number of pairs ScheduleDraft::collisions finds over the window of
    // now, counted without making the pairs (tens of thousands in a big schedule).
    static qsizetype countCollisions(const ScheduleDraft& draft, const QDateTime& now);

    // Everything a grid shows depends on: the week or month, today, the zone
    // and what was loaded. A grid is built again only when these differ from
    // those it was built for, whoever asks and in whatever order signals run.
    struct GridInputs {
        QDateTime first; // the week's start (week grid)
        QDate month;     // the first day of the focus month (month grid)
        QDate today;
        QByteArray zone;
        quint64 loads = 0;
        friend bool operator==(const GridInputs&, const GridInputs&) = default;
    };
    struct Grid {
        std::optional<GridInputs> inputs;
        QVariantList data;
        // The occurrences it shows by key, for its clicks.
        QHash<QString, ResolvedOccurrence> shown;
        int build = 0; // which of the model's grid builds made it
    };
    GridInputs weekInputs(const Calendar& cal) const;
    GridInputs monthInputs(const Calendar& cal) const;
    const Grid& week();
    const Grid& month();
    void buildWeek(const Calendar& cal);
    void buildMonth(const Calendar& cal);
    // Brings the rows of the grid on show in step with what it shows.
    void showRows();
    void showWeekRows();
    void showMonthRows();
    // Tells the views when today becomes another day.
    void watchDay(const Calendar& cal);

    QPointer<AppServices> services_;
    QDateTime pinnedNow_;
    std::optional<QDateTime> anchor_;
    int mode_ = 0;
    std::optional<QString> message_;
    ScheduleDraft draft_;
    std::optional<QString> loadError_;
    QList<ReminderItem> reminders_;
    qsizetype storedCollisions_ = 0;
    int startHour_ = 7;
    bool sabbathMode_ = false;
    SessionEditorModel* editor_ = nullptr;
    ResolverModel* resolver_ = nullptr;
    QString scene_;
    SessionEditorModel* sceneEditor_ = nullptr;
    ResolverModel* sceneResolver_ = nullptr;
    Grid week_;
    Grid month_;
    CalendarRows* weekDays_ = nullptr;
    std::array<CalendarRows*, 7> weekBlocks_{};
    std::array<CalendarRows*, 7> weekPins_{};
    CalendarRows* monthRows_ = nullptr;
    // The build each set of rows shows; 0: none, -1: no grid asked for them yet.
    int weekRowsBuild_ = -1;
    int monthRowsBuild_ = -1;
    quint64 loads_ = 0;
    int gridBuilds_ = 0;
    QDate watchedDay_;
    TimerHandle nextDay_;
};
