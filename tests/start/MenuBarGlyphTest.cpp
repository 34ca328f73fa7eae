/*
 * Follows the tray icon from a state to its pixels. MenuBarGlyph::look turns a state, the darkness
 * of the panel and a pulse phase into a Look, render paints a Look as a square image, and icon
 * wraps it in a QIcon that draws at the size asked for. The helpers for rung colours and short
 * countdowns are tested alone first and then through look. The pixel checks sample a few telling
 * points, so they do not depend on the exact shape of the letters.
 */
#include "start/MenuBarGlyph.h"

#include <QIcon>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <gtest/gtest.h>

using MenuBarIcon::State;

TEST(MenuBarGlyphTest, RungColoursLightenOnlyTheTwoDarkRungsOnADarkPanel) {
    struct Case {
        QString rung;
        bool dark;
        QString shown;
    };
    // A colour with no lighter partner comes back exactly as given, letter case included, since
    // plain strings are compared.
    for (const Case& c : QList<Case>{{"#111111", true, "#D1D5DB"},
                                    {"#111111", false, "#111111"},
                                    {"#7F1D1D", true, "#F87171"},
                                    {"#dc2626", true, "#dc2626"}}) {
        SCOPED_TRACE(c.rung.toStdString());
        EXPECT_EQ(MenuBarGlyph::rungColour(c.rung, c.dark), c.shown);
    }
}

TEST(MenuBarGlyphTest, ACountdownShrinksToWhatASquareCanShow) {
    // Minutes round up, so 24:13 gives "25". 1:39:00 is 99 minutes and still fits in two digits;
    // one second more would make 100, so the text changes to hours, also rounded up: "2h". 2:02:05
    // is past two hours and gives "3h".
    for (const auto& [countdown, shown] : QList<std::pair<QString, QString>>{
             {"00:00", "0"},
             {"00:40", "1"},
             {"25:00", "25"},
             {"24:13", "25"},
             {"1:39:00", "99"},
             {"1:39:01", "2h"},
             {"2:02:05", "3h"},
         }) {
        SCOPED_TRACE(countdown.toStdString());
        EXPECT_EQ(MenuBarGlyph::shortCountdown(countdown), shown);
    }
}

TEST(MenuBarGlyphTest, EachStateChoosesItsLabelPlateAndColours) {
    using MenuBarGlyph::Look;
    const Look normalDark = MenuBarGlyph::look(State::normal(10, "#111111"), true, 0);
    EXPECT_EQ(normalDark.text, QStringLiteral("10"));
    EXPECT_EQ(normalDark.textColour, QColor("#D1D5DB"));
    EXPECT_EQ(normalDark.plateColour, QColor(MenuBarGlyph::darkPlateHex));
    EXPECT_EQ(MenuBarGlyph::look(State::normal(10, "#111111"), false, 0).textColour,
              QColor("#111111"));

    const Look pill = MenuBarGlyph::look(State::pill("#BA4949", "24:13"), false, 0);
    EXPECT_EQ(pill.text, QStringLiteral("25"));
    EXPECT_EQ(pill.textColour, QColor(Qt::white));
    EXPECT_TRUE(pill.plate);
    EXPECT_EQ(pill.plateColour, QColor("#BA4949"));

    const Look quiet = MenuBarGlyph::look(State::offTime(), true, 0);
    EXPECT_EQ(quiet.content, Look::Content::letter);
    EXPECT_EQ(quiet.text, MenuBarGlyph::monogram);
    EXPECT_FALSE(quiet.plate);

    // A waiting lock's label pulses between 35 % and full opacity.
    const auto alpha = [](double phase) {
        return MenuBarGlyph::look(State::deferred(25, "#dc2626"), false, phase).textColour.alphaF();
    };
    // The phase is an angle in radians, and these two are the peak and the trough of a sine. The
    // tolerance allows for the limited steps in which QColor keeps its alpha.
    EXPECT_NEAR(alpha(M_PI / 2), 1.0, 1e-3);
    EXPECT_NEAR(alpha(3 * M_PI / 2), 0.35, 1e-3);
}

TEST(MenuBarGlyphTest, ThePictureFillsItsPlateAndLeavesTheQuietGlyphUnframed) {
    const QImage pill =
        MenuBarGlyph::render(MenuBarGlyph::look(State::pill("#397097", "05:00"), false, 0), 32);
    EXPECT_EQ(pill.size(), QSize(32, 32));
    EXPECT_EQ(pill.pixelColor(16, 2), QColor("#397097")); // the plate, above the label
    EXPECT_EQ(pill.pixelColor(0, 0).alpha(), 0);          // rounded corner

    const QImage quiet = MenuBarGlyph::render(MenuBarGlyph::look(State::offTime(), false, 0), 32);
    EXPECT_EQ(quiet.pixelColor(16, 1).alpha(), 0);
    // The letter's shape depends on the font, so one nearly opaque pixel anywhere is enough, and
    // both loops stop at the first one found.
    bool inked = false;
    for (int y = 0; y < 32 && !inked; ++y)
        for (int x = 0; x < 32 && !inked; ++x)
            inked = quiet.pixelColor(x, y).alpha() > 200;
    EXPECT_TRUE(inked);
}

TEST(MenuBarGlyphTest, TheIconDrawsEachSizeItIsAskedForAsASquare) {
    const MenuBarGlyph::Look look = MenuBarGlyph::look(State::pill("#397097", "05:00"), false, 0);
    const QIcon icon = MenuBarGlyph::icon(look);
    for (const QSize asked : {QSize(24, 24), QSize(24, 30), QSize(48, 40)}) {
        // The shorter side decides the size: 24 by 30 is drawn at 24, and 48 by 40 at 40.
        const int side = std::min(asked.width(), asked.height());
        // QImage comparison also looks at the pixel format, so the pixmap's image is converted
        // before it is compared.
        const QImage drawn = icon.pixmap(asked).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(drawn, MenuBarGlyph::render(look, side)) << asked.width() << "x" << asked.height();
    }

    // Painted into a wider slot, the square sits in its middle.
    QImage slot(40, 24, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this the transparency check at the end would
    // mean nothing.
    slot.fill(Qt::transparent);
    QPainter painter(&slot);
    icon.paint(&painter, slot.rect());
    painter.end();
    // A 24-pixel square centred in a width of 40 starts at x = 8. So x = 20 lies on the plate, and
    // x = 4 lies to its left, where nothing is painted.
    EXPECT_EQ(slot.pixelColor(20, 2), QColor("#397097"));
    EXPECT_EQ(slot.pixelColor(4, 12).alpha(), 0);
}
