#pragma once

#include "core/Calendar.h"
#include "report/ReadThread.h"
#include "report/ReportBuilder.h"
#include "report/WeeklyReport.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class ModelContext;

// Gathers and computes weekly reports on a thread of its own, over a
// read-only connection to the store file, so that a long history holds up no
// frame. The reports are those ReportBuilder::build gives over the stored
// rows; a week whose reading fails has none. A read whose owner goes, or that
// a new one replaces, is stopped and its thread waited for.
class ReportReading final : public QObject {
    Q_OBJECT

public:
    // One report for each week asked for, in their order.
    using Reports = QList<std::optional<WeeklyReport>>;

    explicit ReportReading(ModelContext& context, QObject* parent = nullptr);
    ~ReportReading() override;

    // Starts reading the weeks beginning at `weekStarts`, replacing a running
    // read. Starts nothing and gives false when the store has no file or
    // changes are pending (the stored rows are not the whole store then).
    bool start(const QList<QDateTime>& weekStarts, const Calendar& calendar, const QDateTime& now,
               const ReportBuilder::Common& common);
    // Stops a running read; nothing of it is kept and no signal follows.
    void stop();
    bool running() const { return read_.running(); }
    // Waits for the running read and gives its reports without a signal;
    // none when no read runs.
    std::optional<Reports> wait();

signals:
    void finished(const ReportReading::Reports& reports);

private:
    QPointer<ModelContext> context_;
    // Written by the thread, read once it has ended.
    std::shared_ptr<Reports> reports_;
    ReadThread read_{*this};
};
