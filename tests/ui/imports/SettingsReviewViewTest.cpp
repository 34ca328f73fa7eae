/*
 * Draws the settings review in a real window and measures whether its texts collide. SetUp()
 * brings the model to the review step, show() then creates the QML view on that model at a given
 * width, and the test finds items by object name and compares their rectangles.
 */
#include "ui/imports/SettingsImportModel.h"
#include "ui/ViewPicture.h"

#include "services/ServicesFixture.h"

#include "core/JSONCoding.h"
#include "values/SettingsFile.h"

#include <QDir>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The settings import's review on screen, for a file that names every setting.
class SettingsReviewViewTest : public ::testing::Test {
protected:
    // Starts from the defaults as JSON and puts in a period and one deck, so that those settings
    // have rows as well. Together they make the 23 rows the test counts.
    void SetUp() override {
        QJsonObject file = SettingsFile::defaults().toJson();
        file.insert(QStringLiteral("activePeriodStart"), QStringLiteral("2026-02-01T00:00:00Z"));
        file.insert(QStringLiteral("activePeriodEnd"), QStringLiteral("2026-06-30T00:00:00Z"));
        file.insert(QStringLiteral("decks"), QJsonObject{{QStringLiteral("greek"), QJsonObject{}}});
        model.loop()->loadText(QString::fromUtf8(JSONCoding::encoder().encode(file)));
        ASSERT_TRUE(model.loop()->check());
        model.checkPassed();
        ASSERT_EQ(model.step(), 1);
    }
    // Replaces the view of an earlier call. A failed ASSERT here leaves just this function, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void show(int width) {
        QQmlComponent component(&qml);
        component.setData("import Tessilor\nSettingsReview {}", QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)},
             {QStringLiteral("width"), width},
             {QStringLiteral("height"), 1400}})));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(ViewPicture::present(window, view.get(), width, 1400));
        // Runs the event loop for a moment, so that layout and drawing can settle before anything
        // is measured.
        QTest::qWait(50);
    }
    QList<QQuickItem*> items(const char* name) {
        return ViewPicture::itemsNamed(view.get(), QString::fromLatin1(name));
    }
    void screenshot(const QString& name) {
        ViewPicture::save(window, name);
    }

    // The view is declared last and so destroyed first, while the window, the engine and the model
    // it uses still exist.
    ServicesFixture fixture;
    SettingsImportModel model{*fixture.services};
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;
};

// As wide as the page is in a main window of 1280 and of 1920: every setting's
// name lies whole inside its row, with a gap before its current value.
TEST_F(SettingsReviewViewTest, ANameStaysClearOfItsCurrentValue) {
    for (const int width : {992, 1632}) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(show(width));
        screenshot(QStringLiteral("settings-review-%1").arg(width));
        const QList<QQuickItem*> rows = items("changeRow");
        ASSERT_EQ(rows.size(), 23);
        for (QQuickItem* row : rows) {
            QList<QQuickItem*> name, before;
            name += ViewPicture::itemsNamed(row, QStringLiteral("changeName"));
            before += ViewPicture::itemsNamed(row, QStringLiteral("changeBefore"));
            ASSERT_EQ(name.size(), 1);
            ASSERT_EQ(before.size(), 1);
            const QString text = name.front()->property("text").toString();
            SCOPED_TRACE(text.toStdString());
            // Both positions are taken in the row's coordinates: a name ending at 200 needs its
            // value to start at 208 or later.
            const QRectF nameRect = ViewPicture::drawnText(name.front(), row);
            EXPECT_TRUE(QRectF(0, 0, row->width(), row->height()).contains(nameRect));
            EXPECT_GE(before.front()->mapToItem(row, QPointF(0, 0)).x() - nameRect.right(), 8);
        }
    }
}

} // namespace
