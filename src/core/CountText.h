#pragma once

#include <QString>
#include <QStringView>

// A count with its noun, as the screens write it (the start nag's summary
// aside, which keeps "blocks" for one): the plural form unless the count is 1
// ("1 block", "0 blocks", "2 blocks"), digits without grouping.
namespace CountText {

// The plural adds "s".
QString counted(qint64 count, QStringView noun);
// A noun with a plural of its own ("1 category", "3 categories").
QString counted(qint64 count, QStringView singular, QStringView plural);

} // namespace CountText
