/*
 * Reads a batch of weeks on a separate thread, over a second, read-only connection to the store
 * file. start() first ends any earlier read and refuses while changes are unsaved; otherwise it
 * gives the thread its arguments by value and a fresh shared list to fill. That list then goes out
 * through finished() or is returned by wait().
 */
#include "report/ReportReading.h"

#include "db/ModelContext.h"
#include "db/Sqlite.h"
#include "model/MissRatioCache.h"

namespace {

ReportReading::Reports readStored(const QString& path, const QList<const RecordSchema*>& entities,
                                  const QList<QDateTime>& weekStarts, const Calendar& calendar,
                                  const QDateTime& now, const ReportBuilder::Common& common,
                                  const std::atomic_bool& stop) {
    // Filled with empty entries up front, so a stop, a failed week or a failed open leaves none at
    // its index and the rest still match weekStarts.
    ReportReading::Reports reports(weekStarts.size());
    try {
        // Nothing is pending in a context of its own: the gathering reads the stored rows.
        ModelContext context(std::make_unique<SqliteDatabase>(path, SqliteDatabase::Access::readOnly),
                             entities);
        // The stop flag is looked at between weeks only; a week already begun is finished first.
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

ReportReading::~ReportReading() = default; // the read thread stops first

bool ReportReading::start(const QList<QDateTime>& weekStarts, const Calendar& calendar, const QDateTime& now,
                          const ReportBuilder::Common& common) {
    // Comes before the checks, so a refused start has ended the earlier read too.
    stop();
    if (!context_ || context_->hasChanges())
        return false;
    const QString path = MissRatioCache::storePath(*context_);
    if (path.isEmpty())
        return false;
    reports_ = std::make_shared<Reports>();
    read_.start(
        [reports = reports_, path, entities = context_->entities(), weekStarts, calendar, now,
         common](const std::atomic_bool& stop) {
            *reports = readStored(path, entities, weekStarts, calendar, now, common, stop);
        },
        [this, reports = reports_] { emit finished(*reports); });
    return true;
}

void ReportReading::stop() {
    read_.stop();
}

std::optional<ReportReading::Reports> ReportReading::wait() {
    if (!read_.wait())
        return std::nullopt;
    return *reports_;
}
