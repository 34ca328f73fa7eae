/*
 * Gives QML a read-only set of named colours through one shared object per engine. Each property
 * reads a member that is filled from its text when the object is constructed. The properties are
 * constant and have no change signal, so a member altered later from C++ would not update bindings
 * already evaluated.
 */
#pragma once

#include "core/HexColor.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The colours of a running session's windows, its dialogs and the session
// nag, each read once from its hex text. The last is the rule under the rows
// of the end-early table.
class SessionPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor plum MEMBER plum CONSTANT)
    Q_PROPERTY(QColor red MEMBER red CONSTANT)
    Q_PROPERTY(QColor teal MEMBER teal CONSTANT)
    Q_PROPERTY(QColor blue MEMBER blue CONSTANT)
    Q_PROPERTY(QColor slate MEMBER slate CONSTANT)
    Q_PROPERTY(QColor ink MEMBER ink CONSTANT)
    Q_PROPERTY(QColor label MEMBER label CONSTANT)
    Q_PROPERTY(QColor muted MEMBER muted CONSTANT)
    Q_PROPERTY(QColor faint MEMBER faint CONSTANT)
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor field MEMBER field CONSTANT)
    Q_PROPERTY(QColor alertFill MEMBER alertFill CONSTANT)
    Q_PROPERTY(QColor alertBorder MEMBER alertBorder CONSTANT)
    Q_PROPERTY(QColor alertText MEMBER alertText CONSTANT)
    Q_PROPERTY(QColor charcoal MEMBER charcoal CONSTANT)
    Q_PROPERTY(QColor strong MEMBER strong CONSTANT)
    Q_PROPERTY(QColor tableRule MEMBER tableRule CONSTANT)

public:
    using QObject::QObject;

    // The digits are red, green and blue pairs: 5b, 3a, 6e gives 91, 58, 110.
    QColor plum = HexColor::fromHex(QStringLiteral("#5b3a6e"));
    QColor red = HexColor::fromHex(QStringLiteral("#ba4949"));
    QColor teal = HexColor::fromHex(QStringLiteral("#38858a"));
    QColor blue = HexColor::fromHex(QStringLiteral("#397097"));
    QColor slate = HexColor::fromHex(QStringLiteral("#4A5568"));
    QColor ink = HexColor::fromHex(QStringLiteral("#1c1c1e"));
    // This grey and the next two grow lighter in turn: red goes 55, 107, 156.
    QColor label = HexColor::fromHex(QStringLiteral("#374151"));
    QColor muted = HexColor::fromHex(QStringLiteral("#6b7280"));
    QColor faint = HexColor::fromHex(QStringLiteral("#9ca3af"));
    QColor divider = HexColor::fromHex(QStringLiteral("#eef0f2"));
    QColor border = HexColor::fromHex(QStringLiteral("#e5e7eb"));
    QColor field = HexColor::fromHex(QStringLiteral("#f9fafb"));
    // The three alert colours have equal green and blue, so they differ in strength but not in
    // hue: 253/243/243, 243/214/214 and 127/29/29.
    QColor alertFill = HexColor::fromHex(QStringLiteral("#fdf3f3"));
    QColor alertBorder = HexColor::fromHex(QStringLiteral("#f3d6d6"));
    QColor alertText = HexColor::fromHex(QStringLiteral("#7f1d1d"));
    QColor charcoal = HexColor::fromHex(QStringLiteral("#2d2d2f"));
    QColor strong = HexColor::fromHex(QStringLiteral("#111827"));
    // Nearly the same as divider: only red differs, 240 against 238.
    QColor tableRule = HexColor::fromHex(QStringLiteral("#f0f0f2"));
};
