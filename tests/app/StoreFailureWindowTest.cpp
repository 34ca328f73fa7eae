#include "app/StoreFailureWindow.h"

#include "app/StoreRecovery.h"
#include "db/ModelContext.h"
#include "formats/BackupFile.h"
#include "model/Deck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// The owner's side of the window: the view's requests reach the callbacks,
// through the chooser for a restore.
TEST(StoreFailureWindowTest, RestoreAsksForAFileAndHandsItOnAndCancelCallsNothing) {
    QQmlEngine engine;
    std::optional<QString> chosen;
    QStringList restored;
    int freshStarts = 0;
    bool onTopWhileChoosing = true;
    StoreFailureWindow* shown = nullptr;
    StoreFailureWindow window(
        engine, QStringLiteral("Error: malformed"), QStringLiteral("none"), false,
        [&](const QString& file) { restored << file; }, [&] { ++freshStarts; },
        [&] {
            onTopWhileChoosing = shown->window().flags().testFlag(Qt::WindowStaysOnTopHint);
            return chosen;
        });
    shown = &window;
    const QList<QQuickItem*> roots = window.window().contentItem()->childItems();
    ASSERT_EQ(roots.size(), 1);
    QQuickItem* view = roots.front();
    EXPECT_EQ(view->property("detail").toString(), QStringLiteral("Error: malformed"));
    EXPECT_EQ(view->property("backupPath").toString(), QStringLiteral("none"));
    EXPECT_FALSE(view->property("copySaved").toBool());
    EXPECT_TRUE(window.window().flags().testFlag(Qt::WindowStaysOnTopHint));

    QMetaObject::invokeMethod(view, "restoreRequested");
    EXPECT_TRUE(restored.isEmpty());
    // The chooser shows in front of the window, which is back on top after it.
    EXPECT_FALSE(onTopWhileChoosing);
    EXPECT_TRUE(window.window().flags().testFlag(Qt::WindowStaysOnTopHint));

    chosen = QStringLiteral("/home/u/Documents/Tessilor/Backups/backup.json");
    QMetaObject::invokeMethod(view, "restoreRequested");
    QMetaObject::invokeMethod(view, "restoreRequested"); // every press asks again
    EXPECT_EQ(restored, QStringList(2, *chosen));

    QMetaObject::invokeMethod(view, "startFreshConfirmed");
    EXPECT_EQ(freshStarts, 1);
}

// Closing the window is the user's way out; its owner's close is not.
TEST(StoreFailureWindowTest, OnlyTheUsersCloseIsReported) {
    QQmlEngine engine;
    int closedByUser = 0;
    StoreFailureWindow window(engine, QStringLiteral("Error"), QStringLiteral("none"), false,
                              [](const QString&) {}, [] {}, [] { return std::nullopt; });
    window.setOnClosedByUser([&] { ++closedByUser; });
    window.show();
    window.close();
    EXPECT_EQ(closedByUser, 0);
    window.show();
    window.window().close(); // as the window manager's close button does
    EXPECT_EQ(closedByUser, 1);
}

// A restore with notes: the window shows them and the way on; the user's
// close goes on too, since the store is restored by then, and never quits.
TEST(StoreFailureWindowTest, RestoreNotesAreShownAndEitherWayOnContinues) {
    QQmlEngine engine;
    int closedByUser = 0;
    int continued = 0;
    StoreFailureWindow window(engine, QStringLiteral("Error"), QStringLiteral("none"), false,
                              [](const QString&) {}, [] {}, [] { return std::nullopt; });
    window.setOnClosedByUser([&] { ++closedByUser; });
    window.show();
    window.showRestoreNotes(QStringLiteral("Recovered by restoring /b.json"),
                            {QStringLiteral("Deck \"Latin\" has no id and was skipped."),
                             QStringLiteral("Deck \"Empty\" has no cards; it is restored empty.")},
                            [&] { ++continued; });
    QQuickItem* view = window.window().contentItem()->childItems().front();
    EXPECT_EQ(view->property("notes").toString(),
              QStringLiteral("Deck \"Latin\" has no id and was skipped.\n"
                             "Deck \"Empty\" has no cards; it is restored empty."));
    EXPECT_EQ(view->property("restoredMessage").toString(), QStringLiteral("Recovered by restoring /b.json"));

    QMetaObject::invokeMethod(view, "continueRequested");
    EXPECT_EQ(continued, 1);
    window.window().close();
    EXPECT_EQ(continued, 2);
    EXPECT_EQ(closedByUser, 0);
}

// A hand-edited backup whose one deck lost its id: the recovery restores
// the rest, and what it skipped is said in the window the user restored from.
TEST(StoreFailureWindowTest, ARestoresNotesReachTheWindow) {
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("Tessilor.store"));
    QFile damaged(store);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("damaged");
    damaged.close();

    const QDateTime now(QDate(2025, 3, 10), QTime(9, 5), Qt::UTC);
    BackupFile backup;
    backup.createdAt = now.addDays(-1);
    BackupFile::Deck deck;
    deck.file.name = QStringLiteral("Latin");
    deck.file.unitLabel = QStringLiteral("Unit");
    deck.file.cards.append({QStringLiteral("c1"), 1, QStringLiteral("amo"), QStringLiteral("I love"),
                            std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    backup.decks.append(deck);
    const QString file = dir.filePath(QStringLiteral("backup.json"));
    QFile json(file);
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(QJsonDocument(backup.toJson()).toJson());
    json.close();

    StoreRecovery::Recovered recovered =
        StoreRecovery::recover(file, store, now, Calendar(QTimeZone::utc()),
                               StoreRecovery::storeSteps(now), [](const QString&) {});
    ASSERT_TRUE(recovered.context);
    EXPECT_TRUE(recovered.context->fetch<Deck>().isEmpty());
    const QString note = QStringLiteral("Deck \"Latin\" has no id and was skipped.");
    EXPECT_EQ(recovered.notes, QStringList{note});

    QQmlEngine engine;
    StoreFailureWindow window(engine, QStringLiteral("Error"), QStringLiteral("none"), false,
                              [](const QString&) {}, [] {}, [] { return std::nullopt; });
    window.show();
    window.showRestoreNotes(recovered.message, recovered.notes, [] {});
    QQuickItem* view = window.window().contentItem()->childItems().front();
    const auto* shown = view->findChild<QObject*>(QStringLiteral("detailText"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->property("text").toString(), note);
}

// The chooser opens where backups are written, backups kept under the app's
// former name included: the same folder, made the same way.
TEST(StoreFailureWindowTest, TheChooserOpensInTheFolderBackupsAreWrittenTo) {
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    const QDir documents(home.filePath(QStringLiteral("Documents")));
    ASSERT_TRUE(documents.mkpath(QStringLiteral("Varnholt/Backups")));
    QFile old(documents.filePath(QStringLiteral("Varnholt/Backups/tessilor-backup-2024-01-01-0900.json")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    const QString folder = StoreFailureWindow::backupsFolder();
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(folder, documents.filePath(QStringLiteral("Tessilor/Backups")));
    EXPECT_TRUE(QFileInfo::exists(
        documents.filePath(QStringLiteral("Tessilor/Backups/tessilor-backup-2024-01-01-0900.json"))));
    EXPECT_FALSE(documents.exists(QStringLiteral("Varnholt")));
}

} // namespace
