#pragma once

#include "values/Enumerations.h"

#include <QString>

// The emoji that stands for each kind of reminder.
namespace ReminderIcons {

QString icon(ReminderKind kind);

} // namespace ReminderIcons
