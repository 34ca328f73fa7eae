/*
 * Turns the stored schedule and the reminders into a week and a month grid, and carries an edit
 * from the session editor back to the store. reload() fills the draft, reminders and settings and
 * raises loads_; week() and month() compare that counter, the period, today and the zone with
 * those of the cached grid and rebuild it when they differ. viewChanged leads to showRows(), which
 * hands a grid to its row models when its build number has moved. A saved or deleted session goes
 * through editorSaved(), which commits the draft at once or opens the resolver first when sessions
 * overlap, and commit() reloads after a write whether it worked or failed.
 */
#include "ui/calendar/CalendarModel.h"

#include "core/CountText.h"
#include "core/FixedFormat.h"
#include "db/ModelContext.h"
#include "import/RemindersImporter.h"
#include "model/AppSettings.h"
#include "platform/Clock.h"
#include "schedule/CalendarMath.h"
#include "schedule/InstantMath.h"
#include "schedule/ScheduleStore.h"
#include "services/AppServices.h"
#include "session/SessionEngine.h"
#include "store/StoreContainer.h"
#include "ui/calendar/SessionEditorModel.h"
#include "ui/calendar/WeekLayout.h"

#include <QJSEngine>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

QString describe(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// The short name wins; the full category name stands in when the short one is empty.
QString pinText(const ReminderItem& item) {
    const QString category = item.shortName.isEmpty() ? item.categoryName : item.shortName;
    return QStringLiteral("\U0001F4CC ") + category;
}

// Under "Sabbath mode" on a hatched Sunday: what that day holds.
QString restDayNote(qsizetype sessions) {
    if (sessions == 0)
        return QStringLiteral("nothing scheduled");
    return CountText::counted(sessions, u"session") + QStringLiteral(" scheduled");
}

} // namespace

CalendarModel::CalendarModel(QObject* parent)
    : QObject(parent),
      draft_(Calendar::system()),
      weekDays_(new CalendarRows({"label", "isToday", "hatched", "restNote"}, {}, this)),
      monthRows_(new CalendarRows({"day", "inMonth", "isToday", "hatched", "chipTexts", "chipKeys", "pins", "beyond"}, {},
                                    this)) {
    // The loop variable is a reference to the array slot, which starts as null; a plain pointer
    // copy would leave the array empty.
    for (CalendarRows*& blocks : weekBlocks_)
        blocks = new CalendarRows({"key", "session", "title", "time", "top", "stack", "height", "twoLines"}, "session",
                                  this);
    for (CalendarRows*& pins : weekPins_)
        pins = new CalendarRows({"text", "colour", "top"}, "text", this);
    // Handed to QML by weekBlocks() and weekPins(): never its to delete.
    for (CalendarRows* rows : weekBlocks_)
        QJSEngine::setObjectOwnership(rows, QJSEngine::CppOwnership);
    for (CalendarRows* rows : weekPins_)
        QJSEngine::setObjectOwnership(rows, QJSEngine::CppOwnership);
    // showRows() does nothing until a grid has asked for its rows, so a model that no grid reads
    // builds nothing on this signal.
    connect(this, &CalendarModel::viewChanged, this, &CalendarModel::showRows);
}

CalendarModel::CalendarModel(AppServices& services, QObject* parent) : CalendarModel(parent) {
    setServices(&services);
}

CalendarModel::~CalendarModel() = default;

QObject* CalendarModel::servicesObject() const {
    return services_;
}

void CalendarModel::setServicesObject(QObject* services) {
    setServices(qobject_cast<AppServices*>(services));
}

void CalendarModel::setServices(AppServices* services) {
    if (services_ == services)
        return;
    services_ = services;
    // Nothing is read here: the page has an empty draft in the new calendar until reload() or
    // appear() runs.
    draft_ = ScheduleDraft(calendar());
    // The draft was replaced, which the week, the day and the zone cannot tell; without this raise
    // a grid built from the former draft would still count as current.
    ++loads_;
    emit servicesChanged();
    emit viewChanged();
}

// All of the model's times come from here, so a pinned time holds alike for today's mark, the
// focus date and the conflict window.
QDateTime CalendarModel::now() const {
    if (pinnedNow_.isValid())
        return pinnedNow_;
    return services_ ? services_->desktop().clock.now() : QDateTime::currentDateTimeUtc();
}

void CalendarModel::setPinnedNow(const QDateTime& now) {
    if (pinnedNow_ == now)
        return;
    pinnedNow_ = now;
    // The conflicts are counted over the window of now.
    storedCollisions_ = countCollisions(draft_, this->now());
    emit loaded();
    emit viewChanged();
    rebuildScene();
}

Calendar CalendarModel::calendar() const {
    return services_ ? services_->desktop().calendar() : Calendar::system();
}

void CalendarModel::setMode(int mode) {
    if (mode_ == mode)
        return;
    mode_ = mode;
    // showRows() answers this by filling the rows of the grid switched to, which may have fallen
    // behind while it was hidden.
    emit viewChanged();
}

void CalendarModel::setMessage(const std::optional<QString>& message) {
    if (message_ == message)
        return;
    message_ = message;
    emit messageChanged();
}

QDateTime CalendarModel::weekStart() const {
    return CalendarMath::startOfWeek(focusDate(), calendar());
}

QString CalendarModel::title() const {
    return mode_ == 0 ? CalendarMath::weekTitle(weekStart(), calendar())
                      : CalendarMath::monthTitle(focusDate(), calendar());
}

QStringList CalendarModel::hourLabels() const {
    QStringList labels;
    for (int hour = 0; hour < 24; ++hour)
        labels << CalendarMath::hourLabel(hour);
    return labels;
}

QString CalendarModel::conflictText() const {
    const qsizetype n = storedCollisions_;
    if (n == 0)
        return {};
    return QString::number(n) + QStringLiteral(" conflict") + (n == 1 ? QString() : QStringLiteral("s")) +
           QStringLiteral(" in the schedule · ");
}

QString CalendarModel::loadErrorText() const {
    if (!loadError_)
        return {};
    return QStringLiteral("The schedule could not be read: ") + *loadError_ +
           QStringLiteral(". Editing is off until it can.");
}

// --- Loading ---

void CalendarModel::reload() {
    if (!services_)
        return;
    ModelContext& context = services_->context();
    const Calendar cal = calendar();
    // The draft, the reminders and the settings are read in separate tries, so a failed read falls
    // back alone. A failure of the first is kept in loadError_; the other two fall back silently
    // to no reminders and to 7 o'clock without Sabbath mode.
    try {
        draft_ = ScheduleStore::load(context, cal);
        loadError_.reset();
    } catch (const std::exception& error) {
        // An empty draft takes the place of the last one, so no old sessions are shown beside the
        // error. While loadError_ is set, commit() returns before writing, which keeps this empty
        // draft from replacing the stored schedule.
        draft_ = ScheduleDraft(cal);
        loadError_ = describe(error);
    }
    storedCollisions_ = countCollisions(draft_, now());
    try {
        reminders_ = RemindersImporter(context).loadReminderItems();
    } catch (const std::exception&) {
        reminders_.clear();
    }
    try {
        const AppSettings* settings = TessilorStore::settings(context);
        // Held to an hour of the day while still 64 bits wide, then narrowed: a stored 30 gives 23
        // and a stored -2 gives 0.
        startHour_ = int(std::clamp<qint64>(settings->calendarStartHour(), 0, 23));
        sabbathMode_ = settings->sabbathMode();
    } catch (const std::exception&) {
        startHour_ = 7;
        sabbathMode_ = false;
    }
    // Raised before the signals, since their receivers compare grid inputs and would otherwise
    // keep the grid of the former load.
    ++loads_;
    emit loaded();
    emit viewChanged();
    rebuildScene();
}

// The binary search for the end of each run relies on resolve() giving the occurrences in start
// order; unsorted starts would make the count meaningless.
qsizetype CalendarModel::countCollisions(const ScheduleDraft& draft, const QDateTime& now) {
    // In start order, an occurrence collides with each later one that starts
    // before it ends: the run up to the first start at or after its end.
    const QList<ResolvedOccurrence> sorted = draft.resolve(draft.window(now));
    QList<QDateTime> starts;
    starts.reserve(sorted.size());
    for (const ResolvedOccurrence& r : sorted)
        starts.append(r.occurrence.scheduledStart);
    qsizetype count = 0;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const QDateTime end = sorted[i].occurrence.end();
        const auto first = starts.cbegin() + i + 1;
        // Searching from i + 1 counts a pair once, at its earlier member, and touching sessions do
        // not collide. For 9:00-10:30, 10:00-11:00 and 10:30-11:00 the first finds one start
        // before 10:30 (10:00), the second one before 11:00 (10:30) and the last none, so the
        // count is 2.
        count += std::lower_bound(first, starts.cend(), end) - first;
    }
    return count;
}

void CalendarModel::appear() {
    reload();
    if (!services_)
        return;
    if (const std::optional<QDateTime> anchor = services_->calendarAnchor()) {
        // Anchor and mode are set directly and announced by one signal, so the views do not pass
        // through the old mode with the new date.
        anchor_ = anchor;
        mode_ = 0;
        // Cleared once taken, so coming on screen again later does not jump back to the same date.
        services_->setCalendarAnchor(std::nullopt);
        emit viewChanged();
    }
    if (const std::optional<QString> message = services_->lastMessage()) {
        setMessage(message);
        services_->setLastMessage(std::nullopt);
    }
}

// --- Navigation ---

void CalendarModel::step(int by) {
    const Calendar cal = calendar();
    const QDateTime focus = focusDate();
    QDateTime moved;
    if (mode_ == 0) {
        moved = cal.addDays(focus, 7 * by);
    } else {
        const QDate day = cal.date(focus);
        const QDate target = day.addMonths(by); // the end of a shorter month when needed
        // The wall time is kept while the date moves. From 31 March at 15:00 a step of -1 lands on
        // the last day of February at 15:00; a step of +1 from 28 February then gives 28 March,
        // since the day 31 is not remembered.
        moved = target.isValid() ? cal.instant(target, cal.wallTime(focus)) : QDateTime();
    }
    // A date that cannot be worked out drops the anchor, and focusDate() falls back to now.
    anchor_ = moved.isValid() ? std::optional<QDateTime>(moved) : std::nullopt;
    emit viewChanged();
    rebuildScene();
}

void CalendarModel::today() {
    // No anchor, rather than one set to now, lets the focus follow the clock when the day changes.
    anchor_.reset();
    emit viewChanged();
    rebuildScene();
}

void CalendarModel::showDay(int cell) {
    // The same list the month cells are built from, so the cell's index picks its date. It depends
    // on the focus date and must be read before the anchor moves.
    const QList<QDate> days = monthDays();
    if (cell < 0 || cell >= days.size())
        return;
    anchor_ = calendar().startOfDay(days.at(cell));
    mode_ = 0;
    emit viewChanged();
    rebuildScene();
}

void CalendarModel::importSchedule() {
    if (loadError_ || !services_)
        return;
    services_->queueImport(ImportKind::schedule, std::nullopt);
}

// --- The grids ---

CalendarModel::GridInputs CalendarModel::weekInputs(const Calendar& cal) const {
    // Today goes in as a date and not as a time, so the inputs stay equal through the day and
    // differ after midnight. The month field is left null because the week grid does not depend on
    // it.
    return {CalendarMath::startOfWeek(focusDate(), cal), QDate(), cal.date(now()), cal.timeZone().id(), loads_};
}

CalendarModel::GridInputs CalendarModel::monthInputs(const Calendar& cal) const {
    const QDate focus = cal.date(focusDate());
    // The first of the month stands for the focus, so a move from 14 May to 20 May leaves the
    // inputs equal and the month grid is kept.
    return {QDateTime(), QDate(focus.year(), focus.month(), 1), cal.date(now()), cal.timeZone().id(), loads_};
}

const CalendarModel::Grid& CalendarModel::week() {
    const Calendar cal = calendar();
    // The inputs are optional, and an empty optional differs from any value, so the first call
    // builds the grid.
    if (week_.inputs != weekInputs(cal))
        buildWeek(cal);
    return week_;
}

const CalendarModel::Grid& CalendarModel::month() {
    const Calendar cal = calendar();
    if (month_.inputs != monthInputs(cal))
        buildMonth(cal);
    return month_;
}

void CalendarModel::watchDay(const Calendar& cal) {
    const QDate today = cal.date(now());
    // A pinned time does not move on, and without services there is no clock to wait on, so a
    // timer left from before is cancelled.
    if (!services_ || pinnedNow_.isValid() || !today.isValid()) {
        nextDay_.cancel();
        watchedDay_ = QDate();
        return;
    }
    // Grids are rebuilt many times in a day; the timer already running for this day is kept.
    if (today == watchedDay_ && nextDay_.isActive())
        return;
    watchedDay_ = today;
    // The wait runs to the next local midnight but is at least one second: with 500 ms left it is
    // 1,000 ms. The floor also covers a next day that cannot be worked out, where msecsTo() gives
    // 0 and the timer would fire at once.
    const qint64 wait = std::max<qint64>(1000, now().msecsTo(cal.startOfDay(today.addDays(1))));
    // The signal makes readers compare the inputs again; the new date differs, the grid is
    // rebuilt, and that build comes back here to wait for the day after.
    nextDay_ = services_->desktop().clock.after(Clock::Duration(wait), [this] { emit viewChanged(); });
}

CalendarRows* CalendarModel::weekDayRows() {
    if (weekRowsBuild_ < 0) {
        // From -1, never asked for, to 0, nothing shown yet. Builds are numbered from 1, so 0
        // cannot equal the number of a built grid and the rows are filled at once.
        weekRowsBuild_ = 0;
        showWeekRows(); // a grid made while hidden starts with what it would show
    }
    return weekDays_;
}

CalendarRows* CalendarModel::weekBlocks(int day) {
    // Called for its effect: the blocks and pins are filled together with the days, whichever of
    // the three a grid asks for first.
    weekDayRows();
    return day >= 0 && day < 7 ? weekBlocks_[std::size_t(day)] : nullptr;
}

CalendarRows* CalendarModel::weekPins(int day) {
    weekDayRows();
    return day >= 0 && day < 7 ? weekPins_[std::size_t(day)] : nullptr;
}

CalendarRows* CalendarModel::monthRows() {
    if (monthRowsBuild_ < 0) {
        monthRowsBuild_ = 0;
        showMonthRows();
    }
    return monthRows_;
}

void CalendarModel::showRows() {
    // Only the grid on show: the other is brought in step when it shows again.
    if (mode_ == 0 && weekRowsBuild_ >= 0)
        showWeekRows();
    else if (mode_ != 0 && monthRowsBuild_ >= 0)
        showMonthRows();
}

void CalendarModel::showWeekRows() {
    const Grid& grid = week();
    // An equal number means the same grid, so a viewChanged that altered nothing here leaves the
    // rows untouched.
    if (grid.build == weekRowsBuild_)
        return;
    weekRowsBuild_ = grid.build;
    weekDays_->show(grid.data);
    for (std::size_t day = 0; day < 7; ++day) {
        // With fewer than seven columns the missing days get an empty map, so their rows are
        // handed empty lists instead of keeping those of the week before.
        const QVariantMap column = day < std::size_t(grid.data.size()) ? grid.data.at(qsizetype(day)).toMap() : QVariantMap();
        weekBlocks_[day]->show(column.value(QStringLiteral("blocks")).toList());
        weekPins_[day]->show(column.value(QStringLiteral("pins")).toList());
    }
}

void CalendarModel::showMonthRows() {
    const Grid& grid = month();
    if (grid.build == monthRowsBuild_)
        return;
    monthRowsBuild_ = grid.build;
    monthRows_->show(grid.data);
}

void CalendarModel::buildWeek(const Calendar& cal) {
    ++gridBuilds_;
    week_.build = gridBuilds_;
    week_.inputs = weekInputs(cal);
    week_.shown.clear();
    QVariantList columns;
    const QDateTime first = week_.inputs->first;
    const QDateTime after = cal.addDays(first, 7);
    // The range ends one second before the next week begins, which puts a session at 00:00 next
    // Monday past its end. If that start is invalid, the range shrinks to the week's first
    // instant.
    const QList<ResolvedOccurrence> week =
        draft_.resolve(DateRange{first, after.isValid() ? after.addSecs(-1) : first});
    const QDate today = week_.inputs->today;

    for (const QDateTime& dayStart : CalendarMath::weekDays(first, cal)) {
        const QDate day = cal.date(dayStart);
        const bool sunday = cal.weekday(dayStart) == Weekday::sunday;
        QVariantList blocks;
        // Each block over the ones before it, stacked by its top where it can
        // be (a step seldom changes that): a tie or an hour repeated at a
        // clock change goes just above the block before.
        double stack = -1;
        QList<WeekLayout::Drawn> drawn;
        for (const ResolvedOccurrence& r : week) {
            const QDateTime start = r.occurrence.scheduledStart;
            // A session belongs to the day it starts on; one that runs past midnight gets no
            // second block in the next column.
            if (cal.date(start) != day)
                continue;
            const QDateTime end = InstantMath::addingMinutes(start, r.occurrence.durationMinutes);
            const auto placement = WeekLayout::place(start, end, day, cal);
            // A session without a placement is missing from the blocks, from the keys that clicks
            // look up and from the count in the rest note.
            if (!placement)
                continue;
            const double top =
                WeekLayout::clearTop(placement->top, placement->height, start, drawn);
            // Stores the bottom as drawn, from the adjusted top and not the placed one, so later
            // blocks are measured against where this one really lies.
            drawn.append({end, top + placement->height});
            const QString key = r.occurrence.id();
            week_.shown.insert(key, r);
            // For tops 100, 100 and 90 the stack values are 100, 100.001 and 100.002: each is
            // above the one before, even when a block's top lies higher on the page.
            stack = std::max(top, stack + 0.001);
            QString titleText = r.name;
            if (r.blocks.size() >= 3)
                titleText += QStringLiteral(" · %1 blocks").arg(r.blocks.size());
            blocks.append(QVariantMap{
                {"key", key},
                {"session", r.occurrence.sessionID},
                {"title", titleText},
                {"time", CalendarMath::timeLabel(start, r.occurrence.durationMinutes, cal)},
                {"top", top},
                {"stack", stack},
                {"height", placement->height},
                {"twoLines", placement->height >= WeekLayout::twoLineHeight}});
        }
        QVariantList pins;
        for (const ReminderItem& item : reminders_) {
            if (!item.due.isValid() || cal.date(item.due) != day)
                continue;
            pins.append(QVariantMap{{"text", pinText(item) + QStringLiteral(" · ") + item.title},
                                    {"colour", item.categoryColour},
                                    {"top", WeekLayout::offset(item.due, day, cal)}});
        }
        columns.append(QVariantMap{{"label", FixedFormat::format(dayStart, cal, u"EEE d")},
                                   {"isToday", day == today},
                                   {"hatched", sabbathMode_ && sunday},
                                   {"restNote", sabbathMode_ && sunday ? restDayNote(blocks.size()) : QString()},
                                   {"blocks", blocks},
                                   {"pins", pins}});
    }
    week_.data = columns;
    watchDay(cal);
}

QList<QDate> CalendarModel::monthDays() const {
    const Calendar cal = calendar();
    QList<QDate> days;
    for (const QDateTime& day : CalendarMath::monthGrid(focusDate(), cal))
        days.append(cal.date(day));
    return days;
}

void CalendarModel::buildMonth(const Calendar& cal) {
    ++gridBuilds_;
    month_.build = gridBuilds_;
    month_.inputs = monthInputs(cal);
    month_.shown.clear();
    month_.data.clear();
    QVariantList cells;
    const QList<QDate> days = monthDays();
    // The inputs are already stored and the data cleared, so an empty day list leaves an empty
    // grid that is not built again until the inputs change.
    if (days.isEmpty())
        return;
    const QDateTime lower = cal.startOfDay(days.front());
    // The start of the day after the last cell. An occurrence exactly at this instant would be
    // filed under a date that no cell looks up.
    const QDateTime upper = cal.addDays(cal.startOfDay(days.back()), 1);
    const QList<ResolvedOccurrence> month = draft_.resolve(DateRange{lower, upper.isValid() ? upper : lower});
    // Holds pointers into the list above, which must stay alive and unchanged until the cells are
    // made.
    QHash<QDate, QList<const ResolvedOccurrence*>> byDay;
    for (const ResolvedOccurrence& r : month)
        byDay[cal.date(r.occurrence.scheduledStart)].append(&r);
    // These point into reminders_, so nothing in this build may change that list.
    QHash<QDate, QList<const ReminderItem*>> remindersByDay;
    for (const ReminderItem& item : reminders_) {
        if (item.due.isValid())
            remindersByDay[cal.date(item.due)].append(&item);
    }
    const QDate focus = month_.inputs->month;
    const QDate today = month_.inputs->today;

    for (qsizetype i = 0; i < days.size(); ++i) {
        const QDate day = days.at(i);
        const QList<const ResolvedOccurrence*> occurrences = byDay.value(day);
        const QList<const ReminderItem*> dayReminders = remindersByDay.value(day);
        QVariantList chips;
        QStringList chipTexts;
        QStringList chipKeys;
        for (qsizetype k = 0; k < std::min<qsizetype>(3, occurrences.size()); ++k) {
            const ResolvedOccurrence& r = *occurrences.at(k);
            const QString key = r.occurrence.id();
            // Only the occurrences listed as chips are entered, so a key of one counted under
            // "beyond" opens nothing from the month grid.
            month_.shown.insert(key, r);
            const QString text = FixedFormat::time(r.occurrence.scheduledStart, cal) + u' ' + r.name;
            chips.append(QVariantMap{{"key", key}, {"text", text}});
            chipTexts.append(text);
            chipKeys.append(key);
        }
        QVariantList pins;
        for (qsizetype k = 0; k < std::min<qsizetype>(2, dayReminders.size()); ++k) {
            const ReminderItem& item = *dayReminders.at(k);
            pins.append(QVariantMap{{"text", pinText(item)}, {"colour", item.categoryColour}});
        }
        // Each part is held at 0 on its own, so a short list cannot hide the surplus of the other.
        // One session and four reminders give 0 + 2 = 2; without the limits it would be -2 + 2 =
        // 0.
        const qsizetype beyond =
            std::max<qsizetype>(0, occurrences.size() - 3) + std::max<qsizetype>(0, dayReminders.size() - 2);
        // Under Sabbath mode the seventh cell of each row is hatched (i = 6, 13, 20 and so on).
        // This matches Sunday only while monthGrid() starts its rows on Monday.
        cells.append(QVariantMap{
            {"day", day.day()},
            {"inMonth", day.year() == focus.year() && day.month() == focus.month()},
            {"isToday", day == today},
            {"hatched", sabbathMode_ && i % 7 == 6},
            {"chips", chips},
            // The same apart, so a chip whose text stays is kept when only its key changes.
            {"chipTexts", chipTexts},
            {"chipKeys", chipKeys},
            {"pins", pins},
            // Past the three sessions and two reminders a cell lists; the grid
            // adds what it cannot fit whole.
            {"beyond", int(beyond)}});
    }
    month_.data = cells;
    watchDay(cal);
}

// --- The editor ---

void CalendarModel::setEditor(SessionEditorModel* editor) {
    // Without this check, setting the same editor again would schedule the one in use for
    // deletion.
    if (editor_ == editor)
        return;
    SessionEditorModel* previous = editor_;
    editor_ = editor;
    // Sent while the former editor still exists, so those bound to it can move to the new one
    // before it goes.
    emit modalChanged();
    if (previous)
        previous->deleteLater(); // the sheet may still be reading it this turn
}

// Supplies what the constructor is not given. When the settings cannot be read the editor still
// opens, with no period end and no Sabbath mode; the applications are set before the try and stay.
void CalendarModel::prepareEditor(SessionEditorModel& editor) {
    if (!services_)
        return;
    editor.setApplications(services_->desktop().applications);
    try {
        const AppSettings* settings = TessilorStore::settings(services_->context());
        editor.setActivePeriodEnd(settings->activePeriodEnd());
        editor.setSabbathMode(settings->sabbathMode());
    } catch (const std::exception&) {
        editor.setActivePeriodEnd(std::nullopt);
        editor.setSabbathMode(false);
    }
}

void CalendarModel::openOccurrence(const QString& key) {
    // A key of the grid on screen, as it stands now.
    const Grid& grid = mode_ == 0 ? week() : month();
    const auto found = grid.shown.constFind(key);
    if (found != grid.shown.cend())
        openOccurrence(*found);
}

void CalendarModel::openOccurrence(const ResolvedOccurrence& occurrence) {
    if (loadError_)
        return;
    auto* editor = new SessionEditorModel(draft_, occurrence, calendar(), this);
    prepareEditor(*editor);
    setEditor(editor);
}

void CalendarModel::openNewSession() {
    openNewSession(std::nullopt);
}

void CalendarModel::openNewSessionAt(int day, double y) {
    const Calendar cal = calendar();
    const QDateTime dayStart = cal.addDays(weekStart(), day);
    if (day < 0 || day > 6 || !dayStart.isValid())
        return;
    // When the click gives no hour, an invalid time is passed on and the new session takes its
    // default start.
    openNewSession(WeekLayout::hourStart(cal.date(dayStart), y, cal).value_or(QDateTime()));
}

void CalendarModel::openNewSession(const std::optional<QDateTime>& given) {
    if (loadError_)
        return;
    const Calendar cal = calendar();
    QDateTime start = given && given->isValid() ? *given : QDateTime();
    if (!start.isValid()) {
        // The later of the two keeps the default out of past days. With now on Wednesday, this
        // week and any earlier one give Wednesday 19:00, and next week gives its Monday 19:00.
        const QDateTime from = std::max(weekStart(), now());
        start = cal.instant(cal.date(from), QTime(19, 0));
        // A 19:00 that cannot be worked out in this calendar falls back to the current time.
        if (!start.isValid())
            start = now();
    }
    auto* editor = new SessionEditorModel(draft_, start, cal, {}, this);
    prepareEditor(*editor);
    setEditor(editor);
}

void CalendarModel::setResolver(ResolverModel* resolver) {
    if (resolver_ == resolver)
        return;
    ResolverModel* previous = resolver_;
    resolver_ = resolver;
    emit modalChanged();
    if (previous)
        previous->deleteLater(); // its own signal may be what closes it
}

void CalendarModel::closeModal() {
    setEditor(nullptr);
    setResolver(nullptr);
}

void CalendarModel::openResolver() {
    if (loadError_ || !services_)
        return;
    presentResolver(draft_, {}, {});
}

void CalendarModel::presentResolver(ScheduleDraft draft, QSet<QString> editedIDs,
                                    QList<ScheduleDraft::KeyPair> moved) {
    // The editor closes before the resolver appears; its edit lives on in the draft passed in.
    setEditor(nullptr);
    auto* resolver = new ResolverModel(std::move(draft), std::move(editedIDs), false, now(), calendar(), this);
    connect(resolver, &ResolverModel::cancelRequested, this, &CalendarModel::closeModal);
    // The pairs are captured by value because the commit comes after this call has returned. The
    // resolver's draft is handed over before commit() closes the resolver, and deleteLater() keeps
    // the object alive until its signal has returned.
    connect(resolver, &ResolverModel::commitRequested, this, [this, resolver, moved] {
        // The editor's series move first, then the resolver's own.
        commit(resolver->draft(), moved + resolver->movedIDs());
    });
    setResolver(resolver);
}

void CalendarModel::saveEditor() {
    if (!editor_ || !editor_->canSave())
        return;
    // Saved in a statement of its own: save() works out the pairs that movedIDs() gives, and the
    // order in which arguments of one call are evaluated is not fixed.
    ScheduleDraft edited = editor_->save();
    editorSaved(std::move(edited), editor_->movedIDs(), editor_->sessionID());
}

void CalendarModel::deleteEditor() {
    if (!editor_)
        return;
    // A delete moves no series: the pairs a save computed earlier stay behind.
    editorSaved(editor_->remove(), {}, editor_->sessionID());
}

void CalendarModel::editorSaved(ScheduleDraft draft, QList<ScheduleDraft::KeyPair> moved,
                                const QString& sessionID) {
    // The editor is only scheduled for deletion, so a session ID that refers into it can still be
    // read below.
    setEditor(nullptr);
    // Anything overlapping in the whole window, the edit's or not, goes
    // through the resolver before it is saved.
    if (countCollisions(draft, now()) == 0)
        commit(std::move(draft), std::move(moved));
    else
        presentResolver(std::move(draft), {sessionID}, std::move(moved));
}

void CalendarModel::commit(ScheduleDraft draft, QList<ScheduleDraft::KeyPair> moved) {
    // Closes the modal before the write, so it is gone even when the write fails and the error is
    // shown on the page.
    closeModal();
    if (loadError_ || !services_)
        return;
    try {
        ScheduleStore::commit(draft, services_->context(), moved);
        setMessage(std::nullopt);
    } catch (const std::exception& error) {
        setMessage(describe(error));
    }
    // Runs after a failure too, so the page goes back to what the store holds. reload() leaves
    // message_ alone, and the error just set stays visible.
    reload();
    services_->sessions().refresh();
}

// --- Still pictures ---

void CalendarModel::setScene(const QString& scene) {
    if (scene_ == scene)
        return;
    scene_ = scene;
    rebuildScene();
}

SessionEditorModel* CalendarModel::shownEditor() const {
    // One open modal hides both of the scene's: with just a resolver open this gives null and not
    // the scene's editor, so the two are not shown together.
    if (editor_ || resolver_)
        return editor_;
    return sceneEditor_;
}

ResolverModel* CalendarModel::shownResolver() const {
    if (editor_ || resolver_)
        return resolver_;
    return sceneResolver_;
}

void CalendarModel::rebuildScene() {
    // Both pointers are emptied first, so a scene that makes no modal ends with none. The old
    // objects are kept aside until the change has been announced.
    SessionEditorModel* oldEditor = std::exchange(sceneEditor_, nullptr);
    ResolverModel* oldResolver = std::exchange(sceneResolver_, nullptr);
    const Calendar cal = calendar();
    if (scene_ == QLatin1String("editor")) {
        // The first occurrence of a repeating session on a Friday of the
        // week, else the week's first occurrence.
        const QDateTime first = weekStart();
        const QDateTime after = cal.addDays(first, 7);
        const QList<ResolvedOccurrence> week = draft_.resolve(DateRange{first, after.isValid() ? after : first});
        const auto friday = std::find_if(week.cbegin(), week.cend(), [&](const ResolvedOccurrence& r) {
            return r.isRecurring && cal.weekday(r.occurrence.scheduledStart) == Weekday::friday;
        });
        const ResolvedOccurrence* chosen = friday != week.cend() ? &*friday : week.isEmpty() ? nullptr : &week.front();
        // A week without occurrences leaves the editor scene with nothing to show.
        if (chosen) {
            sceneEditor_ = new SessionEditorModel(draft_, *chosen, cal, this);
            prepareEditor(*sceneEditor_);
        }
    } else if (scene_ == QLatin1String("resolver")) {
        // The sessions whose ID starts with "import" are passed where presentResolver() passes the
        // edited ones.
        QSet<QString> imported;
        for (auto it = draft_.sessions.cbegin(); it != draft_.sessions.cend(); ++it) {
            if (it.key().startsWith(QLatin1String("import")))
                imported.insert(it.key());
        }
        sceneResolver_ = new ResolverModel(draft_, std::move(imported), true, now(), cal, this);
    }
    // Silent when there was no scene modal before and there is none now, which is the usual case
    // when navigating without a scene.
    if (oldEditor || oldResolver || sceneEditor_ || sceneResolver_)
        emit modalChanged();
    // Deleted after the signal, so views still bound to the old modal have been told to read the
    // new one.
    if (oldEditor)
        oldEditor->deleteLater();
    if (oldResolver)
        oldResolver->deleteLater();
}
