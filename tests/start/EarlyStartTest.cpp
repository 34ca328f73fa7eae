/*
 * Checks what EarlyStart reports: that another instance answers on the socket, or else the opened
 * store or the failure to open it. The tests make a SingleInstance on the fixture's socket, hand
 * it to EarlyStart with the store opener and read the outcome from finish.
 */
#include "start/EarlyStart.h"

#include "start/SingleInstance.h"
#include "store/StoreContainer.h"
#include "store/StoreFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct EarlyStartFixture : ::testing::Test {
    // Declared first because the initialisers of socket and store build their paths from it.
    QTemporaryDir dir;
    QString socket = dir.filePath(QStringLiteral("tessilor.socket"));
    QString store = TessilorStore::storeURL(dir.filePath(QStringLiteral("data")));
    bool opened = false;
    // Notes each call in opened, so a test can show that the store was left alone.
    EarlyStart::StoreOpener openStore = [this] {
        opened = true;
        return TessilorStore::makeContainer(store);
    };
};

} // namespace

TEST_F(EarlyStartFixture, AFirstStartClaimsTheSocketAndOpensTheStoreForThisThread) {
    SingleInstance instance(socket);
    EarlyStart early(instance, openStore);
    EarlyStart::Outcome outcome = early.finish();

    EXPECT_FALSE(outcome.anotherAnswers);
    ASSERT_NE(outcome.store.context, nullptr);
    EXPECT_FALSE(outcome.store.failure);
    // A QObject belongs to one thread, so the context has to belong to the caller's thread by the
    // time finish returns.
    EXPECT_EQ(outcome.store.context->thread(), QThread::currentThread());
    EXPECT_TRUE(outcome.trayWanted); // a new store keeps the tray item

    // A start behind this one reaches it.
    SingleInstance next(socket);
    // This succeeds before instance listens; the request waits until then. The spy is therefore
    // set up before listen, or it could miss the signal.
    ASSERT_TRUE(next.forwardToRunning({}));
    QSignalSpy requests(&instance, &SingleInstance::requested);
    ASSERT_TRUE(instance.listen());
    EXPECT_TRUE(requests.wait(2000));
}

TEST_F(EarlyStartFixture, ASecondStartLeavesTheStoreAloneUnlessTheFirstWentAway) {
    auto running = std::make_unique<SingleInstance>(socket);
    ASSERT_TRUE(running->listen());

    SingleInstance instance(socket);
    EarlyStart early(instance, openStore);
    const EarlyStart::Outcome outcome = early.finish();
    EXPECT_TRUE(outcome.anotherAnswers);
    EXPECT_EQ(outcome.store.context, nullptr);
    EXPECT_FALSE(opened);

    // The hand-over found nobody: this start goes on alone.
    running.reset();
    const EarlyStart::Outcome alone = EarlyStart::takeHere(instance, openStore);
    EXPECT_NE(alone.store.context, nullptr);
    EXPECT_TRUE(instance.listen());
}

TEST_F(EarlyStartFixture, AStoreThatCannotBeOpenedComesBackAsItsFailure) {
    // QFile does not create folders, so the path has to exist first. The opener then fails on the
    // file's content and not on a missing path.
    QDir().mkpath(QFileInfo(store).absolutePath());
    QFile notAStore(store);
    ASSERT_TRUE(notAStore.open(QIODevice::WriteOnly));
    notAStore.write(QByteArray(4096, 'x'));
    notAStore.close();

    SingleInstance instance(socket);
    EarlyStart early(instance, openStore);
    const EarlyStart::Outcome outcome = early.finish();

    EXPECT_FALSE(outcome.anotherAnswers);
    EXPECT_EQ(outcome.store.context, nullptr);
    EXPECT_TRUE(outcome.store.failure);
    EXPECT_FALSE(outcome.trayWanted);
}
