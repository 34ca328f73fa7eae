#pragma once

#include "formats/ImportKind.h"

// The main window's sections, in the sidebar's order; the last three are the
// import screens, opened only by a queued import.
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
