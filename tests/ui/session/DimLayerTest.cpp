/*
 * Checks the dimming layer in two ways: the area calculation alone, against regions put together
 * by hand, and then a real window whose pixels are read back before and after the holes are
 * replaced. The second test must wait until the window is exposed, since it judges by what was
 * rendered.
 */
#include "ui/session/DimLayer.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>

TEST(DimLayer, DimsTheAreaLessEachHoleByTheEvenOddRule) {
    const QSizeF size(200, 100);
    struct Case {
        const char* name;
        QList<QRectF> holes;
        QRegion expected;
    };
    const QRegion whole(0, 0, 200, 100);
    // The two overlapping holes share x 40 to 60 and y 20 to 50. Two holes cover that 20 by 30
    // piece, an even count, so it is united back into the dimmed region.
    const QList<Case> cases{
        {"no hole", {}, whole},
        {"one hole", {{10, 10, 50, 40}}, whole.subtracted(QRegion(10, 10, 50, 40))},
        {"two that overlap: the overlap is dimmed again",
         {{10, 10, 50, 40}, {40, 20, 50, 40}},
         whole.subtracted(QRegion(10, 10, 50, 40))
             .subtracted(QRegion(40, 20, 50, 40))
             .united(QRegion(40, 20, 20, 30))},
        {"a hole past the edge cuts only what lies inside",
         {{150, -20, 100, 60}},
         whole.subtracted(QRegion(150, 0, 50, 40))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DimLayer::dimmed(size, c.holes), c.expected) << c.name;
}

TEST(DimLayer, DrawsTheDimColourAroundTheHolesAndFollowsThem) {
    QQuickWindow window;
    window.setColor(Qt::white); // what lies beneath
    window.resize(200, 100);
    auto* layer = new DimLayer(window.contentItem());
    layer->setSize(QSizeF(200, 100));
    layer->setColor(QColor(10, 20, 30, 200));
    layer->setHoles({{20, 20, 60, 40}});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The grabbed image is in device pixels, so the point is scaled by the window's ratio first.
    const auto bare = [&](QPoint at) {
        return window.grabWindow().pixelColor(at * window.devicePixelRatio()) == QColor(Qt::white);
    };
    EXPECT_TRUE(bare({50, 40})) << "the hole shows what lies beneath";
    EXPECT_FALSE(bare({5, 5}));

    layer->setHoles({{120, 20, 60, 40}});
    EXPECT_FALSE(bare({50, 40})) << "the old hole is dimmed again";
    EXPECT_TRUE(bare({150, 40}));
}
