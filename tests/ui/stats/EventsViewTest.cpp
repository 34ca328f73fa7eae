#include "services/ServicesFixture.h"

#include "store/EventLog.h"

#include "ui/ViewPicture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

// The event viewer at its window's first size: a reason longer than the
// detail column is cut there, by the cut text that shows whole on hover.
TEST(EventsViewTest, ALongDetailIsCutInItsColumn) {
    ServicesFixture fixture;
    const QString reason = QStringLiteral(
        "The exam moved to Thursday and the study group met in the library all afternoon instead");
    fixture.services->events().append(EventKind::override, reason, EventPayload::minutes(30),
                                      fixture.at(9, 0));
    QQmlEngine qml;
    QQmlComponent component(&qml);
    component.setData("import Tessilor\nEventsView {}", QUrl());
    std::unique_ptr<QQuickItem> view(
        qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("services"),
              QVariant::fromValue<QObject*>(fixture.services.get())}})));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    QQuickWindow window;
    ASSERT_TRUE(ViewPicture::present(window, view.get(), 560, 380));
    ViewPicture::save(window, QStringLiteral("events-detail"));

    const QList<QQuickItem*> details =
        ViewPicture::shownItemsNamed(view.get(), QStringLiteral("eventDetail"));
    ASSERT_EQ(details.size(), 1);
    const QString whole = details.front()->property("text").toString();
    ASSERT_TRUE(whole.startsWith(reason));
    EXPECT_TRUE(details.front()->property("truncated").toBool());
}
