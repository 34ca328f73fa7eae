/*
 * Keeps the full list in all_ and the rows on offer in shown_. load fills the first from the
 * catalogue, setFilter only narrows again from memory, and both end in refilter. New services swap
 * the catalogue but leave the rows as they are until load runs.
 */
#include "ui/settings/AppChooserModel.h"

#include "services/AppServices.h"

AppChooserModel::AppChooserModel(QObject* parent) : QAbstractListModel(parent) {}

AppChooserModel::AppChooserModel(ApplicationCatalogue& catalogue, QObject* parent)
    : QAbstractListModel(parent), catalogue_(&catalogue) {}

QObject* AppChooserModel::servicesObject() const {
    return services_.data();
}

void AppChooserModel::setServicesObject(QObject* services) {
    services_ = qobject_cast<AppServices*>(services);
    // Null for anything that is not an AppServices; load then gives an empty list.
    catalogue_ = services_ ? services_->desktop().applications : nullptr;
    emit servicesChanged();
}

void AppChooserModel::load() {
    all_ = catalogue_ ? catalogue_->applications() : QList<ApplicationInfo>();
    refilter();
}

void AppChooserModel::setFilter(const QString& filter) {
    if (filter_ == filter)
        return;
    filter_ = filter;
    emit filterChanged();
    refilter();
}

void AppChooserModel::refilter() {
    // Blanks around the text don't count for matching, though filter_ keeps them: " mail " finds
    // "Mail", and blanks alone show everything.
    const QString wanted = filter_.trimmed();
    // Views drop their rows and indexes on a reset, so shown_ may change only between begin and
    // end.
    beginResetModel();
    shown_.clear();
    for (const ApplicationInfo& app : std::as_const(all_)) {
        if (wanted.isEmpty() || app.name.contains(wanted, Qt::CaseInsensitive) ||
            app.id.contains(wanted, Qt::CaseInsensitive))
            shown_.append(app);
    }
    endResetModel();
    emit countChanged();
}

QString AppChooserModel::idAt(int row) const {
    return row >= 0 && row < shown_.size() ? shown_.at(row).id : QString();
}

int AppChooserModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, being a row, has no children.
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant AppChooserModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_.size())
        return {};
    const ApplicationInfo& app = shown_.at(index.row());
    switch (role) {
    case idRole:
        return app.id;
    case nameRole:
    case Qt::DisplayRole:
        return app.name;
    case iconRole:
        return app.iconName;
    default:
        return {};
    }
}

QHash<int, QByteArray> AppChooserModel::roleNames() const {
    return {{idRole, "appId"}, {nameRole, "name"}, {iconRole, "iconName"}};
}
