#pragma once

#include "core/Calendar.h"
#include "core/LocalFormat.h"
#include "values/SettingsFile.h"
#include "values/SettingsPatch.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The review of a settings import: one row for every setting the file names,
// in a fixed order whatever the file's order, with the current value and the
// file's value written out, and the line that sums them up.
namespace SettingsChangeList {

struct Change {
    QString name;
    QString before;
    QString after;

    // The texts differ; nothing else is compared (a list that names the same
    // applications by other ids is written alike on both sides).
    bool changes() const { return before != after; }
    friend bool operator==(const Change&, const Change&) = default;
};

struct Inputs {
    SettingsFile current;
    // The ids of the stored decks.
    QStringList deckIds;
    // The names a stored list of applications is shown by, in its order, each
    // application once.
    std::function<QStringList(const QStringList&)> appNames;
    // Dates are written in the calendar's zone, as the locale writes them.
    Calendar calendar;
    LocalFormat format;
    // Whether two stored ids name one application, as the screens match them;
    // none compares ids as written.
    std::function<bool(const QString&, const QString&)> sameApp = {};
};

QList<Change> changes(const SettingsPatch& patch, const Inputs& inputs);

// "Passed · 3 settings named, 1 would change", or
// "Passed · the file names no settings" when there are no rows.
QString summary(const QList<Change>& rows);

} // namespace SettingsChangeList
