#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppServices;

// The event viewer: the event log newest first, a page of rows at a time,
// of every kind or of one. Each page is one query through the log's time
// and kind indexes, so the length of the history does not matter. It reads
// only, and keeps current while it lives: after every save that wrote
// events, and every 5 seconds. Main thread only.
class EventsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The AppServices; anything else counts as none.
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY servicesChanged)
    // Every kind's stored name, for the filter; "" stands for every kind.
    Q_PROPERTY(QStringList kinds READ kinds CONSTANT)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    // {time, kind, detail}, newest first.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int page READ page NOTIFY rowsChanged)
    Q_PROPERTY(bool hasNewer READ hasNewer NOTIFY rowsChanged)
    Q_PROPERTY(bool hasOlder READ hasOlder NOTIFY rowsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY rowsChanged)
    // Times as wide as the user's locale writes them, to size the time column by.
    Q_PROPERTY(QStringList widestTimes READ widestTimes NOTIFY rowsChanged)

public:
    static constexpr int pageSize = 200;

    explicit EventsModel(QObject* parent = nullptr);
    explicit EventsModel(AppServices& services, QObject* parent = nullptr);
    ~EventsModel() override;

    void setServices(AppServices* services);
    // The zone rows are written in (the system's unless a test pins it).
    void setZone(const QTimeZone& zone);

    QStringList kinds() const;
    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    QVariantList rows() const { return rows_; }
    int page() const { return int(cursors_.size()) - 1; }
    bool hasNewer() const { return page() > 0; }
    bool hasOlder() const { return olderFrom_.has_value(); }
    QString countText() const;
    QStringList widestTimes() const;

    // Reads the current page again; a failed read shows no rows.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void olderPage();
    Q_INVOKABLE void newerPage();
    Q_INVOKABLE void firstPage();

signals:
    void servicesChanged();
    void kindChanged();
    void rowsChanged();

private:
    QObject* servicesObject() const;
    void setServicesObject(QObject* services);
    void readPage();

    QPointer<AppServices> services_;
    QMetaObject::Connection saved_;
    TimerHandle refresh_;
    QTimeZone zone_ = QTimeZone::systemTimeZone();
    QString kind_;
    // Where each page shown so far begins: before this time (none: the newest).
    QList<std::optional<QDateTime>> cursors_{std::nullopt};
    std::optional<QDateTime> olderFrom_;
    QVariantList rows_;
};
