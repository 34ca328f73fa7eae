// A restore from the recovery killed at random moments: the store's place
// holds either the damaged store as it was, or the whole restore. The
// recovery runs in a child process (this binary again, running only the
// child test below), which is killed with SIGKILL.
#include "ChildTestProcess.h"
#include "backup/BackupFixture.h"

#include "app/StoreRecovery.h"
#include "backup/BackupWriter.h"
#include "db/FetchRequest.h"
#include "model/ReviewLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>

namespace {

const char* const childFolder = "TESSILOR_TEST_RECOVERY_CHILD";

QString storeIn(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("Tessilor.store"));
}

QString backupIn(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("backup.json"));
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts the damaged store back in a folder and clears what a run left.
void damage(const QString& folder) {
    QDir(QDir(folder).filePath(QStringLiteral("Backups"))).removeRecursively();
    for (const QString& name : QDir(folder).entryList({QStringLiteral("Tessilor*")}, QDir::Files))
        QFile::remove(QDir(folder).filePath(name));
    write(storeIn(folder), "damaged store");
    write(storeIn(folder) + QStringLiteral("-wal"), "damaged log");
}

// The answers a store holds, or -1 when it does not open.
qsizetype answers(const QString& store) {
    try {
        const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(store);
        return context->count(ReviewLog::schema());
    } catch (const std::exception&) {
        return -1;
    }
}

// Runs the child test in a new process on `folder`.
void startChild(QProcess& child, const QString& folder) {
    QProcessEnvironment environment = childTestEnvironment();
    environment.insert(QString::fromLatin1(childFolder), folder);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=StoreRecoveryInterrupted.ChildRecovers")});
    ASSERT_TRUE(child.waitForStarted(10000));
}

// Waits until the child says its recovery begins.
bool recoveryBegun(QProcess& child) {
    for (;;) {
        while (child.canReadLine())
            if (child.readLine().startsWith("recovering"))
                return true;
        if (!child.waitForReadyRead(20000))
            return false;
    }
}

} // namespace

// Not a test of its own: the recovery the test below kills.
TEST(StoreRecoveryInterrupted, ChildRecovers) {
    const QString folder = qEnvironmentVariable(childFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "run by KilledAtRandomTheStoreIsTheOldOneOrTheWholeRestore";
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::fputs("recovering\n", stdout);
    std::fflush(stdout);
    StoreRecovery::recover(backupIn(folder), storeIn(folder), now,
                           Calendar(QTimeZone::utc()), StoreRecovery::storeSteps(now),
                           [](const QString&) {});
}

TEST(StoreRecoveryInterrupted, KilledAtRandomTheStoreIsTheOldOneOrTheWholeRestore) {
    if (!qEnvironmentVariableIsEmpty(childFolder))
        GTEST_SKIP() << "the child runs only its own test";
    QTemporaryDir dir;
    const QString folder = dir.path();

    // A backup with enough history that its restore takes a while.
    constexpr qsizetype extraAnswers = 60'000;
    qsizetype expected = 0;
    {
        BackupStore original;
        fillEveryRecordType(*original.context, original.events);
        BackupFile backup =
            BackupWriter(*original.context, original.events).makeBackup(utc(2025, 3, 4));
        ASSERT_FALSE(backup.reviewLogs.isEmpty());
        const BackupFile::ReviewLogEntry answer = backup.reviewLogs.front();
        for (qsizetype i = 0; i < extraAnswers; ++i)
            backup.reviewLogs.append(answer);
        expected = backup.reviewLogs.size();
        QFile file(backupIn(folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        backup.writeTo(file);
    }

    // Once to the end: how long a recovery takes, and what it leaves.
    damage(folder);
    QProcess whole;
    startChild(whole, folder);
    ASSERT_TRUE(recoveryBegun(whole));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(whole.waitForFinished(60000));
    const qint64 duration = timer.elapsed();
    ASSERT_EQ(whole.exitCode(), 0);
    ASSERT_EQ(answers(storeIn(folder)), expected);

    int kept = 0;
    int replaced = 0;
    for (int run = 0; run < 25; ++run) {
        damage(folder);
        QProcess child;
        startChild(child, folder);
        ASSERT_TRUE(recoveryBegun(child));
        QThread::msleep(QRandomGenerator::global()->bounded(int(duration) + 1));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));

        const QString store = storeIn(folder);
        if (read(store) == "damaged store") {
            EXPECT_EQ(read(store + QStringLiteral("-wal")), "damaged log") << "run " << run;
            ++kept;
        } else {
            EXPECT_EQ(answers(store), expected) << "run " << run;
            ++replaced;
        }
    }
    // Both outcomes are met across the runs; either is fine on its own.
    RecordProperty("kept", kept);
    RecordProperty("replaced", replaced);
}
