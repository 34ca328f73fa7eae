/*
 * Writes the shown week, and the compared one if present, as JSON.
 */
#include "report/StatsView.h"

QJsonObject StatsView::Export::toJson() const {
    QJsonObject object{{QStringLiteral("report"), report.toJson()}};
    if (comparedWith)
        object.insert(QStringLiteral("comparedWith"), comparedWith->toJson());
    return object;
}
