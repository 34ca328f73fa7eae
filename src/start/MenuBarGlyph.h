#pragma once

#include "services/MenuBarIcon.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

// The tray item's picture for a MenuBarIcon::State. A tray icon is square and
// small, so the ladder's minutes sit alone on a rounded plate in the rung's
// colour, a countdown shrinks to its leading figure on the pill (the full
// countdown goes to the tooltip), and an off-time block shows only the quiet
// monogram. Deciding what to draw (look) is pure; drawing it is QPainter.
namespace MenuBarGlyph {

inline const QString monogram = QStringLiteral("\u03C4");
// The plate behind the ladder's minutes, on a light and on a dark panel.
inline const QString lightPlateHex = QStringLiteral("#F3F4F7");
inline const QString darkPlateHex = QStringLiteral("#2D2D2F");
// The off-time monogram: quiet on light and dark panels alike.
inline const QString quietHex = QStringLiteral("#9CA3AF");

// What one picture shows.
struct Look {
    enum class Content { label, letter };

    Content content = Content::label;
    QString text;       // the label, or the monogram
    QColor textColour;  // alpha carries the pulse
    bool plate = false; // a rounded square behind the text
    QColor plateColour;

    friend bool operator==(const Look&, const Look&) = default;
};

// The label colour of a rung: the two rungs too dark for a dark panel are lightened.
QString rungColour(const QString& rungHex, bool dark);
// The label's opacity of a waiting lock: from 0.35 to 1 with the sine of the phase.
double pulseOpacity(double phase);
// What a square can show of a countdown ("mm:ss" or "h:mm:ss"): the minutes
// rounded up up to 99 ("25", "1" for "00:40"), then hours rounded up ("2h").
QString shortCountdown(const QString& countdown);

Look look(const MenuBarIcon::State& state, bool dark, double pulsePhase);

// The picture `size` pixels square, transparent around what it shows.
QImage render(const Look& look, int size);
// The picture, drawn for each size a tray asks for when it first asks (a
// tray wants one or two sizes; drawing them all would slow the start).
QIcon icon(const Look& look);

} // namespace MenuBarGlyph
