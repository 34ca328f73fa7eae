#include "ui/restday/GraceCardPlace.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A screen of 1280 x 1024 with a panel of 30 along its top; the final card.
const QRect area(0, 30, 1280, 994);
const QSize card(372, 300);
const QPoint topRight(1280 - 372 - 36, 30 + 12);

struct Case {
    const char* name;
    QList<QRect> titleBars;
    QPoint expected;
    QList<QRect> controls = {};
};

TEST(GraceCardPlaceTest, TheCardLeavesEveryTitleBarUncovered) {
    const QList<Case> cases{
        {"no window", {}, topRight},
        {"a window on the left half", {QRect(0, 30, 600, 28)}, topRight},
        {"a window below where the card stands", {QRect(0, 400, 1280, 28)}, topRight},
        // The main window across the screen's top: just below its title bar.
        {"a maximised window", {QRect(0, 30, 1280, 28)}, QPoint(topRight.x(), 58 + 12)},
        {"a window in the middle", {QRect(0, 112, 1280, 28)}, QPoint(topRight.x(), 140 + 12)},
        // A second window's bar where the card would go below the first.
        {"two windows cascaded",
         {QRect(0, 30, 1280, 28), QRect(100, 200, 1180, 28)},
         QPoint(topRight.x(), 228 + 12)},
        // Every place on the right is taken: the same on the left.
        {"bars down the right",
         {QRect(800, 30, 480, 28), QRect(800, 320, 480, 28), QRect(800, 610, 480, 28),
          QRect(800, 900, 480, 28)},
         QPoint(36, 42)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QPoint chosen = GraceCardPlace::choose(area, card, each.titleBars);
        EXPECT_EQ(chosen, each.expected);
        const QRect placed(chosen, card);
        EXPECT_TRUE(area.contains(placed));
        for (const QRect& bar : each.titleBars)
            EXPECT_FALSE(bar.intersects(placed));
    }
}

// The main window maximised, its title bar along the top and its header's
// buttons at the right: the card stands clear of both.
TEST(GraceCardPlaceTest, TheCardLeavesEveryControlUncovered) {
    const QRect bar(0, 30, 1280, 28);
    const QRect importButton(930, 80, 150, 40);
    const QRect sessionButton(1090, 80, 110, 40);
    const QList<Case> cases{
        {"the header's buttons", {bar}, QPoint(topRight.x(), 120 + 12), {importButton, sessionButton}},
        {"and a block below them",
         {bar},
         QPoint(topRight.x(), 330 + 12),
         {importButton, sessionButton, QRect(1100, 200, 150, 130)}},
        // Controls down the right: on the left, clear of the sidebar's rows.
        {"controls down the right",
         {bar},
         QPoint(36, 600 + 12),
         {QRect(900, 58, 380, 966), QRect(20, 70, 180, 530)}},
        // A window beside the card's corner: beside the window.
        {"a window over the right and left",
         {QRect(600, 30, 680, 28), QRect(0, 30, 300, 28)},
         QPoint(600 - 36 - 372, 58 + 12),
         {QRect(36, 58, 60, 966), QRect(700, 58, 580, 966)}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QPoint chosen = GraceCardPlace::choose(area, card, each.titleBars, each.controls);
        EXPECT_EQ(chosen, each.expected);
        const QRect placed(chosen, card);
        EXPECT_TRUE(area.contains(placed));
        for (const QList<QRect>& rects : {each.titleBars, each.controls})
            for (const QRect& rect : rects)
                EXPECT_FALSE(rect.intersects(placed)) << rect.x() << "," << rect.y();
    }
}

// Controls everywhere: the card covers no title bar and as few controls as it can.
TEST(GraceCardPlaceTest, WithNoClearPlaceTheFewestControlsAreCovered) {
    const QRect bar(0, 30, 1280, 28);
    QList<QRect> controls;
    for (int y = 70; y < 1000; y += 60)
        controls.append(QRect(900, y, 380, 40)); // rows down the right
    controls.append(QRect(0, 58, 860, 966));     // one control over the rest
    const QRect placed(GraceCardPlace::choose(area, card, {bar}, controls), card);
    EXPECT_FALSE(placed.intersects(bar));
    EXPECT_EQ(std::count_if(controls.begin(), controls.end(),
                            [&](const QRect& control) { return control.intersects(placed); }),
              1);
}

// A window's controls as the screen shows them: buttons, fields, what takes
// Tab and a scroll bar with something to scroll; not text, hidden or disabled
// items, nor what is scrolled out of sight.
TEST(GraceCardPlaceTest, ControlsAreFoundInShownWindows) {
    QQmlEngine qml;
    QQmlComponent component(&qml);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls.Basic
        import QtQuick.Templates as T
        Window {
            width: 600; height: 400
            T.Button { x: 450; y: 10; width: 120; height: 40 }
            TextInput { x: 10; y: 10; width: 100; height: 20 }
            TextInput { x: 10; y: 40; width: 100; height: 20; readOnly: true }
            Text { x: 10; y: 70; text: "not a control" }
            Rectangle { x: 10; y: 100; width: 40; height: 20; activeFocusOnTab: true }
            T.Button { x: 300; y: 10; width: 40; height: 40; visible: false }
            T.Button { x: 300; y: 60; width: 40; height: 40; enabled: false }
            MouseArea { x: 0; y: 200; width: 600; height: 200 }
            Flickable {
                x: 100; y: 200; width: 200; height: 100; clip: true
                contentHeight: 400; contentY: 50
                T.Button { y: 30; width: 100; height: 40 }
                T.Button { y: 100; width: 100; height: 40 }
                T.Button { y: 300; width: 100; height: 40 }
                ScrollBar.vertical: ScrollBar { width: 10; policy: ScrollBar.AlwaysOn }
            }
            Flickable {
                x: 400; y: 300; width: 100; height: 100; contentHeight: 100
                ScrollBar.vertical: ScrollBar { width: 10; policy: ScrollBar.AlwaysOn }
            }
        })", QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    window->setFlag(Qt::FramelessWindowHint);
    window->setPosition(200, 100);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    QList<QRect> expected{QRect(450, 10, 120, 40), QRect(10, 10, 100, 20), QRect(10, 100, 40, 20),
                          QRect(100, 200, 100, 20), QRect(100, 250, 100, 40),
                          QRect(290, 200, 10, 100)};
    for (QRect& rect : expected)
        rect.translate(window->position());
    QList<QRect> found = GraceCardPlace::controlsShown(nullptr);
    const auto byPlace = [](const QRect& a, const QRect& b) {
        return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
    };
    std::sort(found.begin(), found.end(), byPlace);
    std::sort(expected.begin(), expected.end(), byPlace);
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(GraceCardPlace::controlsShown(window).isEmpty());
}

// With nowhere left clear, the card keeps its usual corner, inside the area.
TEST(GraceCardPlaceTest, WithNoClearPlaceTheTopRightIsKept) {
    QList<QRect> bars;
    for (int y = 30; y < 1024; y += 100)
        bars.append(QRect(0, y, 1280, 28));
    EXPECT_EQ(GraceCardPlace::choose(area, card, bars), topRight);
}

} // namespace
