// A real media player, mpv with its MPRIS plugin, playing files this test
// writes: only a video in a window of its own holds a lock back, whatever the
// file is called, and a broadcast capture cut within a packet too.

#include "DbusPeer.h"
#include "DesktopFixture.h"

#include "platform/MediaFixtures.h"
#include "platform/MuxedFiles.h"

#include "app/DropdownModel.h"
#include "db/TempStore.h"
#include "lock/FakeOverlay.h"
#include "lock/LockController.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Unit.h"
#include "platform/QtClock.h"
#include "platform/fake/FakePlatform.h"
#include "quiz/BackupWriting.h"
#include "services/AppServices.h"
#include "session/FakeSessionPresenter.h"
#include "store/MigrationPlan.h"
#include "store/StoreContainer.h"

#include "platform/dbus/DbusVideoProbe.h"
#include "platform/proc/ProcCameraProbe.h"
#include "platform/x11/X11Capability.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyIdle.h"
#include "platform/x11/X11SystemProbes.h"
#include "platform/x11/X11WindowList.h"
#include "platform/xdg/DesktopCatalogue.h"
#include "platform/xdg/XdgAppIdentity.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// Where Debian's mpv-mpris puts its plugin; none when it is not installed.
QString mprisPlugin() {
    // The paths are tried in order and the first file that exists wins, so a copy under
    // /usr/lib/mpv-mpris is taken before one in /etc/mpv/scripts.
    for (const char* path : {"/usr/lib/mpv-mpris/mpris.so", "/etc/mpv/scripts/mpris.so",
                             "/usr/lib/x86_64-linux-gnu/mpv-mpris/mpris.so"}) {
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    // The empty string tells SetUp that no plugin was found, and it skips the test.
    return {};
}

// The probes as the application wires them, and one mpv at a time.
class MpvVideoTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        REQUIRE_SESSION_BUS();
        mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
        plugin = mprisPlugin();
        // A skip here returns before any probe is built, leaving the pointers below null. TearDown
        // still runs, which is harmless because stop() only looks at the player.
        if (mpv.isEmpty() || plugin.isEmpty())
            GTEST_SKIP() << "mpv or its MPRIS plugin is missing (tools/setup.sh installs them)";
        ASSERT_TRUE(media.isValid());
        write(QStringLiteral("tone.wav"), MediaFixtures::wavFile());
        write(QStringLiteral("tone.webm"), MediaFixtures::webmSound());
        write(QStringLiteral("clip.avi"), MediaFixtures::aviFile());
        write(QStringLiteral("lecture"), MediaFixtures::matroskaVideo());
        // Dropping the first 100 bytes makes the file start in the middle of a packet. With
        // 188-byte transport stream packets, the first whole one would begin at byte 88 of what is
        // left.
        write(QStringLiteral("capture.ts"), MuxedFiles::bytes("television.ts").mid(100));

        // The connection comes first because the window list, the idle reader, the capability and
        // the probes are all built on it.
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
        windowList = std::make_unique<X11WindowList>(*connection);
        keyIdle = std::make_unique<X11KeyIdle>(*connection);
        capability = std::make_unique<X11Capability>(connection.get());
        video = std::make_unique<DbusVideoProbe>();
        probes = std::make_unique<X11SystemProbes>(*connection, identity, *video, camera, *keyIdle,
                                                   *capability);
    }

    // A failed ASSERT leaves a test before its own stop(), so the player is ended here as well.
    void TearDown() override { stop(); }

    void stop() {
        if (player.state() == QProcess::NotRunning)
            return;
        // Asked politely first, mpv gets three seconds to quit before it is killed. The last wait
        // collects a killed process, and returns at once if the player has already finished.
        player.terminate();
        if (!player.waitForFinished(3000))
            player.kill();
        player.waitForFinished(1000);
    }

    void write(const QString& name, const QByteArray& content) {
        QFile file(media.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A short write fails here rather than later as a file mpv cannot play. The file is
        // closed, and its buffer flushed, when it goes out of scope.
        ASSERT_EQ(file.write(content), content.size());
    }

    // mpv as a user's own, without their configuration, looping the file.
    void play(const QString& file, const QStringList& options) {
        // The endless loop keeps a short file playing for as long as a test polls, and the null
        // audio output needs no sound device. The plugin is named outright, so it loads from
        // wherever mprisPlugin() found it.
        QStringList arguments{
            QStringLiteral("--no-config"),    QStringLiteral("--script=") + plugin,
            QStringLiteral("--ao=null"),      QStringLiteral("--loop-file=inf"),
            QStringLiteral("--no-osc"),       QStringLiteral("--no-ytdl"),
            QStringLiteral("--really-quiet"), QStringLiteral("--geometry=320x240+60+60")};
        // The case's own options follow the common ones and the file comes last.
        arguments += options;
        arguments.append(media.filePath(file));
        player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        player.start(mpv, arguments);
        // This only proves that the process was launched. The plugin's bus name and the window
        // come later, so tests wait for each of them separately.
        ASSERT_TRUE(player.waitForStarted(5000));
    }

    // The player's MPRIS interface, once its plugin has taken a name.
    std::unique_ptr<QDBusInterface> controls() {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        // Another player may be on the same session bus, so a name counts only if its owner has
        // the process id of the mpv started here. The prefix is checked first, which spares asking
        // the bus for the owner of unrelated names.
        for (const QString& name : bus.interface()->registeredServiceNames().value()) {
            if (name.startsWith(QLatin1String("org.mpris.MediaPlayer2.")) &&
                bus.interface()->servicePid(name).value() == quint64(player.processId()))
                return std::make_unique<QDBusInterface>(
                    name, QStringLiteral("/org/mpris/MediaPlayer2"),
                    QStringLiteral("org.mpris.MediaPlayer2.Player"), bus);
        }
        return nullptr;
    }

    // It says "Playing" on the bus: the probe has had its chance to see it.
    bool playerSaysPlaying() {
        // Looked up afresh on each call, since the name may not be taken yet. Until then there is
        // no interface and the answer is simply false, which lets waitUntil poll this.
        const auto playerControls = controls();
        return playerControls &&
               playerControls->property("PlaybackStatus").toString() == QLatin1String("Playing");
    }

    bool playerHasAWindow() {
        const QList<X11Window> windows = windowList->clientWindows();
        return std::any_of(windows.cbegin(), windows.cend(), [&](const X11Window& window) {
            return window.identity.pid == player.processId();
        });
    }

    std::optional<QString> videoPlayingApp() {
        // Each call takes a new snapshot, so polling it follows the player's present state. An
        // empty optional means that no video is holding the lock back.
        return probes->snapshot(QDateTime::currentDateTimeUtc()).videoPlayingApp;
    }

    QString mpv;
    QString plugin;
    QTemporaryDir media;
    QProcess player;
    DesktopCatalogue catalogue{DesktopCatalogue::dataDirsFromEnvironment(),
                               DesktopCatalogue::localeFromEnvironment()};
    XdgAppIdentity identity{catalogue};
    ProcCameraProbe camera;
    // Members are destroyed in reverse order, so the probes go before the parts they were built
    // from, and the connection goes after everything that was opened on it.
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11WindowList> windowList;
    std::unique_ptr<X11KeyIdle> keyIdle;
    std::unique_ptr<X11Capability> capability;
    std::unique_ptr<DbusVideoProbe> video;
    std::unique_ptr<X11SystemProbes> probes;
};

TEST_F(MpvVideoTest, MusicOrAPlayerWithoutAWindowNeverHoldsTheLockBack) {
    const struct {
        const char* name;
        QString file;
        QStringList options;
        bool window;
    } cases[] = {
        {"music in a window", "tone.wav", {"--force-window=yes", "--vo=x11"}, true},
        {"sound alone in a WebM, in a window",
         "tone.webm",
         {"--force-window=yes", "--vo=x11"},
         true},
        {"music from the command line", "tone.wav", {"--force-window=no"}, false},
        {"a video without a window", "clip.avi", {"--vo=null"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.file, c.options);
        ASSERT_TRUE(waitUntil([&] { return playerSaysPlaying(); }, 15s));
        // Without this wait, a case with a window could pass merely because the window had not
        // appeared yet.
        if (c.window) {
            ASSERT_TRUE(waitUntil([&] { return playerHasAWindow(); }));
        }
        // The wait is meant to run out: the probe is polled for a second and a half and must not
        // name a player at any point.
        EXPECT_FALSE(waitUntil([&] { return videoPlayingApp().has_value(); }, 1500ms))
            << "held back by " << videoPlayingApp().value_or(QString()).toStdString();
        // The fixture has a single QProcess, which must have ended before the next case can start
        // it again.
        stop();
    }
}

TEST_F(MpvVideoTest, AVideoInAWindowHoldsTheLockBack) {
    for (const char* file : {"clip.avi", "lecture", "capture.ts"}) {
        SCOPED_TRACE(file);
        play(QString::fromLatin1(file), {QStringLiteral("--vo=x11")});
        // Waiting for the player's own word first separates a slow start of mpv from a probe that
        // fails to see the video.
        ASSERT_TRUE(waitUntil([&] { return playerSaysPlaying(); }, 15s));
        ASSERT_TRUE(waitUntil([&] { return videoPlayingApp() == QStringLiteral("mpv"); }));
        // The window was asked for at 320x240, so the video is seen without counting as full
        // screen.
        EXPECT_FALSE(probes->snapshot(QDateTime::currentDateTimeUtc()).videoIsFullScreen);

        // Paused, it holds nothing back any more.
        const auto controlled = controls();
        ASSERT_TRUE(controlled);
        // Pausing leaves the process and its window in place, so only the playback status can
        // account for the change awaited next.
        controlled->call(QStringLiteral("Pause"));
        EXPECT_TRUE(waitUntil([&] { return !videoPlayingApp().has_value(); }));
        stop();
    }
}

// A question due while mpv plays a video waits for a pause, and the tray's
// dropdown says so, naming the player: the real probes, the lock on the real
// clock, the dropdown as the tray shows it.
TEST_F(MpvVideoTest, TheTrayDropdownNamesTheVideoThatHoldsADueQuestionBack) {
    class NoBackups final : public BackupWriting {
    public:
        QString write(const QDateTime&) override { return QStringLiteral("/dev/null"); }
    };
    play(QStringLiteral("clip.avi"), {QStringLiteral("--vo=x11")});
    // The question is due as soon as the engines start, so the video must already be visible to
    // the probes. Otherwise the first check could find nothing to wait for.
    ASSERT_TRUE(waitUntil([&] { return videoPlayingApp() == QStringLiteral("mpv"); }, 15s));

    QtClock clock;
    FakePlatform fakes{QDateTime::currentDateTimeUtc()};
    TempStore store{TessilorSchemaV4::models()};
    FakeOverlay overlay;
    FakeSessionPresenter presenter;
    // The clock, the probes and the identity are real here, while the rest of the desktop is
    // faked. The services are declared after the local objects they are given, so they are
    // destroyed before them.
    AppServices services(
        store.open(),
        AppServices::Desktop{clock, [] { return Calendar::system(); }, fakes.systemSignals,
                             fakes.permission, *probes, fakes.keyboard, fakes.presentation,
                             identity, fakes.notifications, fakes.loginItem, fakes.frontTab,
                             overlay, presenter,
                             [](ModelContext&, EventLog&) { return std::make_unique<NoBackups>(); }});
    ModelContext& context = services.context();
    const QDateTime now = clock.now();
    auto* deck = new Deck(QStringLiteral("spanish"), QStringLiteral("Spanish"),
                          QStringLiteral("course"), QStringLiteral("Week"), std::nullopt, 1, 1, true,
                          AnswerMode::typed, now);
    context.insert(deck);
    deck->addUnit(new Unit(1, QStringLiteral("Week 1"), UnitStatus::future));
    deck->setCurrentUnit(1, now);
    auto* card = new Card(deck->id(), QStringLiteral("c1"), 1, QStringLiteral("Prompt"),
                          {QStringLiteral("answer")}, std::nullopt, std::nullopt, {});
    card->setDeck(deck);
    TessilorStore::appState(context)->setLastBackupAt(now);
    // Due a moment ago: the lock's first due check arms it.
    TessilorStore::appState(context)->setNextInterruptAt(now.addSecs(-1));
    context.save();

    // Declared after the services it reads, the dropdown is destroyed before them. Its two
    // callbacks do nothing, as the test only reads its text.
    DropdownModel dropdown(services, [] {}, [] {});
    dropdown.setActive(true);
    services.startEngines();
    // Checked with no wait in between, so the question has to be armed by the time startEngines()
    // returns.
    ASSERT_TRUE(services.lock().phase().isArmed()) << "the question did not fall due";
    EXPECT_TRUE(waitUntil([&] {
        return dropdown.nextLine() ==
               QStringLiteral("Question ready · waiting for a pause · mpv is playing video");
    }, 5s)) << dropdown.nextLine().toStdString();
    // Armed but not engaged is the state wanted: the question is ready, yet the lock has not
    // closed over the video.
    EXPECT_FALSE(services.lock().phase().isEngaged());
}

} // namespace
