/*
 * Draws the tray icon for a given state. look() reduces the state to a text, its colours and an
 * optional plate, icon() wraps that Look in an icon engine, and the engine calls render() for each
 * pixel size it is asked for and keeps the result. An engine's Look stays fixed, so a new state or
 * pulse phase needs a new icon.
 */
#include "start/MenuBarGlyph.h"

#include "core/HexColor.h"
#include "start/FontFaces.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace MenuBarGlyph {

namespace {

// The sizes trays commonly ask for.
constexpr std::array<int, 4> iconSizes{16, 22, 32, 64};

// Draws `text` with its ink centred in `box`, shrinking the font until the
// ink fits `fill` of the box's width.
void drawCentred(QPainter& painter, const QString& text, QFont font, const QRectF& box,
                 double fill) {
    QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    const double widest = box.width() * fill;
    if (ink.width() > widest && ink.width() > 0) {
        // Scales by the overshoot: a 20 pixel font with ink 30 wide and room for 24 becomes 16.
        // Rounding down keeps the ink from ending up too wide again, and the ink is then measured
        // anew because the centring depends on it.
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * widest / ink.width()))));
        ink = QFontMetricsF(font).tightBoundingRect(text);
    }
    painter.setFont(font);
    // drawText() starts from the baseline, while the ink rectangle is relative to that point, so
    // its left and top are taken off. With the centre at y 16 and ink 12 high with top -12, the
    // baseline lands at 22 and the ink spans 10 to 22.
    const QPointF origin(box.center().x() - ink.width() / 2 - ink.left(),
                         box.center().y() - ink.height() / 2 - ink.top());
    painter.drawText(origin, text);
}

} // namespace

QString rungColour(const QString& rungHex, bool dark) {
    if (!dark)
        return rungHex;
    if (rungHex.compare(QStringLiteral("#111111"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("#D1D5DB");
    if (rungHex.compare(QStringLiteral("#7f1d1d"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("#F87171");
    return rungHex;
}

double pulseOpacity(double phase) {
    // The sine is mapped to 0..1 first, so the opacity swings between 0.35 and 1 and the number
    // never vanishes; phase 0 gives 0.675.
    return 0.35 + 0.65 * (0.5 + 0.5 * std::sin(phase));
}

QString shortCountdown(const QString& countdown) {
    static const QRegularExpression form(QStringLiteral("^(?:(\\d+):)?(\\d+):(\\d+)$"));
    const QRegularExpressionMatch match = form.match(countdown);
    if (!match.hasMatch())
        return countdown;
    // Without an hours part the first capture is empty and converts to 0, so "66:40" is 4000
    // seconds.
    const qint64 seconds = match.captured(1).toLongLong() * 3600 +
                           match.captured(2).toLongLong() * 60 + match.captured(3).toLongLong();
    // Both units round up: "25:01" gives 26, and "1:40:00" is 100 minutes, past the two-digit
    // limit, and gives "2h".
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes <= 99)
        return QString::number(minutes);
    return QString::number((seconds + 3599) / 3600) + u'h';
}

Look look(const MenuBarIcon::State& state, bool dark, double pulsePhase) {
    using Kind = MenuBarIcon::State::Kind;
    Look result;
    switch (state.kind) {
    case Kind::normal:
    case Kind::deferred: {
        result.text = QString::number(state.minutes);
        result.textColour = HexColor::fromHex(rungColour(state.hex, dark));
        // The pulse phase matters only here; other kinds look the same at any phase.
        if (state.kind == Kind::deferred)
            result.textColour.setAlphaF(float(pulseOpacity(pulsePhase)));
        result.plate = true;
        result.plateColour = HexColor::fromHex(dark ? darkPlateHex : lightPlateHex);
        break;
    }
    case Kind::pill:
        result.text = shortCountdown(state.countdown);
        result.textColour = Qt::white;
        result.plate = true;
        result.plateColour = HexColor::fromHex(state.hex);
        break;
    case Kind::offTime:
        result.content = Look::Content::letter;
        result.text = monogram;
        result.textColour = HexColor::fromHex(quietHex);
        break;
    }
    return result;
}

QImage render(const Look& look, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is drawn around
    // or without a plate.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF box(0, 0, size, size);
    if (look.plate) {
        QPainterPath plate;
        plate.addRoundedRect(box, size * 0.22, size * 0.22);
        painter.fillPath(plate, look.plateColour);
    }
    painter.setPen(look.textColour);
    if (look.content == Look::Content::letter) {
        QFont font = FontFaces::font(QStringLiteral("GentiumPlus-Bold"), size * 0.9);
        // Also makes the letter bold when the named face is not installed and font() returns the
        // regular system font.
        font.setBold(true);
        drawCentred(painter, look.text, font, box, 0.8);
    } else {
        QFont font = QGuiApplication::font();
        font.setPixelSize(std::max(1, int(std::lround(size * 0.62))));
        font.setBold(true);
        drawCentred(painter, look.text, font, box, 0.84);
    }
    return image;
}

namespace {

// Draws the look for the size asked, not scaled from another size, and keeps
// each size drawn.
class GlyphIconEngine final : public QIconEngine {
public:
    explicit GlyphIconEngine(Look look) : look_(std::move(look)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = squareSide(size);
        return {side, side};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = squareSide(size);
        auto drawn = drawn_.constFind(side);
        // Each side is rendered once per engine; later requests return the kept pixmap.
        if (drawn == drawn_.constEnd())
            drawn = drawn_.insert(side, QPixmap::fromImage(render(look_, side)));
        return *drawn;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // The rectangle is in logical units and the pixmap in device pixels: a 22 unit square at
        // ratio 2 is rendered at 44 pixels and drawn back into 22 units, so it stays sharp.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        const int side = int(std::lround(picture.width() / ratio));
        // Centres the square picture when the rectangle is wider or taller than it.
        const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2,
                           side, side);
        painter->drawPixmap(square, picture);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        // These are suggestions for the tray; pixmap() still renders other sizes exactly.
        QList<QSize> sizes;
        for (const int side : iconSizes)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QString key() const override { return QStringLiteral("tessilor-glyph"); }
    // The copy takes the pixmaps already drawn with it, and the caller owns it.
    QIconEngine* clone() const override { return new GlyphIconEngine(*this); }

private:
    // The shorter side decides, so 24 by 16 gives 16. An empty size gives 1, since a painter
    // cannot draw on an image without pixels.
    static int squareSide(const QSize& size) { return std::max(1, std::min(size.width(), size.height())); }

    Look look_;
    QHash<int, QPixmap> drawn_;
};

} // namespace

QIcon icon(const Look& look) {
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new GlyphIconEngine(look));
}

} // namespace MenuBarGlyph
