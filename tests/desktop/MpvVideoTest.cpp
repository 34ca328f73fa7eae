// A real media player, mpv with its MPRIS plugin, playing files this test
// writes: only a video in a window of its own holds a lock back.

#include "DbusPeer.h"
#include "DesktopFixture.h"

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
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// --- media files, small and made here

void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// A RIFF chunk: its id, its size and its data, padded to an even length.
QByteArray chunk(const char* id, const QByteArray& data) {
    QByteArray out(id, 4);
    put32(out, quint32(data.size()));
    out += data;
    if (data.size() % 2 != 0)
        out += '\0';
    return out;
}

QByteArray riff(const char* form, const QByteArray& content) {
    return chunk("RIFF", QByteArray(form, 4) + content);
}

QByteArray list(const char* type, const QByteArray& content) {
    return chunk("LIST", QByteArray(type, 4) + content);
}

// Two seconds of silence: 8 kHz, 16-bit mono PCM.
QByteArray wavFile() {
    constexpr quint32 rate = 8000, seconds = 2;
    QByteArray format;
    put16(format, 1); // PCM
    put16(format, 1); // mono
    put32(format, rate);
    put32(format, rate * 2);
    put16(format, 2);
    put16(format, 16);
    return riff("WAVE", chunk("fmt ", format) + chunk("data", QByteArray(rate * 2 * seconds, 0)));
}

// Two seconds of uncompressed 32 x 24 pictures at 10 frames a second, each
// a shade lighter than the one before.
QByteArray aviFile() {
    constexpr quint32 width = 32, height = 24, fps = 10, frames = 20;
    constexpr quint32 frameSize = width * 3 * height; // rows of 96 bytes: no padding

    QByteArray mainHeader;
    for (const quint32 value : {1'000'000 / fps, frameSize * fps, 0u, 0x10u /* has index */, frames,
                                0u, 1u /* streams */, frameSize, width, height, 0u, 0u, 0u, 0u})
        put32(mainHeader, value);

    QByteArray streamHeader("vidsDIB ", 8);
    put32(streamHeader, 0); // flags
    put16(streamHeader, 0); // priority
    put16(streamHeader, 0); // language
    for (const quint32 value : {0u, 1u /* scale */, fps /* rate */, 0u, frames, frameSize,
                                0xFFFFFFFFu /* quality */, frameSize})
        put32(streamHeader, value);
    for (const quint16 value : {quint16(0), quint16(0), quint16(width), quint16(height)})
        put16(streamHeader, value);

    QByteArray streamFormat; // BITMAPINFOHEADER: 24-bit RGB
    put32(streamFormat, 40);
    put32(streamFormat, width);
    put32(streamFormat, height);
    put16(streamFormat, 1);
    put16(streamFormat, 24);
    for (const quint32 value : {0u, frameSize, 0u, 0u, 0u, 0u})
        put32(streamFormat, value);

    QByteArray movie;
    QByteArray index;
    for (quint32 frame = 0; frame < frames; ++frame) {
        put32(index, 0x62643030); // "00db"
        put32(index, 0x10);       // a key frame
        put32(index, quint32(4 + movie.size()));
        put32(index, frameSize);
        movie += chunk("00db", QByteArray(frameSize, char(frame * 12)));
    }

    const QByteArray header =
        list("hdrl", chunk("avih", mainHeader) +
                         list("strl", chunk("strh", streamHeader) + chunk("strf", streamFormat)));
    return riff("AVI ", header + list("movi", movie) + chunk("idx1", index));
}

// Where Debian's mpv-mpris puts its plugin; none when it is not installed.
QString mprisPlugin() {
    for (const char* path : {"/usr/lib/mpv-mpris/mpris.so", "/etc/mpv/scripts/mpris.so",
                             "/usr/lib/x86_64-linux-gnu/mpv-mpris/mpris.so"}) {
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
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
        if (mpv.isEmpty() || plugin.isEmpty())
            GTEST_SKIP() << "mpv or its MPRIS plugin is missing (tools/setup.sh installs them)";
        ASSERT_TRUE(media.isValid());
        write(QStringLiteral("tone.wav"), wavFile());
        write(QStringLiteral("clip.avi"), aviFile());

        connection = X11Connection::open();
        ASSERT_TRUE(connection);
        windowList = std::make_unique<X11WindowList>(*connection);
        keyIdle = std::make_unique<X11KeyIdle>(*connection);
        capability = std::make_unique<X11Capability>(connection.get());
        video = std::make_unique<DbusVideoProbe>();
        probes = std::make_unique<X11SystemProbes>(*connection, identity, *video, camera, *keyIdle,
                                                   *capability);
    }

    void TearDown() override { stop(); }

    void stop() {
        if (player.state() == QProcess::NotRunning)
            return;
        player.terminate();
        if (!player.waitForFinished(3000))
            player.kill();
        player.waitForFinished(1000);
    }

    void write(const QString& name, const QByteArray& content) {
        QFile file(media.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }

    // mpv as a user's own, without their configuration, looping the file.
    void play(const QString& file, const QStringList& options) {
        QStringList arguments{
            QStringLiteral("--no-config"),    QStringLiteral("--script=") + plugin,
            QStringLiteral("--ao=null"),      QStringLiteral("--loop-file=inf"),
            QStringLiteral("--no-osc"),       QStringLiteral("--no-ytdl"),
            QStringLiteral("--really-quiet"), QStringLiteral("--geometry=320x240+60+60")};
        arguments += options;
        arguments.append(media.filePath(file));
        player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        player.start(mpv, arguments);
        ASSERT_TRUE(player.waitForStarted(5000));
    }

    // The player's MPRIS interface, once its plugin has taken a name.
    std::unique_ptr<QDBusInterface> controls() {
        const QDBusConnection bus = QDBusConnection::sessionBus();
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
        {"music from the command line", "tone.wav", {"--force-window=no"}, false},
        {"a video without a window", "clip.avi", {"--vo=null"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.file, c.options);
        ASSERT_TRUE(waitUntil([&] { return playerSaysPlaying(); }, 15s));
        if (c.window) {
            ASSERT_TRUE(waitUntil([&] { return playerHasAWindow(); }));
        }
        EXPECT_FALSE(waitUntil([&] { return videoPlayingApp().has_value(); }, 1500ms))
            << "held back by " << videoPlayingApp().value_or(QString()).toStdString();
        stop();
    }
}

TEST_F(MpvVideoTest, AVideoInAWindowHoldsTheLockBack) {
    play(QStringLiteral("clip.avi"), {QStringLiteral("--vo=x11")});
    ASSERT_TRUE(waitUntil([&] { return playerSaysPlaying(); }, 15s));
    ASSERT_TRUE(waitUntil([&] { return videoPlayingApp() == QStringLiteral("mpv"); }));
    EXPECT_FALSE(probes->snapshot(QDateTime::currentDateTimeUtc()).videoIsFullScreen);

    // Paused, it holds nothing back any more.
    const auto controlled = controls();
    ASSERT_TRUE(controlled);
    controlled->call(QStringLiteral("Pause"));
    EXPECT_TRUE(waitUntil([&] { return !videoPlayingApp().has_value(); }));
}

} // namespace
