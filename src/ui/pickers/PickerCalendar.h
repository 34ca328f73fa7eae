#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Calendar;
class LocalFormat;

// The pickers' one door to dates: every calendar question the date and time
// fields ask (the month grid, a picked day or time, the texts they show) is
// answered here with the user's calendar, read afresh for each question, so
// QML never does date arithmetic of its own.
//
// The texts are the user's locale's (LocalFormat): its order of parts, names
// and 12- or 24-hour clock. The zone, the locale and the current time can be
// pinned (for tests and for still pictures of the controls); unpinned they are
// the user's.
class PickerCalendar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // An IANA zone id; empty (or unknown) is the system's zone.
    Q_PROPERTY(QString zoneId READ zoneId WRITE setZoneId NOTIFY revisionChanged)
    // A locale name such as "de_DE"; empty is the user's (LocalFormat::user).
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY revisionChanged)
    // The time taken as now; invalid is the real time.
    Q_PROPERTY(QDateTime fixedNow READ fixedNow WRITE setFixedNow NOTIFY revisionChanged)
    // Changes whenever one of the pins does: bindings that call the functions
    // below read it to be re-evaluated.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    explicit PickerCalendar(QObject* parent = nullptr);

    QString zoneId() const { return zoneId_; }
    void setZoneId(const QString& zoneId);
    QString localeName() const { return localeName_; }
    void setLocaleName(const QString& localeName);
    QDateTime fixedNow() const { return fixedNow_; }
    void setFixedNow(const QDateTime& now);
    int revision() const { return revision_; }

    Q_INVOKABLE QDateTime now() const;

    // The 42 cells of the month grid of `month`: each a map with `day` (the
    // date as yyyy-MM-dd, for selectDay), `number` (day of the month),
    // `inMonth`, `selected` (the day of `selected`) and `today`.
    Q_INVOKABLE QVariantList monthGrid(const QDateTime& month, const QDateTime& selected) const;
    Q_INVOKABLE QDateTime selectDay(const QString& day, const QDateTime& current) const;
    // Today's date at `current`'s time of day.
    Q_INVOKABLE QDateTime selectToday(const QDateTime& current) const;
    // The day `days` away from `current`'s, at its time of day.
    Q_INVOKABLE QDateTime moveDays(const QDateTime& current, int days) const;
    Q_INVOKABLE QDateTime shiftMonth(const QDateTime& month, int delta) const;
    Q_INVOKABLE bool sameMonth(const QDateTime& a, const QDateTime& b) const;

    // The time picker: the dial read from a date, and the date each tap writes.
    Q_INVOKABLE int hour(const QDateTime& date) const;
    Q_INVOKABLE int minute(const QDateTime& date) const;
    Q_INVOKABLE int hourOnDial(const QDateTime& date) const;
    Q_INVOKABLE QVariantList minuteValues(const QDateTime& date) const;
    Q_INVOKABLE QDateTime setTime(const QDateTime& date, int hour, int minute) const;
    Q_INVOKABLE QDateTime tapHour(const QDateTime& date, int dialHour) const;
    Q_INVOKABLE QDateTime tapMinute(const QDateTime& date, int minute) const;
    Q_INVOKABLE QDateTime tapHalf(const QDateTime& date, bool pm) const;

    // The texts, as en_US writes them: "March 2026", "Wed, Mar 11, 2026",
    // "Wed, Mar 11" (no year) and "9:05 AM".
    Q_INVOKABLE QString monthTitle(const QDateTime& month) const;
    Q_INVOKABLE QString dateText(const QDateTime& date) const;
    Q_INVOKABLE QString dayText(const QDateTime& date) const;
    Q_INVOKABLE QString timeText(const QDateTime& date) const;

signals:
    void revisionChanged();

private:
    Calendar calendar() const;
    LocalFormat format() const;
    void bump();

    QString zoneId_;
    QString localeName_;
    QDateTime fixedNow_;
    int revision_ = 0;
};
