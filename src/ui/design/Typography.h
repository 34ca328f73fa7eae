#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Tessilor's own fonts and the fonts handed out by name. The prompt family,
// Gentium Plus, comes from the system's font package; its files are
// registered for the process at start, and any font that cannot be had falls
// back to the system font of the same size.
namespace Typography {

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

} // namespace Typography

// Typography for QML: Typography.font(name, size), Typography.rounded(size),
// Typography.promptFamily.
class TypographyQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Typography)
    QML_SINGLETON
    Q_PROPERTY(QString promptFamily READ promptFamily CONSTANT)

public:
    explicit TypographyQml(QObject* parent = nullptr) : QObject(parent) {}

    QString promptFamily() const { return Typography::promptFamily; }
    // `name` may be undefined or null (no name).
    Q_INVOKABLE QFont font(const QVariant& name, qreal pixelSize) const;
    Q_INVOKABLE QFont rounded(qreal pixelSize) const { return Typography::rounded(pixelSize); }
};
