#include "app/SectionScreens.h"

#include "app/QmlModule.h"

namespace SectionScreens {

namespace {

// The file of each screen under src/, one line per section.
QString file(MainSection section) {
    switch (section) {
    case MainSection::decks:
        return {};
    case MainSection::calendar:
        return {};
    case MainSection::reminders:
        return {};
    case MainSection::stats:
        return {};
    case MainSection::settings:
        return {};
    case MainSection::deckBuilder:
        return {};
    case MainSection::importSchedule:
        return {};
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
