#pragma once

#include "core/Calendar.h"
#include "platform/Clock.h"
#include "report/ReportBuilder.h"
#include "report/ReportReading.h"
#include "report/WeeklyReport.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppServices;
class MissRatioReading;
class ModelContext;

// The statistics screen: the shown week's report beside a comparison week's,
// both gathered afresh on every load; the copy, the two exports, the backup
// offered before a reset, and the reset itself. Loads when shown, when either
// week changes, after a reset, and once loaded whenever a save elsewhere
// touches what it counts (a skip, a pause, an override). Main thread only,
// but for a long history: the two weeks are then read on a thread while the
// screen is drawn (the weeks shown before stay until they come), and on a first
// read of a long answer history the most-missed cards follow the rest, their
// ratios read on a thread of their own.
class StatsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The AppServices; anything else counts as none.
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY servicesChanged)
    // A fixed now for still renderings (a date, or undefined).
    Q_PROPERTY(QVariant snapshotNow READ snapshotNow WRITE setSnapshotNow NOTIFY snapshotNowChanged)
    Q_PROPERTY(int weekOffset READ weekOffset WRITE setWeekOffset NOTIFY weekOffsetChanged)
    Q_PROPERTY(int compareOffset READ compareOffset WRITE setCompareOffset NOTIFY compareOffsetChanged)
    Q_PROPERTY(QStringList weekOptions READ weekOptions NOTIFY loaded)
    Q_PROPERTY(QString weekLabel READ weekLabel NOTIFY loaded)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY loaded)
    Q_PROPERTY(QVariantMap panels READ panels NOTIFY loaded)
    // The weeks are still being read.
    Q_PROPERTY(bool weeksLoading READ weeksLoading NOTIFY loaded)
    // The most-missed cards are still being weighed.
    Q_PROPERTY(bool mostMissedLoading READ mostMissedLoading NOTIFY loaded)
    Q_PROPERTY(QString resetAtText READ resetAtText NOTIFY loaded)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool confirmReset READ confirmReset WRITE setConfirmReset NOTIFY confirmResetChanged)
    Q_PROPERTY(int firstRungMinutes READ firstRungMinutes NOTIFY confirmResetChanged)

public:
    static constexpr int weekCount = 26;

    // Asks where to save a file: (title, proposed name, name filter); none when cancelled.
    using SaveChooser =
        std::function<std::optional<QString>(const QString&, const QString&, const QString&)>;
    // Asks for a folder: (title); none when cancelled.
    using FolderChooser = std::function<std::optional<QString>(const QString&)>;

    explicit StatsModel(QObject* parent = nullptr);
    explicit StatsModel(AppServices& services, QObject* parent = nullptr);
    ~StatsModel() override;

    // Below this many stored answers every ratio is read at once.
    static constexpr qint64 readAsideFromAnswers = 20'000;

    void setServices(AppServices* services);
    // Tests answer the file dialogs themselves.
    void setChoosers(SaveChooser save, FolderChooser folder);
    // Tests move the point from which ratios are read aside.
    void setReadAsideFrom(qint64 answers) { readAsideFrom_ = answers; }
    // Below this many stored events and answers the weeks are read in place.
    static constexpr qint64 readWeeksAsideFromRows = 100'000;
    void setReadWeeksAsideFrom(qint64 rows) { readWeeksAsideFrom_ = rows; }

    // 00:00 of the Monday `offset` weeks before the current week's.
    QDateTime weekStart(int offset) const;
    // The label of an entry of the week lists: "Week of Mar 3", with " (this week)" for 0.
    QString weekOptionLabel(int offset) const;
    // "tessilor-report-mar-3" + extension, for the shown week.
    QString exportFileName(const QString& extension) const;

    const std::optional<WeeklyReport>& report() const { return report_; }
    const std::optional<WeeklyReport>& compared() const { return compared_; }
    const std::optional<QDateTime>& resetAt() const { return resetAt_; }
    // The Markdown of the shown week against the compared one; empty without a report.
    QString markdown() const;
    // The export file's bytes; empty without a report. Throws EncodingError.
    QByteArray exportJson() const;

    int weekOffset() const { return weekOffset_; }
    void setWeekOffset(int offset);
    int compareOffset() const { return compareOffset_; }
    void setCompareOffset(int offset);
    QStringList weekOptions() const;
    QString weekLabel() const;
    bool hasReport() const { return report_.has_value(); }
    bool weeksLoading() const { return weeks_ && weeks_->running(); }
    bool mostMissedLoading() const { return mostMissedLoading_; }
    // Waits for the weeks and reads what is still being weighed here and now
    // (copy and export need all of it).
    void finishLoading();
    QVariantMap panels() const { return panels_; }
    QString resetAtText() const;
    QString message() const { return message_; }
    bool confirmReset() const { return confirmReset_; }
    void setConfirmReset(bool open);
    int firstRungMinutes() const;
    QVariant snapshotNow() const { return snapshotNow_; }
    void setSnapshotNow(const QVariant& now);

    // Gathers and computes both weeks and the time of the last reset.
    Q_INVOKABLE void load();
    Q_INVOKABLE void copyMarkdown();
    // Save dialogs, then written through a temporary file and renamed: a
    // failed write leaves no file behind and shows its error in `message`.
    Q_INVOKABLE void exportReport();
    Q_INVOKABLE void exportMarkdown();
    void exportReportTo(const QString& path);
    void exportMarkdownTo(const QString& path);
    // A full backup into a chosen folder; its failure goes to lastError.
    Q_INVOKABLE void exportBackup();
    void exportBackupTo(const QString& folder);
    // One unit of work: on failure lastError shows why, the dialog stays
    // open and nothing of the reset stays pending.
    Q_INVOKABLE void resetStats();

signals:
    void servicesChanged();
    void snapshotNowChanged();
    void weekOffsetChanged();
    void compareOffsetChanged();
    void loaded();
    void messageChanged();
    void confirmResetChanged();

private:
    QObject* servicesObject() const;
    void setServicesObject(QObject* services);
    QDateTime now() const;
    Calendar calendar() const;
    std::optional<WeeklyReport> gather(int offset, const Calendar& calendar, const QDateTime& now,
                                       const std::optional<ReportBuilder::Common>& common);
    void setMessage(const QString& text);
    void writeExport(const QString& path, const std::function<QByteArray()>& bytes);
    // The cards whose ratios a thread is to read, or none when they are read in place.
    QList<qint64> cardsToReadAside(ModelContext& context);
    // False when no thread can read them (changes pending).
    bool startReadingAside(const QList<qint64>& cardIds);
    void mostMissedRead();
    // Starts reading both weeks on a thread; false when they are to be read in place.
    bool startReadingWeeks(const ReportBuilder::Common& common, const Calendar& calendar, const QDateTime& now);
    void weeksRead(const ReportReading::Reports& reports);
    void readResetAt();
    // A save touched what the weeks count: one reload on the next turn.
    void followSave(const QStringList& entityNames);
    // With both weeks in: the most-missed cards follow (`aside`: their ratios
    // to read on a thread), then the panels.
    void showWeeks(const QList<qint64>& aside);

    QPointer<AppServices> services_;
    QMetaObject::Connection follow_;
    bool loadedOnce_ = false;
    TimerHandle pendingReload_;
    SaveChooser chooseSave_;
    FolderChooser chooseFolder_;
    QVariant snapshotNow_;
    int weekOffset_ = 0;
    int compareOffset_ = 1;
    std::optional<WeeklyReport> report_;
    std::optional<WeeklyReport> compared_;
    std::optional<QDateTime> resetAt_;
    QVariantMap panels_;
    QString message_;
    bool confirmReset_ = false;
    bool mostMissedLoading_ = false;
    qint64 readAsideFrom_ = readAsideFromAnswers;
    qint64 readWeeksAsideFrom_ = readWeeksAsideFromRows;
    // Last: their threads are stopped and waited for before the rest goes.
    std::unique_ptr<MissRatioReading> reading_;
    std::unique_ptr<ReportReading> weeks_;
};
