/*
 * Pins the amber and backdrop colours and checks that the widgets and QML draw with the same
 * values. The C++ layer is compared directly, while small QML components are built from inline
 * text and their properties read back.
 */
#include "ui/calendar/StateColour.h"
#include "ui/session/DimLayer.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

TEST(StateColourTest, TheSharedColoursAreTheAmberAndTheThirdBlackBackdrop) {
    EXPECT_EQ(StateColour::amber(), QColor(0xB0, 0x7A, 0x2A));
    // QColor::rgb() carries alpha in its top byte, so the mask leaves red, green and blue.
    EXPECT_EQ(StateColour::backdrop().rgb() & 0xFFFFFF, 0u);
    EXPECT_NEAR(StateColour::backdrop().alphaF(), 0.32, 1e-4);
    // Comparing addresses shows that both calls return one object.
    EXPECT_EQ(&StateColour::amber(), &StateColour::amber()); // made once
}

TEST(StateColourTest, TheLockAndTheSessionDimsDrawWithThem) {
    EXPECT_EQ(DimLayer().color(), StateColour::backdrop());

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import Tessilor\nEscHoldBar { progress: 0.5 }", QUrl());
    const std::unique_ptr<QObject> bar(component.create());
    ASSERT_NE(bar, nullptr) << component.errorString().toStdString();
    // The test relies on the bar having two child items, the second drawn in amber.
    const QList<QQuickItem*> parts = qobject_cast<QQuickItem*>(bar.get())->childItems();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1]->property("color").value<QColor>(), StateColour::amber());

    QQmlComponent backdrop(&engine);
    backdrop.setData("import QtQuick\nimport Tessilor\nQtObject { property color c: StateColour.backdrop }", QUrl());
    const std::unique_ptr<QObject> reader(backdrop.create());
    ASSERT_NE(reader, nullptr) << backdrop.errorString().toStdString();
    EXPECT_EQ(reader->property("c").value<QColor>(), StateColour::backdrop());
}
