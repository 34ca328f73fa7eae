/*
 * Maps the main window's sections to their stored names, titles, icons and home rows. The full
 * list is the base for the lookups: a stored name is found by searching it, and a number is an
 * index into it. A new section therefore has to be added there as well as to the switches.
 */
#include "services/MainSection.h"

namespace MainSections {

// The order must stay that of the enum, because fromInt takes a position here for the enum's
// number: 5 gives deckBuilder in both.
QList<MainSection> all() {
    return {MainSection::decks,          MainSection::calendar,        MainSection::reminders,
            MainSection::stats,          MainSection::settings,        MainSection::deckBuilder,
            MainSection::importSchedule, MainSection::importReminders, MainSection::importSettings};
}

QList<MainSection> sidebar() {
    return {MainSection::decks, MainSection::calendar, MainSection::reminders, MainSection::stats,
            MainSection::settings};
}

QString rawValue(MainSection section) {
    switch (section) {
    case MainSection::decks:
        return QStringLiteral("decks");
    case MainSection::calendar:
        return QStringLiteral("calendar");
    case MainSection::reminders:
        return QStringLiteral("reminders");
    case MainSection::stats:
        return QStringLiteral("stats");
    case MainSection::settings:
        return QStringLiteral("settings");
    case MainSection::deckBuilder:
        return QStringLiteral("deckBuilder");
    case MainSection::importSchedule:
        return QStringLiteral("importSchedule");
    case MainSection::importReminders:
        return QStringLiteral("importReminders");
    case MainSection::importSettings:
        return QStringLiteral("importSettings");
    }
    // Reached just by a value outside the enum; every named section returns above.
    return {};
}

// Compares against rawValue's own output, so the two directions cannot drift apart. An empty
// string matches no section, since each listed one has a name.
std::optional<MainSection> fromRawValue(const QString& raw) {
    for (MainSection section : all()) {
        if (rawValue(section) == raw)
            return section;
    }
    return std::nullopt;
}

// Sections with a sidebar row fall to the default and are their own home, so applying this twice
// gives the same result as once.
MainSection home(MainSection section) {
    switch (section) {
    case MainSection::deckBuilder:
        return MainSection::decks;
    case MainSection::importSchedule:
        return MainSection::calendar;
    case MainSection::importReminders:
        return MainSection::reminders;
    case MainSection::importSettings:
        return MainSection::settings;
    default:
        return section;
    }
}

// Raises the first letter alone: "decks" becomes "Decks", but "deckBuilder" would become
// "DeckBuilder" and "importSchedule" "ImportSchedule", which is why pageTitle spells out the
// import titles.
QString title(MainSection section) {
    const QString raw = rawValue(section);
    return raw.left(1).toUpper() + raw.mid(1);
}

QString icon(MainSection section) {
    switch (section) {
    case MainSection::decks:
        return QStringLiteral("rectangle.stack");
    case MainSection::calendar:
        return QStringLiteral("calendar");
    case MainSection::reminders:
        return QStringLiteral("bell");
    case MainSection::stats:
        return QStringLiteral("chart.bar");
    case MainSection::settings:
        return QStringLiteral("gearshape");
    default:
        return {};
    }
}

QString pageTitle(MainSection section) {
    switch (section) {
    case MainSection::deckBuilder:
        return QStringLiteral("DeckBuilder");
    case MainSection::importSchedule:
        return QStringLiteral("Import schedule");
    case MainSection::importReminders:
        return QStringLiteral("Import reminders");
    case MainSection::importSettings:
        return QStringLiteral("Import settings");
    default:
        return title(section);
    }
}

std::optional<MainSection> fromInt(int value) {
    const QList<MainSection> sections = all();
    // Checked before at(), which requires a valid index. With nine sections, 0 to 8 pass, while -1
    // and 9 give none.
    if (value < 0 || value >= sections.size())
        return std::nullopt;
    return sections.at(value);
}

} // namespace MainSections
