#include "app/SectionScreens.h"

#include "app/QmlModule.h"

namespace SectionScreens {

namespace {

// The file of each screen under src/, one line per section.
QString file(MainSection section) {
    switch (section) {
    case MainSection::decks:
        return QStringLiteral("ui/decks/DecksView.qml");
    case MainSection::calendar:
        return QStringLiteral("ui/calendar/CalendarScreen.qml");
    case MainSection::reminders:
        return QStringLiteral("ui/reminders/RemindersScreen.qml");
    case MainSection::stats:
        return QStringLiteral("ui/stats/StatsScreen.qml");
    case MainSection::settings:
        return QStringLiteral("ui/settings/SettingsScreen.qml");
    case MainSection::deckBuilder:
        return QStringLiteral("ui/builder/DeckBuilderView.qml");
    case MainSection::importSchedule:
        return QStringLiteral("ui/scheduleimport/ScheduleImportView.qml");
    case MainSection::importReminders:
        return QStringLiteral("ui/imports/RemindersImportView.qml");
    case MainSection::importSettings:
        return QStringLiteral("ui/imports/SettingsImportView.qml");
    }
    return {};
}

} // namespace

QUrl url(MainSection section) {
    const QString path = file(section);
    return path.isEmpty() ? QUrl() : QmlModule::fileUrl(path);
}

} // namespace SectionScreens
