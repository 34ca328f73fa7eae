/*
 * Looks up an event kind by its raw text, without a fallback.
 */
#include "values/EventKind.h"

std::optional<EventKind> eventKindFromRaw(QStringView text) {
    return enumFromRaw<EventKind>(text);
}
