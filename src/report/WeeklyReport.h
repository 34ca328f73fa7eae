#pragma once

#include "report/ReportInput.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Calendar;

// One week's account: figures, lists and a log of notable events, computed
// from a ReportInput. A plain value; counts and minutes are whole numbers.
struct WeeklyReport {
    struct ActivityMinutes {
        QString activity;
        qint64 done = 0;
        qint64 planned = 0;

        friend bool operator==(const ActivityMinutes&, const ActivityMinutes&) = default;
        QJsonObject toJson() const;
    };

    struct LogRow {
        QString title;
        QDateTime at;
        QString detail; // may be empty

        friend bool operator==(const LogRow&, const LogRow&) = default;
        QJsonObject toJson() const;
    };

    // A time inside the week when the application was not running; `to` lies after `from`.
    struct Gap {
        QDateTime from;
        QDateTime to;

        friend bool operator==(const Gap&, const Gap&) = default;
        QJsonObject toJson() const;
    };

    // The off-time blocks of a week that have begun.
    struct OffTime {
        qint64 minutes = 0;
        qint64 count = 0;

        friend bool operator==(const OffTime&, const OffTime&) = default;
    };

    QDateTime weekStart;
    QDateTime weekEnd; // exclusive: seven calendar days after the start
    qint64 studyMinutes = 0;
    QList<ActivityMinutes> byActivity;
    QList<ActivityMinutes> missedByActivity; // the minutes missed in `done`; `planned` is 0
    qint64 expiredSessions = 0;
    qint64 overriddenSessions = 0;
    qint64 sessionsDone = 0;
    qint64 minutesMissed = 0;
    qint64 inProgressRight = 0;
    qint64 inProgressWrong = 0;
    qint64 legacyRight = 0;
    qint64 legacyWrong = 0;
    qint64 locksTotal = 0;
    qint64 locksFirstTry = 0;
    qint64 overrides = 0;
    qint64 skips = 0;
    qint64 pauses = 0;
    qint64 nagResets = 0;
    qint64 sabbathExceptions = 0;
    QList<qint64> sabbathGraceMinutes; // in time order
    QList<Gap> notRunning;             // by start
    qint64 offTimeMinutes = 0;
    qint64 offTimeCount = 0;
    QList<ReportInput::MissedCard> mostMissed;
    QList<LogRow> log; // in time order
    // When the store's record begins (its earliest event): nothing before is
    // known, so neither off-time nor "running" counts before it. Shown, not
    // exported.
    std::optional<QDateTime> recordedSince;

    friend bool operator==(const WeeklyReport&, const WeeklyReport&) = default;

    // --- Computation (pure; cannot fail) ---

    // The report of the week starting at `weekStart` (the callers pass 00:00
    // of a Monday); `calendar` does the day arithmetic and `now` decides which
    // off-time blocks have begun. Input outside the week is ignored, except
    // not-running gaps, which are clipped to it wherever they were logged.
    static WeeklyReport compute(const ReportInput& input, const QDateTime& weekStart,
                                const Calendar& calendar, const QDateTime& now);
    // Whether compute reads the payload of events of `kind`; the payloads of
    // other kinds may be left none.
    static bool readsPayload(EventKind kind);
    // Off-time blocks of the week that begin before `now`, with their whole
    // length. Given `since` (when Tessilor's record begins), only the blocks
    // that begin at or after it count: nothing before it is known.
    static OffTime offTime(const QList<SettingsFile::OffTimeBlock>& blocks,
                           const QDateTime& weekStart, const Calendar& calendar,
                           const QDateTime& now,
                           const std::optional<QDateTime>& since = std::nullopt);
    // Seven calendar days after the start; 604,800 s when the calendar cannot form that date.
    static QDateTime weekEndOf(const QDateTime& weekStart, const Calendar& calendar);

    // --- Derived figures ---

    // Each gap in whole minutes, cut toward zero, summed.
    qint64 notRunningMinutes() const;
    // Off-time, most-missed cards and grace minutes alone are no data.
    bool hasData() const;
    // Right / (right + wrong); none without answers.
    std::optional<double> inProgressAccuracy() const;
    std::optional<double> legacyAccuracy() const;
    qint64 overridesAndSkips() const { return overrides + skips; }

    // Every key always written, lists in their order.
    QJsonObject toJson() const;

    // --- Texts (en_US patterns in the calendar's zone) ---

    // The whole report as Markdown, set against `compared` when given; ends with one line feed.
    static QString markdown(const WeeklyReport& report, const std::optional<WeeklyReport>& compared,
                            const Calendar& calendar);
    // "- **label**: value", with " (last: …)" when a last value is given.
    static void markdownRow(const QString& label, const QString& value,
                            const std::optional<QString>& last, QStringList& lines);
    // "Week of Mar 3".
    static QString weekLabel(const QDateTime& date, const Calendar& calendar);
    // a − b with its sign: "+0", "+4", "-3".
    static QString deltaText(qint64 a, qint64 b);
    // "67%", or "–" without a share.
    static QString percentText(const std::optional<double>& share);
    // The rounded difference of two shares, "+5%", "-12%"; none when either is absent.
    static std::optional<QString> percentDeltaText(const std::optional<double>& a,
                                                   const std::optional<double>& b);
};
