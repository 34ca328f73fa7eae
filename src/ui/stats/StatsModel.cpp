/*
 * Loads the chosen week's report and the one it is compared with, and makes panels, exports and
 * messages from them. `load` decides what is read at once and what goes to a thread: the weeks
 * through `weeks_`, the most-missed cards through `reading_`. Their signals lead to `weeksRead`
 * and `mostMissedRead`, and `mostMissedLoading_` says that the reports still lack their
 * most-missed cards. Report exports call `finishLoading` first, so they don't write a half-loaded
 * report. After the first load, a save that touches the counted tables queues another.
 */
#include "ui/stats/StatsModel.h"

#include "backup/BackupWriter.h"
#include "core/LocalFormat.h"
#include "core/JSONCoding.h"
#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/Event.h"
#include "model/MissRatioCache.h"
#include "platform/Clock.h"
#include "report/MissRatioReading.h"
#include "report/ReportBuilder.h"
#include "report/StatsReset.h"
#include "report/StatsView.h"
#include "services/AppServices.h"
#include "store/StoreContainer.h"
#include "ui/stats/ErrorText.h"
#include "ui/stats/FileWrite.h"
#include "ui/stats/StatsPanels.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace {

// Tessilor usually has no window of its own in front: bring the dialog there.
int runInFront(QFileDialog& dialog) {
    // `exec` blocks in an event loop of its own, so the call is queued beforehand and runs inside
    // that loop. With the dialog as its context, the call is dropped if the dialog goes first.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.raise();
        dialog.activateWindow();
    });
    return dialog.exec();
}

std::optional<QString> askSave(const QString& title, const QString& name, const QString& filter) {
    QFileDialog dialog(nullptr, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // Taken from the suggested name: "report.json" gives "json", which is added to a name typed
    // without a suffix.
    dialog.setDefaultSuffix(QFileInfo(name).suffix());
    dialog.selectFile(name);
    if (runInFront(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> askFolder(const QString& title) {
    QFileDialog dialog(nullptr, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (runInFront(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace

StatsModel::StatsModel(QObject* parent)
    : QObject(parent), chooseSave_(askSave), chooseFolder_(askFolder) {}

StatsModel::StatsModel(AppServices& services, QObject* parent) : StatsModel(parent) {
    setServices(&services);
}

StatsModel::~StatsModel() = default;

QObject* StatsModel::servicesObject() const {
    return services_.data();
}

void StatsModel::setServicesObject(QObject* services) {
    setServices(qobject_cast<AppServices*>(services));
}

void StatsModel::setServices(AppServices* services) {
    if (services_ == services)
        return;
    // Both readers were made on the old services' context, so they go before `services_` changes.
    // Nothing is loaded here: `load` must be called from outside, and until then `followSave`
    // ignores saves.
    weeks_.reset();
    reading_.reset();
    mostMissedLoading_ = false;
    disconnect(follow_);
    pendingReload_.cancel();
    loadedOnce_ = false;
    services_ = services;
    if (services_)
        follow_ = connect(&services_->context(), &ModelContext::didSave, this,
                          &StatsModel::followSave);
    emit servicesChanged();
}

void StatsModel::setChoosers(SaveChooser save, FolderChooser folder) {
    chooseSave_ = std::move(save);
    chooseFolder_ = std::move(folder);
}

void StatsModel::setSnapshotNow(const QVariant& now) {
    if (snapshotNow_ == now)
        return;
    snapshotNow_ = now;
    emit snapshotNowChanged();
}

QDateTime StatsModel::now() const {
    // A valid pinned time wins over the services' clock; without either, the system's time in UTC
    // serves.
    if (snapshotNow_.canConvert<QDateTime>() && snapshotNow_.toDateTime().isValid())
        return snapshotNow_.toDateTime();
    return services_ ? services_->desktop().clock.now() : QDateTime::currentDateTimeUtc();
}

Calendar StatsModel::calendar() const {
    return services_ ? services_->desktop().calendar() : Calendar::system();
}

QDateTime StatsModel::weekStart(int offset) const {
    const Calendar cal = calendar();
    const QDateTime start = cal.startOfWeek(now());
    // Offsets count back in weeks: if this week starts on March 10, offset 1 gives March 3. A date
    // that cannot be reached falls back to this week's start.
    const QDateTime shifted = cal.addDays(start, -7 * offset);
    return shifted.isValid() ? shifted : start;
}

QString StatsModel::weekOptionLabel(int offset) const {
    QString label = WeeklyReport::weekLabel(weekStart(offset), calendar());
    if (offset == 0)
        label += QStringLiteral(" (this week)");
    return label;
}

QStringList StatsModel::weekOptions() const {
    QStringList labels;
    for (int offset = 0; offset < weekCount; ++offset)
        labels.append(weekOptionLabel(offset));
    return labels;
}

QString StatsModel::weekLabel() const {
    return WeeklyReport::weekLabel(weekStart(weekOffset_), calendar());
}

QString StatsModel::exportFileName(const QString& extension) const {
    // The name follows the report that is loaded, since the clock may have passed into a new week
    // since then. A label "Week of Mar 10" would give "tessilor-report-mar-10.json".
    const QDateTime start = report_ ? report_->weekStart : weekStart(weekOffset_);
    QString label = WeeklyReport::weekLabel(start, calendar());
    label.remove(QStringLiteral("Week of "));
    label.replace(QLatin1Char(' '), QLatin1Char('-'));
    return QStringLiteral("tessilor-report-") + label.toLower() + QLatin1Char('.') + extension;
}

void StatsModel::setWeekOffset(int offset) {
    // Clamping comes before the comparison, so an out-of-range value that lands on the current
    // week neither signals nor loads.
    offset = std::clamp(offset, 0, weekCount - 1);
    if (offset == weekOffset_)
        return;
    weekOffset_ = offset;
    emit weekOffsetChanged();
    load();
}

void StatsModel::setCompareOffset(int offset) {
    offset = std::clamp(offset, 0, weekCount - 1);
    if (offset == compareOffset_)
        return;
    compareOffset_ = offset;
    emit compareOffsetChanged();
    load();
}

// Needs `services_` set. Without the common part there is no report, which leaves `load` free to
// read that part again for the other week.
std::optional<WeeklyReport> StatsModel::gather(int offset, const Calendar& cal, const QDateTime& at,
                                               const std::optional<ReportBuilder::Common>& common) {
    if (!common)
        return std::nullopt;
    try {
        return ReportBuilder::build(services_->context(), weekStart(offset), cal, at, *common);
    } catch (const std::exception&) {
        // A failed gathering shows no report; the error is not shown.
        return std::nullopt;
    }
}

// Returns the cards whose miss ratios a thread should work out. An empty list means they are read
// here, either because none is unknown, because the stored answers stay below `readAsideFrom_`, or
// because a thread could not do it.
QList<qint64> StatsModel::cardsToReadAside(ModelContext& context) {
    // A still rendering shows everything at once.
    if (snapshotNow_.canConvert<QDateTime>() && snapshotNow_.toDateTime().isValid())
        return {};
    try {
        const QList<qint64> unknown =
            MissRatioCache::storedAnswersBound(context) < readAsideFrom_
                ? QList<qint64>()
                : MissRatioCache::unknown(context, ReportBuilder::mostMissedCardIds(context));
        // A thread reads only what is stored, so with changes pending they are read here.
        if (unknown.isEmpty() || context.hasChanges() || MissRatioCache::storePath(context).isEmpty()) {
            // An earlier thread would be working out the same ratios that are now read here.
            if (reading_)
                reading_->stop();
            return {};
        }
        return unknown;
    } catch (const std::exception&) {
        // The gathering reads them itself, and fails there if it must.
        return {};
    }
}

// True promises a later call of `mostMissedRead`; on false the caller must read the cards itself.
bool StatsModel::startReadingAside(const QList<qint64>& cardIds) {
    if (reading_ && reading_->running())
        return true; // an earlier load's read serves this one too
    if (!reading_) {
        reading_ = std::make_unique<MissRatioReading>(services_->context());
        connect(reading_.get(), &MissRatioReading::finished, this, &StatsModel::mostMissedRead);
        // Failure ends in the same slot as success, because `mostMissedRead` reads the cards
        // itself and so completes the load either way.
        connect(reading_.get(), &MissRatioReading::failed, this, &StatsModel::mostMissedRead);
    }
    return reading_->start(cardIds);
}

// False makes `load` gather both weeks directly, as it does for a short history or when its size
// cannot be read.
bool StatsModel::startReadingWeeks(const ReportBuilder::Common& common, const Calendar& cal, const QDateTime& at) {
    ModelContext& context = services_->context();
    // A still rendering shows everything at once.
    if (snapshotNow_.canConvert<QDateTime>() && snapshotNow_.toDateTime().isValid())
        return false;
    try {
        if (ReportBuilder::storedRowsBound(context) < readWeeksAsideFrom_)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    if (!weeks_) {
        weeks_ = std::make_unique<ReportReading>(context);
        connect(weeks_.get(), &ReportReading::finished, this, &StatsModel::weeksRead);
    }
    // The order matters: `weeksRead` takes the first report as the chosen week and the second as
    // the comparison.
    return weeks_->start({weekStart(weekOffset_), weekStart(compareOffset_)}, cal, at, common);
}

void StatsModel::weeksRead(const ReportReading::Reports& reports) {
    report_ = reports.value(0);
    compared_ = reports.value(1);
    // Ratios may have come in meanwhile: only those still unknown are read aside.
    showWeeks(mostMissedLoading_ ? cardsToReadAside(services_->context()) : QList<qint64>());
}

void StatsModel::followSave(const QStringList& entityNames) {
    // What the weeks are computed from; the heartbeat's state saves are not.
    static const QStringList counted{
        QStringLiteral("Event"),         QStringLiteral("BlockRecord"),
        QStringLiteral("ReviewLog"),     QStringLiteral("OccurrenceRecord"),
        QStringLiteral("AppSettings"),   QStringLiteral("Deck"),
        QStringLiteral("Card"),          QStringLiteral("ScheduledSession"),
        QStringLiteral("SessionTemplate"), QStringLiteral("OccurrenceOverride")};
    // Before the first load there is nothing to refresh, and a reload already waiting will cover
    // this save too.
    if (!loadedOnce_ || !services_ || pendingReload_.isActive())
        return;
    if (std::none_of(entityNames.cbegin(), entityNames.cend(),
                     [](const QString& name) { return counted.contains(name); }))
        return;
    // Several saves in one turn (an early end saves twice) load once.
    pendingReload_ = services_->desktop().clock.nextTurn([this] { load(); });
}

void StatsModel::load() {
    if (!services_)
        return;
    loadedOnce_ = true;
    pendingReload_.cancel();
    const Calendar cal = calendar();
    const QDateTime at = now();
    // A long answer history is weighed aside: the most-missed cards follow.
    // Its thread starts once both weeks are read, which it would only slow.
    const QList<qint64> aside = cardsToReadAside(services_->context());
    const ReportBuilder::MostMissed mostMissed =
        aside.isEmpty() ? ReportBuilder::MostMissed::read : ReportBuilder::MostMissed::later;
    // What both weeks read alike (the decks, the session names, the most
    // missed cards) is read once; a failed read is tried again for the
    // comparison week, which gathers on its own.
    const auto readCommon = [this, mostMissed]() -> std::optional<ReportBuilder::Common> {
        try {
            return ReportBuilder::gatherCommon(services_->context(), mostMissed);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    std::optional<ReportBuilder::Common> common = readCommon();
    // Set before any reading starts, because `showWeeks` and `mostMissedRead` go by it to tell
    // whether the cards are still to come.
    mostMissedLoading_ = !aside.isEmpty();
    readResetAt();
    // A long history is read on a thread; what was shown stays until it comes.
    if (common && startReadingWeeks(*common, cal, at)) {
        // The panels are still the former ones here, but the reset date and the loading state are
        // new. `showWeeks` follows once the thread delivers.
        emit loaded();
        return;
    }
    // A thread left from an earlier load could otherwise replace the reports gathered below with
    // older ones.
    if (weeks_)
        weeks_->stop();
    report_ = gather(weekOffset_, cal, at, common);
    if (!common)
        common = readCommon();
    compared_ = gather(compareOffset_, cal, at, common);
    showWeeks(aside);
}

void StatsModel::readResetAt() {
    // Cleared first, so a failed read shows no reset date instead of an outdated one.
    resetAt_.reset();
    try {
        // Only the newest reset matters: read it through the kind's index.
        const QList<Event*> resets = services_->context().fetch<Event>(
            FetchRequest()
                .where(QStringLiteral("kindRaw"), rawValue(EventKind::statsReset))
                .sortedBy(QStringLiteral("timestamp"), false)
                .limitedTo(1));
        if (!resets.isEmpty())
            resetAt_ = resets.front()->timestamp();
    } catch (const std::exception&) {
    }
}

void StatsModel::showWeeks(const QList<qint64>& aside) {
    // The gathering may have left changes pending (a first settings record):
    // then no thread can read them, and they are read here after all.
    if (mostMissedLoading_ && (aside.isEmpty() || !startReadingAside(aside))) {
        mostMissedRead();
        return;
    }
    // While a thread still weighs the cards, the panels already show the weeks without them;
    // `mostMissedRead` builds the panels a second time. A comparison week alone gives no panels.
    panels_ = report_ ? StatsPanels::panels(*report_, compared_, calendar()) : QVariantMap();
    emit loaded();
}

void StatsModel::mostMissedRead() {
    // Ratios that come before the weeks wait for them.
    if (!mostMissedLoading_ || weeksLoading() || !services_)
        return;
    // Cleared before the read, so a further call for the same load, such as a signal that comes
    // after `finishLoading`, returns at once.
    mostMissedLoading_ = false;
    try {
        // The ratios are kept by now: this reads only cards added since.
        const QList<ReportInput::MissedCard> missed = ReportBuilder::mostMissed(services_->context());
        if (report_)
            report_->mostMissed = missed;
        if (compared_)
            compared_->mostMissed = missed;
    } catch (const std::exception&) {
        // As a failed gathering: no report, no error shown.
        report_.reset();
        compared_.reset();
    }
    panels_ = report_ ? StatsPanels::panels(*report_, compared_, calendar()) : QVariantMap();
    emit loaded();
}

// Blocks until the load under way is complete. The weeks come first, since `mostMissedRead` does
// nothing while they are loading. `weeksRead` may itself start the card thread; that thread is
// then stopped and the cards are read here instead.
void StatsModel::finishLoading() {
    if (weeksLoading()) {
        if (const std::optional<ReportReading::Reports> reports = weeks_->wait())
            weeksRead(*reports);
    }
    if (!mostMissedLoading_)
        return;
    if (reading_)
        reading_->stop();
    mostMissedRead();
}

QString StatsModel::resetAtText() const {
    if (!resetAt_)
        return {};
    return QStringLiteral("Stats reset on ") + LocalFormat::user().date(*resetAt_, calendar(), LocalFormat::monthDayYear);
}

void StatsModel::setMessage(const QString& text) {
    if (message_ == text)
        return;
    message_ = text;
    emit messageChanged();
}

QString StatsModel::markdown() const {
    return report_ ? WeeklyReport::markdown(*report_, compared_, calendar()) : QString();
}

QByteArray StatsModel::exportJson() const {
    // Callers check for a report first, so these empty bytes do not end up in a file.
    if (!report_)
        return {};
    return JSONCoding::encoder().encode(StatsView::Export{*report_, compared_}.toJson());
}

void StatsModel::copyMarkdown() {
    // The copy must hold the most-missed cards too. If no report comes of it, the clipboard and
    // the message stay as they were.
    finishLoading();
    if (!report_)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(markdown());
    setMessage(QStringLiteral("Copied the report as Markdown."));
}

// `bytes` is called inside the try and before the file is touched, so a failure to build the
// content shows as a message, just like a failed write, and leaves an existing file alone.
void StatsModel::writeExport(const QString& path, const std::function<QByteArray()>& bytes) {
    try {
        FileWrite::atomically(path, bytes());
        setMessage(QStringLiteral("Exported ") + QFileInfo(path).fileName() + QLatin1Char('.'));
    } catch (const std::exception& error) {
        setMessage(ErrorText::of(error));
    }
}

void StatsModel::exportReport() {
    // Comes before the dialog because both the check and the suggested name depend on the report.
    finishLoading();
    if (!report_)
        return;
    const auto path = chooseSave_(QStringLiteral("Export weekly report"), exportFileName(QStringLiteral("json")),
                                  QStringLiteral("JSON files (*.json)"));
    if (path)
        exportReportTo(*path);
}

void StatsModel::exportMarkdown() {
    finishLoading();
    if (!report_)
        return;
    const auto path = chooseSave_(QStringLiteral("Export weekly report as Markdown"),
                                  exportFileName(QStringLiteral("md")),
                                  QStringLiteral("Markdown files (*.md)"));
    if (path)
        exportMarkdownTo(*path);
}

void StatsModel::exportReportTo(const QString& path) {
    // Needed even after `exportReport` has done the same: the dialog runs an event loop, in which
    // a save can start a new load.
    finishLoading();
    if (report_)
        writeExport(path, [this] { return exportJson(); });
}

void StatsModel::exportMarkdownTo(const QString& path) {
    // As in `exportReportTo`, a load may have begun while the dialog was open.
    finishLoading();
    if (report_)
        writeExport(path, [this] { return markdown().toUtf8(); });
}

void StatsModel::exportBackup() {
    if (const auto folder = chooseFolder_(QStringLiteral("Choose where to write the backup")))
        exportBackupTo(*folder);
}

void StatsModel::exportBackupTo(const QString& folder) {
    // A backup is written from the store, not from the report, so it neither waits for a load nor
    // needs one.
    if (!services_)
        return;
    try {
        BackupWriter writer(services_->context(), services_->events(), {}, calendar());
        // Takes the clock's time and not `now`, so a pinned snapshot time does not affect the
        // backup.
        const QString path = writer.write(services_->desktop().clock.now(), folder);
        setMessage(QStringLiteral("Wrote ") + QFileInfo(path).fileName());
    } catch (const std::exception& error) {
        // Unlike a failed report export, this goes to the services' last error and leaves
        // `message_` unchanged.
        services_->setLastError(ErrorText::of(error));
    }
}

void StatsModel::setConfirmReset(bool open) {
    if (confirmReset_ == open)
        return;
    confirmReset_ = open;
    emit confirmResetChanged();
}

// Gives 10 when there are no services, no tiers or no readable settings, so the caller has a
// number in each case.
int StatsModel::firstRungMinutes() const {
    if (!services_)
        return 10;
    try {
        const QList<qint64> minutes = TessilorStore::settings(services_->context())->tierMinutes();
        return minutes.isEmpty() ? 10 : int(minutes.front());
    } catch (const std::exception&) {
        return 10;
    }
}

void StatsModel::resetStats() {
    if (!services_)
        return;
    // An earlier error goes first, so one that stands after this call does not come from before
    // it.
    services_->clearLastError();
    try {
        StatsReset::run(services_->context(), services_->events(), now());
    } catch (const std::exception& error) {
        services_->setLastError(ErrorText::of(error));
        // On failure the confirmation stays open and the report stays as it was.
        return;
    }
    services_->reloadState();
    setConfirmReset(false);
    setMessage(QStringLiteral("Stats reset."));
    // Also cancels the reload that the reset's own save may have queued through `followSave`, so
    // the weeks are not loaded twice.
    load();
}
