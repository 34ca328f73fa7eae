#pragma once

#include "core/StoredEnum.h"

#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

// The kinds of file Tessilor imports, in the order of every list of them.
// Raw values are the case names; other text gives no kind.
enum class ImportKind { deck, schedule, reminders, settings };

template <> struct EnumNames<ImportKind> {
    static constexpr std::array<std::string_view, 4> raw{"deck", "schedule", "reminders",
                                                         "settings"};
};

// Which kind of file a text is, told by the keys of its top-level object
// (after the usual clean-up of an AI reply). A text that does not parse, or
// whose keys name no kind, gives none. "cards" wins over the schedule keys,
// which win over the reminders keys, which win over the settings keys.
std::optional<ImportKind> detectImportKind(const QString& text);
std::optional<ImportKind> detectImportKind(const QJsonObject& object);
