/*
 * Runs both ends of the hand-over between two starts in one test process: one SingleInstance
 * claims or listens on a socket path, another forwards its file list there, and a QSignalSpy on
 * requested shows what arrived. Delivery needs the event loop, so the tests wait on the spy or
 * spin the loop before they judge the result. The other tests cover the message format, the checks
 * on the socket's folder, the user id expected of a peer and the bounds on silent connections.
 * Sockets lie in temporary folders, so a running copy of the program is not disturbed.
 */
#include "start/SingleInstance.h"

#include "start/SingleInstanceFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <vector>

TEST(SingleInstanceTest, ASecondStartHandsItsFilesToTheFirst) {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("tessilor.socket"));
    SingleInstance first(socket);
    ASSERT_TRUE(first.listen());
    QSignalSpy requests(&first, &SingleInstance::requested);

    SingleInstance second(socket);
    EXPECT_FALSE(second.listen()); // the first answers
    // True comes back before the test has waited for the first's signal, so it shows that the
    // request was sent; the wait below shows that it was read.
    ASSERT_TRUE(second.forwardToRunning({QStringLiteral("/home/me/deck.json")}));

    ASSERT_TRUE(requests.wait(2000));
    EXPECT_EQ(requests.first().at(0).toStringList(), QStringList{QStringLiteral("/home/me/deck.json")});
    EXPECT_TRUE(requests.first().at(1).toBool());
}

TEST(SingleInstanceTest, ASocketLeftByADeadProcessIsTakenOver) {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("tessilor.socket"));
    {
        // A plain file is enough to play the leftover: the path exists, but nothing accepts
        // connections on it.
        QFile stale(socket);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance only(socket);
    // Forwarding has to be tried before listen(), since afterwards this very path has a live
    // server behind it.
    EXPECT_FALSE(only.forwardToRunning({}, 200));
    EXPECT_TRUE(only.listen());
}

TEST(SingleInstanceTest, AStartJustBehindAClaimIsServedOnceItListens) {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("tessilor.socket"));
    SingleInstance first(socket);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::taken);

    // The first serves nothing yet; the second's request waits for it.
    SingleInstance second(socket);
    // The claim alone must turn a second start away, even though the first has not called
    // listen().
    EXPECT_EQ(second.claim(), SingleInstance::Claim::anotherAnswers);
    ASSERT_TRUE(second.forwardToRunning({QStringLiteral("/home/me/deck.json")}));

    // The spy is attached before listen(), so a request served as soon as listening begins is not
    // missed.
    QSignalSpy requests(&first, &SingleInstance::requested);
    ASSERT_TRUE(first.listen());
    ASSERT_TRUE(requests.wait(2000));
    EXPECT_EQ(requests.first().at(0).toStringList(), QStringList{QStringLiteral("/home/me/deck.json")});
}

TEST(SingleInstanceTest, AClaimNeverServedLeavesNoSocket) {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("tessilor.socket"));
    {
        // The inner scope ends the claim's life without listen() ever being called; its destructor
        // has to remove the socket file.
        SingleInstance claimedOnly(socket);
        ASSERT_EQ(claimedOnly.claim(), SingleInstance::Claim::taken);
        EXPECT_TRUE(QFileInfo::exists(socket));
    }
    EXPECT_FALSE(QFileInfo::exists(socket));
    SingleInstance next(socket);
    EXPECT_TRUE(next.listen());
}

TEST(SingleInstanceTest, OnlyWellFormedMessagesAreTaken) {
    // A message passes when "open" is a list of absolute paths, possibly empty, and "show" is
    // present. A relative path would mean something else in the receiver's working directory. The
    // last row is 2 << 20 = 2097152 blanks.
    const QList<std::pair<QByteArray, bool>> cases{
        {SingleInstance::encode({QStringLiteral("/tmp/a.json")}), true},
        {R"({"open": [], "show": true})", true},
        {R"({"open": ["relative/a.json"], "show": true})", false},
        {R"({"open": [1], "show": true})", false},
        {R"({"open": "/tmp/a.json", "show": true})", false},
        {R"({"open": []})", false},
        {"[]", false},
        {"not json", false},
        {QByteArray(2 << 20, ' '), false},
    };
    // Cut to 60 bytes so that a failure of the last row does not print two mebibytes.
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(SingleInstance::parse(bytes).has_value(), valid) << bytes.left(60).toStdString();
}

namespace {

// A folder made with `mode`, whatever the umask.
QString makeFolder(const QString& path, QFile::Permissions mode) {
    // The umask trims the mode mkpath gives, but not the one setPermissions sets, so the second
    // call decides. A folder that already exists gets the mode too.
    QDir().mkpath(path);
    QFile::setPermissions(path, mode);
    return path;
}

const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Sets an environment variable for one test, or removes it.
class ScopedEnv {
public:
    // The old value is read in the initialiser list, before set() overwrites it. An empty optional
    // stands for "not set", which differs from a variable set to an empty string.
    ScopedEnv(const char* name, const std::optional<QByteArray>& value)
        : name_(name), old_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        set(value);
    }
    ~ScopedEnv() { set(old_); }

private:
    void set(const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<QByteArray> old_;
};

} // namespace

TEST(SingleInstanceFolderTest, OnlyARealFolderOfTheUserWithMode0700Passes) {
    QTemporaryDir dir;
    const uid_t me = getuid();
    const QString good = makeFolder(dir.filePath(QStringLiteral("good")), ownerOnly);
    const QString open = makeFolder(dir.filePath(QStringLiteral("open")), ownerOnly | QFile::ExeOther |
                                                                        QFile::WriteOther | QFile::ReadOther);
    // The link leads to the folder that passes, so its refusal below can come only from being a
    // link.
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(good, link));

    EXPECT_EQ(SingleInstanceFolder::problem(good, me), std::nullopt);
    EXPECT_NE(SingleInstanceFolder::problem(good, me + 1), std::nullopt); // someone else's
    EXPECT_NE(SingleInstanceFolder::problem(open, me), std::nullopt);
    EXPECT_NE(SingleInstanceFolder::problem(link, me), std::nullopt);
    EXPECT_NE(SingleInstanceFolder::problem(dir.filePath(QStringLiteral("none")), me), std::nullopt);

    // Made when missing, with 0700 whatever the umask; never repaired.
    const mode_t umask = ::umask(0);
    // With the umask at 0 nothing is trimmed from a new folder's mode, so 0700 can come only from
    // prepare() itself.
    const QString made = dir.filePath(QStringLiteral("made"));
    EXPECT_EQ(SingleInstanceFolder::prepare(made, me), std::nullopt);
    ::umask(umask);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &info), 0);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so these must be
    // clear as well.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_NE(SingleInstanceFolder::prepare(open, me), std::nullopt);
    EXPECT_NE(SingleInstanceFolder::problem(open, me), std::nullopt);
}

TEST(SingleInstanceTest, AFolderOpenToOthersIsNeverUsedForTheHandOver) {
    // No runtime folder: the socket's folder is in the temporary folder,
    // where another user made it first and listens on the socket.
    QTemporaryDir temp;
    const ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedEnv tmp("TMPDIR", temp.path().toLocal8Bit());
    // Asked for only after both variables are changed, since the path depends on them. The check
    // below stops the test before it could touch a folder outside its own.
    const QString socketPath = SingleInstance::defaultSocketPath();
    ASSERT_TRUE(socketPath.startsWith(temp.path()));
    makeFolder(QFileInfo(socketPath).absolutePath(), QFile::Permissions(0x7777));
    QLocalServer intruder;
    ASSERT_TRUE(intruder.listen(socketPath));

    SingleInstance second;
    EXPECT_FALSE(second.forwardToRunning({QStringLiteral("/home/me/private.json")}, 500));
    EXPECT_FALSE(second.listen());
    EXPECT_NE(second.folderProblem(), std::nullopt);
    // Lets the intruder's server notice a connection if there was one; without this, the next
    // check would pass merely because no event had been handled.
    QCoreApplication::processEvents();
    EXPECT_FALSE(intruder.hasPendingConnections());
}

TEST(SingleInstanceTest, APeerOfAnotherUserIsRefusedAtBothEnds) {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("tessilor.socket"));
    const uid_t other = getuid() + 1;

    // The listener serves only `other`: our request is never taken.
    SingleInstance strict(socket, SingleInstance::Options{other});
    // This process connects as getuid(), while the listener expects getuid() + 1, so the mismatch
    // needs no second account.
    ASSERT_TRUE(strict.listen());
    QSignalSpy requests(&strict, &SingleInstance::requested);
    QLocalSocket client;
    client.connectToServer(socket);
    ASSERT_TRUE(client.waitForConnected(1000));
    client.write(SingleInstance::encode({QStringLiteral("/tmp/a.json")}));
    // Connecting succeeds even so, because the system completes it before the listener looks at
    // the peer; the refusal shows as a disconnect afterwards.
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 1000));
    EXPECT_EQ(requests.count(), 0);

    // A start of `other` does not hand its files to our listener.
    QTemporaryDir mine;
    const QString ours = mine.filePath(QStringLiteral("tessilor.socket"));
    SingleInstance first(ours);
    ASSERT_TRUE(first.listen());
    QSignalSpy firstRequests(&first, &SingleInstance::requested);
    SingleInstance foreign(ours, SingleInstance::Options{other});
    EXPECT_FALSE(foreign.forwardToRunning({QStringLiteral("/tmp/a.json")}, 500));
    EXPECT_FALSE(firstRequests.wait(300));
}

TEST(SingleInstanceTest, SilentConnectionsAreClosedAndOnlyAFewAreServedAtOnce) {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("tessilor.socket"));
    // Serves this user only, gives a silent connection 1500 ms and holds at most two at once.
    SingleInstance first(socket, SingleInstance::Options{getuid(), std::chrono::milliseconds(1500), 2});
    ASSERT_TRUE(first.listen());
    QSignalSpy requests(&first, &SingleInstance::requested);

    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < 3; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(socket);
        ASSERT_TRUE(silent.back()->waitForConnected(1000));
        QTest::qWait(20); // taken by the listener before the next comes
    }
    const auto closed = [&](int i) { return silent[i]->state() == QLocalSocket::UnconnectedState; };
    // The third is over the bound and went at once; the others go when they stay silent.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed(2); }, 500));
    // The waits so far add up to about 3 * 20 + 500 = 560 ms at most, well below 1500 ms, so the
    // first two must still be open.
    EXPECT_FALSE(closed(0) || closed(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed(0) && closed(1); }, 5000));
    EXPECT_EQ(requests.count(), 0);

    // Served again once they are gone.
    SingleInstance second(socket);
    // Closed connections have to give their places back, or two silent clients would block later
    // starts for good.
    ASSERT_TRUE(second.forwardToRunning({QStringLiteral("/home/me/deck.json")}));
    ASSERT_TRUE(requests.wait(2000));
}
