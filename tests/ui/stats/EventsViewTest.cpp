#include "services/ServicesFixture.h"

#include "core/LocalFormat.h"
#include "store/EventLog.h"

#include "ui/ViewPicture.h"

#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The event viewer over the fixture's services; none (and a failure) when
// its QML does not load.
std::unique_ptr<QQuickItem> makeView(QQmlEngine& qml, ServicesFixture& fixture) {
    QQmlComponent component(&qml);
    component.setData("import Tessilor\nEventsView {}", QUrl());
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("services"), QVariant::fromValue<QObject*>(fixture.services.get())}})));
    EXPECT_NE(view, nullptr) << component.errorString().toStdString();
    return view;
}

} // namespace

// The event viewer at its window's first size: a reason longer than the
// detail column is cut there, by the cut text that shows whole on hover.
TEST(EventsViewTest, ALongDetailIsCutInItsColumn) {
    ServicesFixture fixture;
    const QString reason = QStringLiteral(
        "The exam moved to Thursday and the study group met in the library all afternoon instead");
    fixture.services->events().append(EventKind::override, reason, EventPayload::minutes(30),
                                      fixture.at(9, 0));
    QQmlEngine qml;
    const std::unique_ptr<QQuickItem> view = makeView(qml, fixture);
    ASSERT_NE(view, nullptr);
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

// The time column holds the widest time the user's locale writes: the
// twelve-hour clock's "PM" and the day-first order alike show whole.
TEST(EventsViewTest, TheTimeShowsWholeInTheUsersLocale) {
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const LocalFormat::Pin pin{QLocale(QString::fromLatin1(name))};
        ServicesFixture fixture;
        fixture.services->events().append(EventKind::override, QStringLiteral("late"),
                                          EventPayload::minutes(30),
                                          QDateTime(QDate(2026, 12, 30), QTime(12, 59, 59)));
        QQmlEngine qml;
        const std::unique_ptr<QQuickItem> view = makeView(qml, fixture);
        ASSERT_NE(view, nullptr);
        view->setSize(QSizeF(560, 380));
        QQuickWindow window;
        ASSERT_TRUE(ViewPicture::present(window, view.get(), 560, 380));
        QTest::qWait(50);
        ViewPicture::save(window, QStringLiteral("events-time-") + QLatin1String(name));

        const QList<QQuickItem*> times =
            ViewPicture::shownItemsNamed(view.get(), QStringLiteral("eventTime"));
        ASSERT_EQ(times.size(), 1);
        EXPECT_TRUE(times.front()->property("text").toString().contains(QStringLiteral("59:59")));
        EXPECT_FALSE(times.front()->property("truncated").toBool());
    }
}
