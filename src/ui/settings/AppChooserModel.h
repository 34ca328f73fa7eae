#pragma once

#include "platform/ApplicationCatalogue.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppServices;

// The installed applications the chooser offers, by name, narrowed by what
// the user types. Ids are only ever compared and handed back as they are.
class AppChooserModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY servicesChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { idRole = Qt::UserRole + 1, nameRole, iconRole };

    explicit AppChooserModel(QObject* parent = nullptr);
    // For tests: over a catalogue of their own.
    explicit AppChooserModel(ApplicationCatalogue& catalogue, QObject* parent = nullptr);

    // Reads the installed applications.
    Q_INVOKABLE void load();
    // The id of the row, "" outside the list.
    Q_INVOKABLE QString idAt(int row) const;

    QString filter() const { return filter_; }
    void setFilter(const QString& filter);
    int count() const { return int(shown_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void servicesChanged();
    void filterChanged();
    void countChanged();

private:
    QObject* servicesObject() const;
    void setServicesObject(QObject* services);
    void refilter();

    QPointer<AppServices> services_;
    ApplicationCatalogue* catalogue_ = nullptr;
    QList<ApplicationInfo> all_;
    QList<ApplicationInfo> shown_;
    QString filter_;
};
