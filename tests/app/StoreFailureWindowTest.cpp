#include "app/StoreFailureWindow.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

// The owner's side of the window: the view's requests reach the callbacks,
// through the chooser for a restore.
TEST(StoreFailureWindowTest, RestoreAsksForAFileAndHandsItOnAndCancelCallsNothing) {
    QQmlEngine engine;
    std::optional<QString> chosen;
    QStringList restored;
    int freshStarts = 0;
    StoreFailureWindow window(
        engine, QStringLiteral("Error: malformed"), QStringLiteral("none"),
        [&](const QString& file) { restored << file; }, [&] { ++freshStarts; },
        [&] { return chosen; });
    const QList<QQuickItem*> roots = window.window().contentItem()->childItems();
    ASSERT_EQ(roots.size(), 1);
    QQuickItem* view = roots.front();
    EXPECT_EQ(view->property("detail").toString(), QStringLiteral("Error: malformed"));
    EXPECT_EQ(view->property("backupPath").toString(), QStringLiteral("none"));
    EXPECT_TRUE(window.window().flags().testFlag(Qt::WindowStaysOnTopHint));

    QMetaObject::invokeMethod(view, "restoreRequested");
    EXPECT_TRUE(restored.isEmpty());

    chosen = QStringLiteral("/home/u/Documents/Tessilor/Backups/backup.json");
    QMetaObject::invokeMethod(view, "restoreRequested");
    QMetaObject::invokeMethod(view, "restoreRequested"); // every press asks again
    EXPECT_EQ(restored, QStringList(2, *chosen));

    QMetaObject::invokeMethod(view, "startFreshConfirmed");
    EXPECT_EQ(freshStarts, 1);
}

} // namespace
