// The application itself on the test desktop: it starts from an empty home,
// logs its launch, hands a second start's request to the first and leaves
// cleanly on SIGTERM.
#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "model/Event.h"
#include "store/StoreContainer.h"
#include "values/EventKind.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <signal.h>

namespace {

class TessilorProcess : public ::testing::Test {
protected:
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the test display
        return env;
    }
    QString runtime() const { return home.filePath(QStringLiteral("run")); }
    QString storePath() const {
        return home.filePath(QStringLiteral("data/Tessilor/Tessilor.store"));
    }
    void start(QProcess& process, const QStringList& arguments = {}) {
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(TESSILOR_BINARY), arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    // Waits for a condition while the application runs on its own.
    static bool eventually(const std::function<bool()>& condition, int ms = 10000) {
        for (int waited = 0; waited < ms; waited += 100) {
            if (condition())
                return true;
            QThread::msleep(100);
        }
        return condition();
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(TessilorProcess, StartsLogsItsLaunchForwardsASecondStartAndLeavesOnSigterm) {
    QProcess first;
    start(first);
    ASSERT_TRUE(eventually([&] {
        return QFile::exists(storePath()) &&
               QFile::exists(runtime() + QStringLiteral("/tessilor.socket"));
    })) << "no store or socket appeared";

    QProcess second;
    start(second, {home.filePath(QStringLiteral("missing.json"))});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);

    const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(storePath());
    const QList<Event*> launches = context->fetch<Event>(
        FetchRequest().where(QStringLiteral("kindRaw"), rawValue(EventKind::appLaunched)));
    EXPECT_EQ(launches.size(), 1);
}
