/*
 * Renders DecksView in a fixed 1008 by 620 scene, first as a live screen and then as a still, and
 * compares how its table and its detail behave. render() leaves the scene in root, which
 * flickableOf() searches, so it has to run first. Each pass drops root before the next one
 * renders, while the deck and its forty cards serve both.
 */
#include "DecksFixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

// The decks screen rendered as a still: the card table and the deck's detail
// are drawn from their tops and never scroll, also when the card sheet opens.
namespace {

class DecksSnapshotTest : public ::testing::Test, protected DecksFixture {
protected:
    QQuickItem* render(bool snapshot) {
        QQmlComponent component(&qml);
        component.setData(R"(
            import QtQuick
            import Tessilor
            Item {
                id: root
                width: 1008; height: 620
                property QtObject services
                property bool snapshot
                ViewEnvironment.isSnapshot: snapshot
                DecksView { objectName: "decks"; anchors.fill: parent; services: root.services }
            })",
                          QUrl());
        // Initial properties are set before creation completes, so DecksView does not finish
        // loading with null services.
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("services"), QVariant::fromValue<QObject*>(services.get())},
             {QStringLiteral("snapshot"), snapshot}})));
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        root->setParentItem(window.contentItem());
        window.resize(1008, 620);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return root->findChild<QQuickItem*>(QStringLiteral("decks"));
    }
    QObject* flickableOf(const QString& name) {
        QQuickItem* found = root->findChild<QQuickItem*>(name);
        if (!found)
            return nullptr;
        // A named item may wrap its flickable and expose it as a property. Without that property
        // the QVariant converts to null and the item itself is returned.
        if (QObject* inner = found->property("flickable").value<QObject*>())
            return inner;
        return found;
    }

    // Members are destroyed in reverse order, so root goes before the window that shows it and the
    // engine that made it.
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

TEST_F(DecksSnapshotTest, AStillNeverScrollsTheTableOrTheDetailWhileTheScreenDoes) {
    Deck* deck = addDeck(QStringLiteral("greek"));
    // The arguments 2, 10 and '0' pad the number, giving c00 to c39.
    for (int i = 0; i < 40; ++i)
        addCard(deck, QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')), {QStringLiteral("a")});

    for (const bool snapshot : {false, true}) {
        SCOPED_TRACE(snapshot ? "still" : "screen");
        QQuickItem* view = render(snapshot);
        ASSERT_TRUE(view);
        auto* screenModel = qobject_cast<DecksModel*>(view->property("model").value<QObject*>());
        ASSERT_TRUE(screenModel);
        QObject* table = flickableOf(QStringLiteral("cardRows"));
        QObject* detail = flickableOf(QStringLiteral("deckDetail"));
        ASSERT_TRUE(table && detail);
        EXPECT_EQ(table->property("interactive").toBool(), !snapshot);
        EXPECT_EQ(detail->property("interactive").toBool(), !snapshot);

        screenModel->beginCardEdit(deck->cards().front()->key());
        // Runs the event loop for a moment, so that a scroll started by the edit shows in
        // contentY.
        QTest::qWait(50);
        const bool scrolledToSheet = detail->property("contentY").toReal() > 0;
        EXPECT_EQ(scrolledToSheet, !snapshot) << "the sheet is brought into view only on screen";
        root.reset();
    }
}

} // namespace
