#include "report/ReportReading.h"

#include "db/ModelContext.h"
#include "db/Sqlite.h"
#include "model/MissRatioCache.h"

#include <QMetaObject>

namespace {

ReportReading::Reports readStored(const QString& path, const QList<const RecordSchema*>& entities,
                                  const QList<QDateTime>& weekStarts, const Calendar& calendar,
                                  const QDateTime& now, const ReportBuilder::Common& common,
                                  const std::atomic_bool& stop) {
    ReportReading::Reports reports(weekStarts.size());
    try {
        // Nothing is pending in a context of its own: the gathering reads the stored rows.
        ModelContext context(std::make_unique<SqliteDatabase>(path, SqliteDatabase::Access::readOnly),
                             entities);
        for (qsizetype i = 0; i < weekStarts.size() && !stop.load(); ++i) {
            try {
                reports[i] = ReportBuilder::build(context, weekStarts[i], calendar, now, common);
            } catch (const std::exception&) {
                // This week has no report; the next may.
            }
        }
    } catch (const std::exception&) {
        // The file could not be opened: no week has a report.
    }
    return reports;
}

} // namespace

ReportReading::ReportReading(ModelContext& context, QObject* parent) : QObject(parent), context_(&context) {}

ReportReading::~ReportReading() {
    stop();
}

bool ReportReading::start(const QList<QDateTime>& weekStarts, const Calendar& calendar, const QDateTime& now,
                          const ReportBuilder::Common& common) {
    stop();
    if (!context_ || context_->hasChanges())
        return false;
    const QString path = MissRatioCache::storePath(*context_);
    if (path.isEmpty())
        return false;
    running_ = true;
    stop_ = std::make_shared<std::atomic_bool>(false);
    reports_ = std::make_shared<Reports>();
    const quint64 run = ++run_;
    // The thread touches only its own copies and posts its outcome to this
    // object, which waits for the thread before it goes.
    thread_ = std::thread([this, run, stop = stop_, reports = reports_, path, entities = context_->entities(),
                           weekStarts, calendar, now, common] {
        *reports = readStored(path, entities, weekStarts, calendar, now, common, *stop);
        if (stop->load())
            return;
        QMetaObject::invokeMethod(this, [this, run] { arrived(run); }, Qt::QueuedConnection);
    });
    return true;
}

void ReportReading::join() {
    if (thread_.joinable())
        thread_.join();
}

void ReportReading::stop() {
    if (stop_)
        stop_->store(true);
    join();
    running_ = false;
}

std::optional<ReportReading::Reports> ReportReading::wait() {
    if (!running_)
        return std::nullopt;
    join();
    running_ = false;
    return *reports_;
}

void ReportReading::arrived(quint64 run) {
    // An outcome posted just before a stop or a wait belongs to no running read.
    if (run != run_ || !running_)
        return;
    join();
    running_ = false;
    emit finished(*reports_);
}
