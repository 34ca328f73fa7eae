#pragma once

#include <QRectF>
#include <QRegion>
#include <QSize>

#include <optional>

// Some browsers (Chromium among them) take a window that another window hides
// wholly as out of sight and stop taking typing in it, so a covered browser's
// address bar would not take an allowed address. The site cover therefore
// leaves one pixel of the browser bare, near an edge (where a window's own
// frame is thin) of the part of it on screen, clear of the timer panel
// standing over the cover and of the other windows standing above it: the
// X server counts only a pixel that shows.
namespace CoverPeephole {

// How far the bare pixel lies inside the cover's edges.
inline constexpr int inset = 4;

// The bare pixel in a cover of `size` (its own coordinates) with the panel at
// `panel` (the same coordinates) or none, on the part of the cover on screen
// (`onScreen`; none: all of it) and clear of the windows above it (`above`);
// none when that part is too small or the panel and those windows hide every place.
std::optional<QPoint> place(const QSize& size, const std::optional<QRectF>& panel,
                            const std::optional<QRect>& onScreen = std::nullopt,
                            const QRegion& above = {});

// What the cover shows: all of it but the pixel at `bare`.
QRegion outline(const QSize& size, const std::optional<QPoint>& bare);

} // namespace CoverPeephole
