#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Tessilor's own fonts and the fonts handed out by name. The prompt family,
// Gentium Plus, comes from the system's font package; its files are
// registered for the process at start, and any font that cannot be had falls
// back to the system font of the same size.
namespace FontFaces {

inline const QString promptFamily = QStringLiteral("Gentium Plus");

// The ".ttf" files at the top level of `folder`, sorted by name.
QStringList fontFilesIn(const QString& folder);

// Registers each file's fonts for this process. A file registered before is
// skipped silently; a file that cannot be registered is logged once (naming
// the file) and the others are still registered. Returns how many files were
// newly registered.
int registerFontFiles(const QStringList& files);

// Registers the ".ttf" files of the folders Tessilor's fonts are installed in,
// unless the font database lists them already.
void registerBundledFonts();

// The named font (a family such as "Gentium Plus", or a face such as
// "GentiumPlus-Bold") at `pixelSize`, when the name is present, not empty and
// installed; otherwise the regular system font of that size.
QFont font(const QString& name, qreal pixelSize);

// The bold system font of that size (the system has no rounded design).
QFont rounded(qreal pixelSize);

} // namespace FontFaces
