// The X11 probes on a desktop of 40 client windows: one full snapshot (the
// look taken every 2 s while a lock waits for a pause) and one call-application
// check (every 2 s while a lock is engaged). The application identity, video
// and camera probes are cheap stand-ins, so the figures are the X11 work.
//
// Needs an X display with a window manager; without one both report an error.
// Run it on a private desktop:
//   tools/desktop-tests.sh build/bench/tessilor_bench --benchmark_filter=Probes
//
// Each benchmark times every iteration itself and reports the median and the
// 90th percentile (median_ms, p90_ms).
#include "platform/AppIdentity.h"
#include "platform/CameraProbe.h"
#include "platform/VideoProbe.h"
#include "platform/x11/X11Capability.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyIdle.h"
#include "platform/x11/X11SystemProbes.h"
#include "platform/x11/X11WindowList.h"

#include <QDateTime>
#include <benchmark/benchmark.h>

#include "BenchTiming.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace BenchTiming;

constexpr int windowCount = 40;
const QDateTime benchNow(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);

class ClassIdentity final : public AppIdentity {
public:
    std::optional<QString> appIdOfWindow(const WindowIdentity& window) override {
        return window.wmClassName;
    }
    std::optional<QString> appIdOfProcess(qint64) override { return std::nullopt; }
    QString displayName(const QString& appId) override { return appId; }
    bool sameApp(const QString& storedId, const QString& appId) const override {
        return storedId == appId;
    }
};

class FixedVideo final : public VideoProbe {
public:
    std::optional<VideoOwner> videoOwner(const QList<WindowedProcess>&) override {
        return VideoOwner{4'000'001, QStringLiteral("Films")};
    }
};

class NoCamera final : public CameraProbe {
public:
    bool cameraInUse() override { return false; }
};

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    const x11probes::Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Another client showing 40 windows of 40 processes; the last is full screen.
// They go when it disconnects.
class Desktop {
public:
    Desktop() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_) != 0)
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        const xcb_atom_t pid = intern(connection_, "_NET_WM_PID");
        state_ = intern(connection_, "_NET_WM_STATE");
        fullScreen_ = intern(connection_, "_NET_WM_STATE_FULLSCREEN");
        for (int i = 0; i < windowCount; ++i) {
            const xcb_window_t window = xcb_generate_id(connection_);
            xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root,
                              int16_t(20 * i), int16_t(15 * i), 400, 300, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
            const uint32_t processId = 4'000'000 + uint32_t(i);
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, pid, XCB_ATOM_CARDINAL,
                                32, 1, &processId);
            const QByteArray wmClass =
                "app" + QByteArray::number(i) + '\0' + "App" + QByteArray::number(i) + '\0';
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                                XCB_ATOM_STRING, 8, uint32_t(wmClass.size()), wmClass.constData());
            if (i == windowCount - 1)
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, state_,
                                    XCB_ATOM_ATOM, 32, 1, &fullScreen_);
            xcb_map_window(connection_, window);
            windows_.append(window);
        }
        xcb_flush(connection_);
    }
    ~Desktop() { xcb_disconnect(connection_); }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool connected() const { return xcb_connection_has_error(connection_) == 0; }
    // Asks again, as an application does, for the last window to fill the
    // screen: openbox at times lets the initial state pass while busy.
    void askFullScreen() {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = windows_.last();
        message.type = state_;
        message.data.data32[0] = 1; // add
        message.data.data32[1] = fullScreen_;
        message.data.data32[3] = 1; // from an ordinary application
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }
    const QList<xcb_window_t>& windows() const { return windows_; }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t state_ = XCB_ATOM_NONE;
    xcb_atom_t fullScreen_ = XCB_ATOM_NONE;
    QList<xcb_window_t> windows_;
};

void run(benchmark::State& state, const std::function<void()>& step) {
    std::vector<double> samples;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        step();
        samples.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p90_ms"] = percentile(samples, 0.9);
}

// The probes over the 40-window desktop, or the reason there are none.
struct Rig {
    Desktop desktop;
    std::unique_ptr<X11Connection> connection = X11Connection::open();
    ClassIdentity identity;
    FixedVideo video;
    NoCamera camera;
    std::unique_ptr<X11KeyIdle> keyIdle;
    std::unique_ptr<X11Capability> capability;
    std::unique_ptr<X11SystemProbes> probes;
    QString error;

    Rig() {
        if (!desktop.connected() || !connection) {
            error = QStringLiteral("no X display: run under tools/desktop-tests.sh");
            return;
        }
        // The benchmark runs without Qt's GUI: the root window is the one screen.
        const xcb_screen_t* screen = connection->screen();
        const QRectF rootArea(0, 0, screen->width_in_pixels, screen->height_in_pixels);
        keyIdle = std::make_unique<X11KeyIdle>(*connection);
        capability = std::make_unique<X11Capability>(connection.get());
        probes = std::make_unique<X11SystemProbes>(
            *connection, identity, video, camera, *keyIdle, *capability, [rootArea] {
                return QList<X11SystemProbes::ScreenArea>{{rootArea, 1}};
            });
        // Ready once all 40 are shown and the last one fills the screen (the
        // windows of an earlier run may still be on their way out).
        X11WindowList list(*connection);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int attempt = 0;; ++attempt) {
            const bool shown =
                X11WindowList::onScreen(list.read(desktop.windows())).size() == windowCount;
            if (shown && probes->snapshot(benchNow).fullScreenApp)
                break;
            if (shown && attempt % 20 == 0)
                desktop.askFullScreen();
            if (std::chrono::steady_clock::now() > deadline) {
                error = QStringLiteral("the window manager did not show the 40 windows");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

void ProbesSnapshot(benchmark::State& state) {
    Rig rig;
    if (!rig.error.isEmpty()) {
        state.SkipWithError(rig.error.toUtf8().constData());
        return;
    }
    run(state, [&] { benchmark::DoNotOptimize(rig.probes->snapshot(benchNow)); });
}

void ProbesCallAppCheck(benchmark::State& state) {
    Rig rig;
    if (!rig.error.isEmpty()) {
        state.SkipWithError(rig.error.toUtf8().constData());
        return;
    }
    // No window matches: every window is looked at.
    const QStringList callApps{QStringLiteral("us.zoom.xos"), QStringLiteral("Teams")};
    run(state, [&] { benchmark::DoNotOptimize(rig.probes->isCallAppVisible(callApps)); });
}

} // namespace

BENCHMARK(ProbesSnapshot)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(ProbesCallAppCheck)->Unit(benchmark::kMillisecond)->Iterations(2000);
