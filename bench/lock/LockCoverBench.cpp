// From a due lock to every screen covered with the card drawn, on a real X
// server with the software renderer: the lock engine driven on a fake clock
// (the rest of the desktop faked so it engages at once), the covering windows
// and the keyboard grab the X11 ones.
//   cover_ms   from fireDue to every overlay window exposed and a frame of
//              each drawn (the card's on the primary screen), per lock.
// The first lock is a cold start (QML compiled, fonts loaded); the figure
// that matters is the median of the later ones. bench/lock/lock-figures.sh
// runs it on the private desktop of tools/desktop-tests.sh.
#include "services/AppServices.h"
#include "app/LockScreen.h"
#include "db/TempStore.h"
#include "lock/LockController.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Unit.h"
#include "platform/fake/FakePlatform.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11CoverWindows.h"
#include "platform/x11/X11KeyboardGrab.h"
#include "quiz/BackupWriting.h"
#include "session/FakeSessionPresenter.h"
#include "store/EventLog.h"
#include "store/MigrationPlan.h"
#include "store/StoreContainer.h"
#include "start/FontFaces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSet>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;

class NoBackups final : public BackupWriting {
public:
    QString write(const QDateTime&) override { return QStringLiteral("/dev/null"); }
};

const char* rendererName(QSGRendererInterface::GraphicsApi api) {
    switch (api) {
    case QSGRendererInterface::Software:
        return "software";
    case QSGRendererInterface::OpenGL:
        return "opengl";
    default:
        return "other";
    }
}

// Runs the event loop until `done` holds or the time is up.
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("tessilor_lock_bench needs an X display: run bench/lock/lock-figures.sh\n", stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    FontFaces::registerBundledFonts();
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;

    const Calendar calendar{QTimeZone("Europe/Berlin")};
    FakePlatform platform{calendar.instant(QDate(2025, 3, 10), QTime(9, 0))};
    TempStore store{TessilorSchemaV4::models()};
    QQmlEngine engine;
    std::unique_ptr<X11Connection> x11 = X11Connection::open();
    if (!x11) {
        std::fputs("tessilor_lock_bench: no X connection\n", stderr);
        return 1;
    }
    X11KeyboardGrab keyboard(*x11, X11KeyboardGrab::qtConnection());
    X11CoverWindows covers(*x11, X11KeyboardGrab::qtConnection());
    LockScreen screen(LockScreen::Desktop{engine, covers, keyboard, platform.escKeys, platform.clock});
    FakeSessionPresenter presenter;
    AppServices services(
        store.open(),
        AppServices::Desktop{platform.clock, [&] { return calendar; }, platform.systemSignals,
                             platform.permission, platform.probes, keyboard,
                             platform.presentation, platform.identity, platform.notifications,
                             platform.loginItem, platform.frontTab, screen.overlay(), presenter,
                             [](ModelContext&, EventLog&) { return std::make_unique<NoBackups>(); }});
    screen.connectTo(services);

    ModelContext& context = services.context();
    const QDateTime start = platform.clock.now();
    auto* deck = new Deck(QStringLiteral("geo"), QStringLiteral("Geography"), QStringLiteral("course"),
                          QStringLiteral("Week"), std::nullopt, 1, 1, true, AnswerMode::typed, start);
    context.insert(deck);
    deck->addUnit(new Unit(1, QStringLiteral("Capitals"), UnitStatus::future));
    deck->setCurrentUnit(1, start);
    auto* card = new Card(deck->id(), QStringLiteral("c1"), 1, QStringLiteral("Capital of France?"),
                          {QStringLiteral("paris")}, std::nullopt, std::nullopt, {});
    card->setDeck(deck);
    TessilorStore::appState(context)->setLastBackupAt(start);
    context.save();

    QList<double> figures;
    const char* renderer = "unknown";
    qsizetype screens = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer elapsed;
        elapsed.start();
        services.lock().fireDue(LockKind::interrupt, platform.clock.now());
        if (!services.lock().phase().isEngaged()) {
            std::fputs("tessilor_lock_bench: the lock did not engage\n", stderr);
            return 1;
        }
        const QList<QQuickWindow*> windows = screen.overlay().windows();
        screens = windows.size();
        QSet<QQuickWindow*> drawn;
        std::vector<QMetaObject::Connection> connections;
        for (QQuickWindow* window : windows)
            connections.push_back(QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                                   [&drawn, window] { drawn.insert(window); }));
        const bool covered = waitUntil(
            [&] {
                return std::all_of(windows.cbegin(), windows.cend(), [&](QQuickWindow* w) {
                    return w->isExposed() && drawn.contains(w);
                });
            },
            5000);
        const double ms = double(elapsed.nsecsElapsed()) / 1e6;
        for (const QMetaObject::Connection& connection : connections)
            QObject::disconnect(connection);
        if (!covered) {
            std::fputs("tessilor_lock_bench: the screens were not covered within 5 s\n", stderr);
            return 1;
        }
        if (QSGRendererInterface* api = windows.first()->rendererInterface())
            renderer = rendererName(api->graphicsApi());
        figures.append(ms);

        // Skip the lock and let its windows fade before the next one.
        services.lock().send(LockEvent::escHold(platform.clock.now()));
        platform.clock.advance(2s);
        waitUntil([&] { return screen.overlay().fadingWindowCount() == 0; }, 5000);
        platform.clock.advance(1h);
    }

    QList<double> warm = figures.mid(1);
    std::sort(warm.begin(), warm.end());
    std::printf("renderer %s, %lld screens, %d locks\n", renderer,
                static_cast<long long>(screens), runs);
    std::printf("cover_ms first %.1f  median %.1f  max %.1f  (target < 150)\n", figures.first(),
                warm.at(warm.size() / 2), warm.last());
    return 0;
}
