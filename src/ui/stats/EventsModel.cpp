/*
 * Holds one page of the event log as finished rows and reads the whole page again whenever it may
 * have changed: after a save that names events, on a timer, or on a new filter, zone or page.
 * `cursors_` is a stack of page starts with the newest page at the bottom, and must not become
 * empty. Each read finds `olderFrom_`, which `olderPage` then pushes as the next start.
 */
#include "ui/stats/EventsModel.h"

#include "core/Calendar.h"
#include "core/LocalFormat.h"
#include "db/ModelContext.h"
#include "model/Event.h"
#include "services/AppServices.h"
#include "ui/stats/EventRows.h"
#include "values/EventKind.h"

#include <QSet>

EventsModel::EventsModel(QObject* parent) : QObject(parent) {}

EventsModel::EventsModel(AppServices& services, QObject* parent) : EventsModel(parent) {
    setServices(&services);
}

EventsModel::~EventsModel() {
    disconnect(saved_);
}

QStringList EventsModel::widestTimes() const {
    return EventRows::widestTimes(Calendar(zone_), LocalFormat::user());
}

QObject* EventsModel::servicesObject() const {
    return services_.data();
}

void EventsModel::setServicesObject(QObject* services) {
    setServices(qobject_cast<AppServices*>(services));
}

void EventsModel::setServices(AppServices* services) {
    if (services_ == services)
        return;
    // The old connection and timer handle are given up before the switch, or saves in the former
    // store would go on causing reloads here.
    disconnect(saved_);
    refresh_ = {};
    services_ = services;
    if (services_) {
        saved_ = connect(&services_->context(), &ModelContext::didSave, this,
                         [this](const QStringList& names) {
                             if (names.contains(Event::schema().name))
                                 reload();
                         });
        refresh_ = services_->desktop().clock.repeating(std::chrono::seconds(5), [this] { reload(); });
    }
    emit servicesChanged();
    reload();
}

void EventsModel::setZone(const QTimeZone& zone) {
    // Cursors are instants, so a new zone keeps the same page and changes just how its times are
    // written.
    zone_ = zone;
    reload();
}

QStringList EventsModel::kinds() const {
    QStringList names;
    for (EventKind kind : allCases<EventKind>())
        names.append(rawValue(kind));
    return names;
}

void EventsModel::setKind(const QString& kind) {
    if (kind_ == kind)
        return;
    kind_ = kind;
    emit kindChanged();
    firstPage();
}

QString EventsModel::countText() const {
    return QString::number(rows_.size()) + QStringLiteral(" most recent");
}

void EventsModel::firstPage() {
    // Page starts found under one filter mean nothing under another, so the stack shrinks to its
    // unbounded bottom entry and `page` is 0 again.
    cursors_ = {std::nullopt};
    reload();
}

void EventsModel::olderPage() {
    if (!olderFrom_)
        return;
    cursors_.append(olderFrom_);
    reload();
}

void EventsModel::newerPage() {
    if (cursors_.size() < 2)
        return;
    cursors_.removeLast();
    reload();
}

void EventsModel::reload() {
    try {
        readPage();
    } catch (const std::exception&) {
        // The read can fail after setting `olderFrom_`, so both are cleared. The cursors stay, and
        // the next reload tries the same page.
        rows_.clear();
        olderFrom_.reset();
    }
    emit rowsChanged();
}

void EventsModel::readPage() {
    rows_.clear();
    olderFrom_.reset();
    if (!services_)
        return;
    ModelContext& context = services_->context();
    FetchRequest request;
    if (!kind_.isEmpty())
        request.where(QStringLiteral("kindRaw"), kind_);
    if (const std::optional<QDateTime>& before = cursors_.last())
        request.where(QStringLiteral("timestamp"), FetchRequest::Op::less, *before);
    // The sort and limit go on a copy, as `request` must keep just the kind and the page's start
    // for the queries below.
    FetchRequest page = request;
    QList<Event*> events = context.fetch<Event>(
        page.sortedBy(QStringLiteral("timestamp"), false).limitedTo(pageSize));
    // A page with fewer events is the last one. If the 199th to 203rd events share a time, the
    // page grows to 203 rows.
    if (events.size() == pageSize) {
        // A page ends between two times: the events sharing its last time all
        // stay on it, so the next page can begin strictly before that time.
        const QDateTime last = events.last()->timestamp();
        // Telling repeats apart by pointer relies on the context returning the same object for the
        // same event in both fetches.
        QSet<Event*> shown(events.begin(), events.end());
        FetchRequest same = FetchRequest(request).where(QStringLiteral("timestamp"), last);
        for (Event* event : context.fetch<Event>(same)) {
            if (!shown.contains(event))
                events.append(event);
        }
        FetchRequest older = request;
        if (context.exists(Event::schema(),
                           older.where(QStringLiteral("timestamp"), FetchRequest::Op::less, last)))
            olderFrom_ = last;
    }
    const Calendar calendar(zone_);
    const LocalFormat format = LocalFormat::user();
    for (const Event* event : std::as_const(events))
        rows_.append(EventRows::row(*event, calendar, format));
}
