#pragma once

#include "report/WeeklyReport.h"

#include <QJsonObject>

#include <optional>

// The statistics screen.
struct StatsView {
    // The content of an exported report file: the shown week and, when the
    // screen compares it with one, the compared week.
    struct Export {
        WeeklyReport report;
        std::optional<WeeklyReport> comparedWith;

        friend bool operator==(const Export&, const Export&) = default;

        // "comparedWith" is left out when there is none, never written as null.
        QJsonObject toJson() const;
    };
};
