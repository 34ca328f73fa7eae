#pragma once

#include <QString>
#include <QStringList>

// Tessilor's built-in application lists name applications by portable ids
// ("com.google.Chrome", "com.apple.Terminal"). Each portable id stands for the
// desktop entries that are the same application, or fill the same role, on
// Linux; some stand for none. Stored lists are never rewritten: matching
// consults this table instead, in both directions.
//
// Comparison is exact on both sides. Desktop ids are file names, so the table
// lists the spellings distributions actually ship ("Alacritty" and "alacritty").
namespace AliasTable {

// Whether the table holds this portable id (one of the built-in defaults).
bool isPortable(const QString& id);
// The desktop ids a portable id stands for, in order of preference; empty when
// it stands for none or is not in the table.
QStringList desktopIdsFor(const QString& portableId);
// The portable ids that stand for this desktop id.
QStringList portableIdsFor(const QString& desktopId);
// Whether one of the two is a portable id standing for the other.
bool related(const QString& a, const QString& b);

} // namespace AliasTable
