/*
 * Joins a number and its noun with one space, taking the singular for exactly 1, so 0 and negative
 * counts get the plural.
 */
#include "core/CountText.h"

namespace CountText {

QString counted(qint64 count, QStringView noun) {
    QString text = QString::number(count) + QLatin1Char(' ');
    text.append(noun);
    if (count != 1)
        text.append(QLatin1Char('s'));
    return text;
}

QString counted(qint64 count, QStringView singular, QStringView plural) {
    QString text = QString::number(count) + QLatin1Char(' ');
    text.append(count == 1 ? singular : plural);
    return text;
}

} // namespace CountText
