#include "ui/design/ShadowImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace ShadowImages {

int spread(qreal radius) {
    return radius <= 0 ? 0 : static_cast<int>(std::ceil(1.5 * radius));
}

namespace {

std::vector<float> kernel(qreal radius) {
    const qreal sigma = radius / 2.0;
    const int half = spread(radius);
    std::vector<float> weights(static_cast<std::size_t>(2 * half + 1));
    float sum = 0;
    for (int i = -half; i <= half; ++i) {
        const float w = static_cast<float>(std::exp(-(i * i) / (2.0 * sigma * sigma)));
        weights[static_cast<std::size_t>(i + half)] = w;
        sum += w;
    }
    for (float& w : weights)
        w /= sum;
    return weights;
}

// One pass along rows (horizontal) or columns; pixels beyond the edge are transparent.
void blurPass(QImage& image, const std::vector<float>& weights, bool horizontal) {
    const int half = static_cast<int>(weights.size() / 2);
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    std::vector<QRgb> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i) {
            const int x = horizontal ? i : l;
            const int y = horizontal ? l : i;
            line[static_cast<std::size_t>(i)] = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
        }
        for (int i = 0; i < length; ++i) {
            float a = 0, r = 0, g = 0, b = 0;
            for (int k = -half; k <= half; ++k) {
                const int j = i + k;
                if (j < 0 || j >= length)
                    continue;
                const QRgb p = line[static_cast<std::size_t>(j)];
                const float w = weights[static_cast<std::size_t>(k + half)];
                a += w * static_cast<float>(qAlpha(p));
                r += w * static_cast<float>(qRed(p));
                g += w * static_cast<float>(qGreen(p));
                b += w * static_cast<float>(qBlue(p));
            }
            const int x = horizontal ? i : l;
            const int y = horizontal ? l : i;
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
                qRgba(qRound(r), qRound(g), qRound(b), qRound(a));
        }
    }
}

} // namespace

void blur(QImage& image, qreal radius) {
    if (radius <= 0 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<float> weights = kernel(radius);
    blurPass(image, weights, true);
    blurPass(image, weights, false);
}

QImage shadowTile(qreal cornerRadius, qreal radius, const QColor& colour) {
    static QHash<QString, QImage> tiles;
    const QString key = QStringLiteral("%1/%2/%3").arg(cornerRadius).arg(radius).arg(colour.rgba());
    const auto found = tiles.constFind(key);
    if (found != tiles.constEnd())
        return *found;

    const int margin = spread(radius);
    const int corner = static_cast<int>(std::ceil(cornerRadius));
    // Corners on both sides, a one-pixel uniform middle, and the blurred margin.
    const int side = 2 * (margin + corner + margin) + 1;
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(margin, margin, side - 2 * margin, side - 2 * margin),
                                cornerRadius, cornerRadius);
    }
    blur(tile, radius);
    tiles.insert(key, tile);
    return tile;
}

void paintNinePatch(QPainter& painter, const QImage& tile, const QRectF& target, int border) {
    if (tile.isNull() || target.isEmpty())
        return;
    const qreal b = std::min<qreal>(border, std::min(target.width(), target.height()) / 2.0);
    const int s = tile.width();
    const QRectF src[3] = {{0, 0, qreal(border), qreal(border)},
                           {qreal(border), qreal(border), qreal(s - 2 * border), qreal(s - 2 * border)},
                           {qreal(s - border), qreal(s - border), qreal(border), qreal(border)}};
    const qreal xs[4] = {target.left(), target.left() + b, target.right() - b, target.right()};
    const qreal ys[4] = {target.top(), target.top() + b, target.bottom() - b, target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF from(src[col].x(), src[row].y(), src[col].width(), src[row].height());
            const QRectF to(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1]));
            if (to.width() > 0 && to.height() > 0)
                painter.drawImage(to, tile, from);
        }
    }
}

} // namespace ShadowImages
