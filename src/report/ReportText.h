#pragma once

#include <QString>

// Small texts the report's log and Markdown share.
namespace ReportText {

// A duration as the session screens write it: "45 min", "2 h", "1 h 30 min".
QString minutes(qint64 minutes);

} // namespace ReportText
