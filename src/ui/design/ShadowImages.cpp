/*
 * Renders soft shadows as small tiles that stretch to any size. shadowTile() draws a rounded
 * rectangle into an alpha mask, blurs it along rows and columns, tints it and caches the result by
 * radii and colour; ninePatch() then maps a tile onto a target with the middle stretched. The
 * cache is shared between threads, so shadowTile() and releaseTiles() each hold one mutex
 * throughout.
 */
#include "ui/design/ShadowImages.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace ShadowImages {

// The blur uses a sigma of half the radius, so this is three sigmas: radius 10 gives 15 pixels.
int spread(qreal radius) {
    return radius <= 0 ? 0 : static_cast<int>(std::ceil(1.5 * radius));
}

namespace {

// Widths of three box blurs that together approximate a Gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma) {
    // Sigma 5 gives an ideal width of about 10.05, so the odd widths either side are 9 and 11.
    // Here m rounds to 2, and the passes are 9, 9 and 11 wide. Widths must be odd to centre on a
    // pixel.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) /
                                (-4.0 * lower - 4.0));
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i)
        widths[static_cast<std::size_t>(i)] = i < m ? lower : upper;
    return widths;
}

// One box pass over `count` values spaced `step` apart; outside is transparent.
void boxPass(uchar* values, int count, int step, int half, std::vector<int>& line) {
    // The pass writes over its own input, so the sums have to come from a copy of the original
    // values.
    line.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        line[static_cast<std::size_t>(i)] = values[i * step];
    const int width = 2 * half + 1;
    int sum = 0;
    for (int i = 0; i <= std::min(half, count - 1); ++i)
        sum += line[static_cast<std::size_t>(i)];
    for (int i = 0; i < count; ++i) {
        // Adding half the width rounds to nearest. The divisor stays the full width at the edges
        // too, which is what makes missing neighbours count as zero.
        values[i * step] = static_cast<uchar>((sum + width / 2) / width);
        const int enter = i + half + 1;
        const int leave = i - half;
        if (enter < count)
            sum += line[static_cast<std::size_t>(enter)];
        if (leave >= 0)
            sum -= line[static_cast<std::size_t>(leave)];
    }
}

} // namespace

void blurAlpha(QImage& mask, qreal radius) {
    if (radius <= 0 || mask.isNull())
        return;
    Q_ASSERT(mask.format() == QImage::Format_Alpha8);
    std::vector<int> line;
    for (const int width : boxWidths(radius / 2.0)) {
        const int half = (width - 1) / 2;
        if (half <= 0)
            continue;
        for (int y = 0; y < mask.height(); ++y)
            boxPass(mask.scanLine(y), mask.width(), 1, half, line);
        const int stride = static_cast<int>(mask.bytesPerLine());
        // Columns reuse the same pass by stepping one stride at a time, which includes any padding
        // at the end of a row.
        for (int x = 0; x < mask.width(); ++x)
            boxPass(mask.bits() + x, mask.height(), stride, half, line);
    }
}

QImage colourise(const QImage& mask, const QColor& colour) {
    QImage image(mask.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb opaque = colour.rgb();
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* alpha = mask.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            // Mask 128 with colour alpha 64 gives 32. The colour is then premultiplied, as the
            // image format requires.
            const int a = alpha[x] * colour.alpha() / 255;
            out[x] = qPremultiply(qRgba(qRed(opaque), qGreen(opaque), qBlue(opaque), a));
        }
    }
    return image;
}

namespace {

QHash<QString, QImage>& tiles() {
    static QHash<QString, QImage> made;
    return made;
}

// Tiles are asked for while the scene graph syncs, on a render thread of its own.
QMutex& tilesMutex() {
    static QMutex mutex;
    return mutex;
}

} // namespace

// Tiles handed out earlier stay valid, since QImage shares its pixels by reference count; the
// returned size is what the cache held, not necessarily what was freed.
qsizetype releaseTiles() {
    const QMutexLocker lock(&tilesMutex());
    qsizetype bytes = 0;
    for (const QImage& tile : std::as_const(tiles()))
        bytes += tile.sizeInBytes();
    tiles().clear();
    tiles().squeeze();
    return bytes;
}

QImage shadowTile(qreal cornerRadius, qreal radius, const QColor& colour) {
    const QString key = QStringLiteral("%1/%2/%3").arg(cornerRadius).arg(radius).arg(colour.rgba());
    const QMutexLocker lock(&tilesMutex());
    const auto found = tiles().constFind(key);
    if (found != tiles().constEnd())
        return *found;

    // Corner 8 and radius 10 give margin 15 and side 77: 38 pixels at each end and one in the
    // middle. The margin counts twice per end because the blur spreads inwards as well as
    // outwards.
    const int margin = spread(radius);
    const int corner = static_cast<int>(std::ceil(cornerRadius));
    // Corners on both sides, a one-pixel uniform middle, and the blurred margin.
    const int side = 2 * (margin + corner + margin) + 1;
    QImage mask(side, side, QImage::Format_Alpha8);
    mask.fill(0);
    {
        // Scoped so that painting has ended before the blur works on the mask's bytes directly.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(margin, margin, side - 2 * margin, side - 2 * margin),
                                cornerRadius, cornerRadius);
    }
    blurAlpha(mask, radius);
    const QImage tile = colourise(mask, colour);
    tiles().insert(key, tile);
    return tile;
}

QList<Patch> ninePatch(int tileSide, const QRectF& target, int border) {
    QList<Patch> patches;
    if (tileSide <= 2 * border || target.isEmpty())
        return patches;
    // A target 20 wide and at least as high, with border 38, gets corners of 10: the whole source
    // corner is squeezed in and the middle column has no width.
    const qreal b = std::min<qreal>(border, std::min(target.width(), target.height()) / 2.0);
    const int s = tileSide;
    // Each entry serves both axes: its x range belongs to the column of that index, its y range to
    // the row.
    const QRectF src[3] = {{0, 0, qreal(border), qreal(border)},
                           {qreal(border), qreal(border), qreal(s - 2 * border), qreal(s - 2 * border)},
                           {qreal(s - border), qreal(s - border), qreal(border), qreal(border)}};
    // Whole-pixel seams, so neighbouring patches do not both half-cover a column.
    const qreal xs[4] = {std::round(target.left()), std::round(target.left() + b),
                         std::round(target.right() - b), std::round(target.right())};
    const qreal ys[4] = {std::round(target.top()), std::round(target.top() + b),
                         std::round(target.bottom() - b), std::round(target.bottom())};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF to(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1]));
            // Drops the patches that shrinking or rounding left empty.
            if (to.width() > 0 && to.height() > 0)
                patches.append({QRectF(src[col].x(), src[row].y(), src[col].width(), src[row].height()), to});
        }
    }
    return patches;
}

} // namespace ShadowImages
