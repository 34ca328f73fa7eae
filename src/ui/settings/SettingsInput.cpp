/*
 * Passes typed text to ClockInput and gives QML an empty string for no result.
 */
#include "ui/settings/SettingsInput.h"

#include "ui/settings/ClockInput.h"

QString SettingsInput::readClock(const QString& text) const {
    return ClockInput::read(text).value_or(QString());
}

QString SettingsInput::clockProblem(const QString& text) const {
    return ClockInput::problem(text);
}
