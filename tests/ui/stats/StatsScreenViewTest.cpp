#include "ui/stats/StatsModel.h"
#include "ui/ViewPicture.h"

#include "../../services/ServicesFixture.h"
#include "app/QmlModule.h"
#include "db/ModelContext.h"
#include "model/Event.h"
#include "store/EventLog.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

// The statistics screen as the main window hosts it, over a real store.
class StatsScreenViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.services->events().append(EventKind::escHold, QStringLiteral("tired"), {}, fixture.at(8, 0));
        fixture.services->events().append(EventKind::pause, std::nullopt, EventPayload::minutes(10),
                                          fixture.at(8, 30));
        fixture.services->context().save();
    }

    void show(int width) {
        QQmlComponent component(&qml);
        component.setData(QByteArrayLiteral("import QtQuick\nimport Tessilor\n"
                                            "ModalStage { property alias screen: screen\n"
                                            "  StatsScreen { id: screen; anchors.fill: parent } }"),
                          QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        stage.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("width"), width}, {QStringLiteral("height"), 900}})));
        ASSERT_NE(stage, nullptr) << component.errorString().toStdString();
        screen = stage->property("screen").value<QQuickItem*>();
        screen->setProperty("services", QVariant::fromValue<QObject*>(fixture.services.get()));
        model = qobject_cast<StatsModel*>(screen->property("model").value<QObject*>());
        ASSERT_NE(model, nullptr);
        model->load();
        window.resize(width, 900);
        stage->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
    }
    QQuickItem* item(const char* name) {
        auto* found = stage->findChild<QQuickItem*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // A picture to look at when TESSILOR_SCREENSHOTS names a folder.
    void screenshot(const QString& name) {
        ViewPicture::save(window, name);
    }

    ServicesFixture fixture;
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> stage;
    QQuickItem* screen = nullptr;
    StatsModel* model = nullptr;
};

TEST_F(StatsScreenViewTest, TheTileGridFollowsTheWidthRule) {
    // The screen is the window less nothing here: its grid is 56 points narrower.
    const QList<std::tuple<int, int, bool>> cases{{1008, 6, true}, {1300, 6, false}, {900, 3, true}};
    for (const auto& [width, columns, compact] : cases) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(show(width));
        QQuickItem* grid = item("tileGrid");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(screen->property("contentWidth").toReal(), grid->width());
        EXPECT_EQ(grid->property("columns").toInt(), columns);
        EXPECT_EQ(screen->property("compact").toBool(), compact);
        screenshot(QStringLiteral("stats-%1").arg(width));
    }
}

// As wide as the screen is in a main window of 1280: the lines of the
// questions well are shown whole beside their figures.
TEST_F(StatsScreenViewTest, TheQuestionLinesAreNeverCut) {
    ASSERT_NO_FATAL_FAILURE(show(1048));
    QQuickItem* labels[] = {item("inProgressRow")->findChild<QQuickItem*>(QStringLiteral("answerLabel")),
                            item("legacyRow")->findChild<QQuickItem*>(QStringLiteral("answerLabel")),
                            item("locksLabel")};
    for (QQuickItem* label : labels) {
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->property("truncated").toBool()) << label->property("text").toString().toStdString();
        EXPECT_GT(label->width(), 0);
    }
    screenshot(QStringLiteral("stats-1048"));
}

// The screen as a main window of 1280 x 800 shows it: the confirmation of a
// copy (as of an export) shows by the header's buttons, in sight, not at the
// foot of the page under the panels.
TEST_F(StatsScreenViewTest, ACopysConfirmationShowsInSightOfItsButton) {
    ASSERT_NO_FATAL_FAILURE(show(1048));
    window.resize(1048, 800);
    stage->setHeight(800);
    QTest::qWait(50);
    model->copyMarkdown();
    QTest::qWait(50);
    QQuickItem* message = item("message");
    QQuickItem* button = item("copyMarkdown");
    ASSERT_NE(message, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(message->property("text").toString(), "Copied the report as Markdown.");
    EXPECT_TRUE(message->isVisible());
    const QRectF shown = message->mapRectToScene(QRectF(0, 0, message->width(), message->height()));
    const QRectF pressed = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), 800) << "the confirmation lies below the fold";
    EXPECT_LT(shown.top() - pressed.bottom(), 40) << "the confirmation is far from its button";
    screenshot(QStringLiteral("stats-copied-1048x800"));
}

TEST_F(StatsScreenViewTest, TheResetDialogOpensOverTheScreenAndCancelCloses) {
    ASSERT_NO_FATAL_FAILURE(show(1008));
    model->setConfirmReset(true);
    QTest::qWait(50);
    QQuickItem* body = item("resetBody");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->property("text").toString().contains("Buffer time returns to 10 minutes."));
    screenshot(QStringLiteral("stats-reset-dialog"));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(model->confirmReset());
}

TEST_F(StatsScreenViewTest, ASnapshotUsesItsNowAndWidthAndDrawsTheDialogInPlace) {
    // A Sunday two weeks after the fixture's week; the main window 1200 wide.
    const QDateTime sunday = fixture.calendar.instant(QDate(2025, 3, 23), QTime(12, 0));
    QQmlComponent component(&qml);
    component.setData(QByteArrayLiteral("import QtQuick\nimport Tessilor\n"
                                        "ModalStage { property alias screen: screen\n"
                                        "  property var now\n"
                                        "  ViewEnvironment.isSnapshot: true\n"
                                        "  ViewEnvironment.snapshotNow: now\n"
                                        "  ViewEnvironment.snapshotWidth: 1200\n"
                                        "  StatsScreen { id: screen; anchors.fill: parent } }"),
                      QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    stage.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("width"), 968}, {QStringLiteral("height"), 900}, {QStringLiteral("now"), sunday}})));
    ASSERT_NE(stage, nullptr);
    screen = stage->property("screen").value<QQuickItem*>();
    screen->setProperty("services", QVariant::fromValue<QObject*>(fixture.services.get()));
    model = qobject_cast<StatsModel*>(screen->property("model").value<QObject*>());
    model->load();

    // Before the grid is measured it lays out by the snapshot width less sidebar and insets.
    EXPECT_EQ(screen->property("contentWidth").toReal(), 912);
    EXPECT_TRUE(screen->property("compact").toBool());
    EXPECT_EQ(model->weekStart(0), fixture.calendar.instant(QDate(2025, 3, 17), QTime(0, 0)));
    EXPECT_EQ(model->weekLabel(), "Week of Mar 17");
    EXPECT_EQ(model->weekOptionLabel(2), "Week of Mar 3");

    // Beside the main window's sidebar the measured grid agrees with the rule.
    window.resize(968, 900);
    stage->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    EXPECT_EQ(screen->property("contentWidth").toReal(), 912);
    EXPECT_EQ(item("tileGrid")->property("columns").toInt(), 6);
    // The dialog is drawn in the screen itself, not handed to a window's modal host.
    model->setConfirmReset(true);
    QTest::qWait(50);
    QQuickItem* body = item("resetBody");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isVisible());
    EXPECT_TRUE(screen->isAncestorOf(body));
    // Over the screen's middle, not in its corner.
    EXPECT_GT(body->mapToItem(screen, QPointF()).x(), 150);
    screenshot(QStringLiteral("stats-snapshot"));
}

TEST_F(StatsScreenViewTest, AConfirmedResetSaysSoBeforeItHoldsTheStore) {
    ASSERT_NO_FATAL_FAILURE(show(1008));
    model->setConfirmReset(true);
    QTest::qWait(50);
    QQuickItem* reset = item("confirmReset");
    ASSERT_NE(reset, nullptr);
    QMetaObject::invokeMethod(reset, "clicked");
    // Not yet: the window first shows that it is under way, and nothing else can be pressed.
    EXPECT_EQ(reset->property("text").toString(), "Resetting…");
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(item("cancelReset")->isEnabled());
    EXPECT_GT(fixture.services->context().count(Event::schema()), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->confirmReset(); }, 2000));
    EXPECT_EQ(model->message(), "Stats reset.");
    EXPECT_EQ(fixture.services->context().count(Event::schema()), 1);
}

// An override row's title runs onto a second line rather than being cut in
// the narrow third column, at the sizes of a 1366x768 and a 1920x1080 screen.
TEST_F(StatsScreenViewTest, OverrideTitlesAreWholeInTheirColumn) {
    fixture.services->events().append(EventKind::override, QStringLiteral("phone call"),
                                      EventPayload::session(QStringLiteral("Organic chemistry problem set")),
                                      fixture.at(9, 0));
    fixture.services->context().save();
    for (const int width : {1134, 1688}) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(show(width));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return ViewPicture::itemsNamed(stage.get(), QStringLiteral("overrideTitle")).size() >= 1;
        }));
        screenshot(QStringLiteral("stats-overrides-%1").arg(width));
        for (QQuickItem* title : ViewPicture::itemsNamed(stage.get(), QStringLiteral("overrideTitle"))) {
            SCOPED_TRACE(title->property("text").toString().toStdString());
            EXPECT_FALSE(title->property("truncated").toBool());
        }
    }
}
