#pragma once

#include "formats/ImportKind.h"

#include <QList>
#include <QString>

#include <optional>

// The main window's sections, in the sidebar's order; the last four are the
// deck builder and the import screens, which have no row of their own.
enum class MainSection {
    decks,
    calendar,
    reminders,
    stats,
    settings,
    deckBuilder,
    importSchedule,
    importReminders,
    importSettings,
};

// The screen that takes a queued import of this kind.
inline MainSection sectionForImport(ImportKind kind) {
    switch (kind) {
    case ImportKind::deck:
        return MainSection::deckBuilder;
    case ImportKind::schedule:
        return MainSection::importSchedule;
    case ImportKind::reminders:
        return MainSection::importReminders;
    case ImportKind::settings:
        return MainSection::importSettings;
    }
    return MainSection::deckBuilder;
}

namespace MainSections {

// Every section, in declaration order.
QList<MainSection> all();
// The five sections with a sidebar row, in their order.
QList<MainSection> sidebar();

// The stored name ("decks", "deckBuilder", ...).
QString rawValue(MainSection section);
// The section whose stored name is exactly `raw` (case-sensitive), or none.
std::optional<MainSection> fromRawValue(const QString& raw);
// The sidebar section that stands for it: itself for a sidebar section, decks
// for the deck builder, the matching home for an import screen.
MainSection home(MainSection section);
// The sidebar row's title: the stored name with its first letter in upper case.
QString title(MainSection section);
// The sidebar row's icon name ("rectangle.stack", "calendar", "bell",
// "chart.bar", "gearshape"); empty for a section without a row.
QString icon(MainSection section);
// The title at the top of the section's page.
QString pageTitle(MainSection section);

// A section handed over from QML as its number, or none when out of range.
std::optional<MainSection> fromInt(int value);

} // namespace MainSections
