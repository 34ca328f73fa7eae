#include "sabbath/SabbathEngineFixture.h"
#include "ui/lock/OverlayModel.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// The Lord's Day card as the lock shows it on a screen of 1280 x 800, over a
// real rest-day engine.
class RestDayCardViewTest : public SabbathEngineTest {
protected:
    void SetUp() override {
        launch(sunday);
        ASSERT_TRUE(lordsDayScreenUp());
        model.setKind(LockKind::sabbathNag);
        model.setSabbath(&engine());
        QQmlComponent component(&qml);
        component.setData("import QtQuick\nimport Tessilor\n"
                          "OverlayView { width: 1280; height: 800; showsCard: true\n"
                          "  screenSize: Qt.size(1280, 800) }",
                          QUrl());
        view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}})));
        ASSERT_NE(view, nullptr) << component.errorString().toStdString();
        window.resize(1280, 800);
        view->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QQuickItem* item(const char* name) {
        auto* found = view->findChild<QQuickItem*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Whether the whole of `target` lies in the part of the card on screen.
    bool inView(QQuickItem* target) {
        QQuickItem* scroller = item("cardScroller");
        const QRectF shown = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
        const QRectF rect = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        return shown.contains(rect) && QRectF(0, 0, 1280, 800).contains(rect);
    }
    void click(QQuickItem* target) {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }
    void settle() {
        QTest::qWait(50);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !item("graceFold")->property("moving").toBool() &&
                   !item("exceptionFold")->property("moving").toBool();
        }));
        QTest::qWait(50);
    }

    OverlayModel model;
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;
};

TEST_F(RestDayCardViewTest, WithBothPanelsOpenEveryControlComesIntoViewAndTakeTheDayWorks) {
    click(item("exceptionButton"));
    settle();
    for (const char key : QByteArrayLiteral("family"))
        QTest::keyClick(&window, key);
    click(item("graceButton"));
    settle();
    EXPECT_TRUE(inView(item("gracePanel"))) << "the grace panel opened out of view";

    // Tab through the card: each control that takes the keyboard is shown.
    QQuickItem* takeDay = item("takeDay");
    for (int i = 0; i < 12 && window.activeFocusItem() != takeDay; ++i) {
        QTest::keyClick(&window, Qt::Key_Tab);
        settle();
        QQuickItem* focused = window.activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(inView(focused)) << "out of view: " << focused->objectName().toStdString();
    }
    ASSERT_EQ(window.activeFocusItem(), takeDay);
    click(takeDay);
    EXPECT_FALSE(lordsDayScreenUp()) << "\"Take the day\" could not be pressed";
    EXPECT_TRUE(stored().exceptionDay.has_value());
}

// Opening the exception panel alone brings the whole of it into view.
TEST_F(RestDayCardViewTest, TheExceptionPanelOpensIntoView) {
    click(item("graceButton"));
    settle();
    click(item("exceptionButton"));
    settle();
    EXPECT_TRUE(inView(item("exceptionPanel")));
}

// With both panels open the card is taller than the screen allows: its
// scroll bar runs inside the card's frame, not beside it, however far the
// card is scrolled.
TEST_F(RestDayCardViewTest, TheScrollBarStaysInsideTheCard) {
    click(item("graceButton"));
    settle();
    click(item("exceptionButton"));
    settle();
    QQuickItem* scroller = item("cardScroller");
    const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
    ASSERT_GT(end, 0) << "the card fits: nothing here scrolls";
    QQuickItem* bar = item("cardScrollBar");
    QQuickItem* frame = item("restDayFrame");
    ASSERT_TRUE(bar && frame);
    for (const qreal y : {qreal(0), end}) {
        SCOPED_TRACE(y);
        scroller->setProperty("contentY", y);
        QTest::qWait(50);
        ASSERT_TRUE(bar->isVisible());
        EXPECT_TRUE(frame->mapRectToScene(frame->boundingRect())
                        .contains(bar->mapRectToScene(bar->boundingRect())));
    }
}

// With both panels open the card is taller than the screen allows: wherever
// it is scrolled, its rounded outline stays whole on screen, never cut square
// by the scroller. Found down a column just inside the card's left edge.
TEST_F(RestDayCardViewTest, TheCardIsRoundAtBothEndsWhereverItIsScrolled) {
    click(item("graceButton"));
    settle();
    click(item("exceptionButton"));
    settle();
    QQuickItem* scroller = item("cardScroller");
    QQuickItem* frame = item("restDayFrame");
    ASSERT_TRUE(scroller && frame);
    const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
    ASSERT_GT(end, 0) << "the card fits: nothing here scrolls";
    const int left = qRound(frame->mapToScene(QPointF(0, 0)).x());
    for (const qreal y : {qreal(0), end / 2, end}) {
        SCOPED_TRACE(y);
        scroller->setProperty("contentY", y);
        QTest::qWait(50);
        const QImage shown = window.grabWindow();
        const int plum = shown.pixelColor(4, 4).lightness();
        const auto onCard = [&](int x, int at) { return shown.pixelColor(x, at).lightness() >= plum + 8; };
        int top = 0;
        while (top < shown.height() && !onCard(left + 8, top))
            ++top;
        int bottom = shown.height() - 1;
        while (bottom > top && !onCard(left + 8, bottom))
            --bottom;
        ASSERT_LT(top, bottom) << "no card found";
        EXPECT_FALSE(onCard(left + 1, top)) << "the top is cut square at " << top;
        EXPECT_FALSE(onCard(left + 1, bottom)) << "the bottom is cut square at " << bottom;
    }
}

} // namespace
