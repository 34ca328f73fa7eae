#include "ui/design/SoftShadow.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shadow narrower than its two corners has no middle column; widened once
// shown, it adds the pieces it lacked to a scene already on screen.
TEST(SoftShadowTest, AShadowWidenedOnScreenDrawsThePiecesItGains) {
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(320, 240);
    auto* shadow = new SoftShadow(window.contentItem());
    shadow->setCornerRadius(18);
    shadow->setRadius(10);
    shadow->setColor(QColor(0, 0, 0, 200));
    shadow->setShapeX(40);
    shadow->setShapeY(40);
    shadow->setShapeWidth(20);
    shadow->setShapeHeight(150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint wideMiddle(150, 115);
    EXPECT_EQ(window.grabWindow().pixelColor(wideMiddle), QColor(Qt::white));

    shadow->setShapeWidth(220);
    const QColor drawn = window.grabWindow().pixelColor(wideMiddle);
    EXPECT_LT(drawn.red(), 100) << "the middle of the widened shadow is drawn";
}

} // namespace
